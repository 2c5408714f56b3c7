// The consent stand-in: the form's answer comes from the settings, every answer
// from the service thread through the main-thread dispatcher.
#include "engine/services/ConsentService.h"

#include <mutex>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/services/ServiceWorker.h"
#include "engine/services/Settings.h"

namespace engine {

// Plays out a consent flow after a configured delay, moving a status from Unknown through Required
// to the player's answer. Requests wait on the worker and then post to the main-thread dispatcher,
// which must run before a caller hears back. An information update has to succeed before the form
// step, since only that makes the status Required; otherwise the form step completes without
// changing anything. Status and counters are shared between the worker, posted tasks and getters,
// so they are read and written under the mutex.
struct ConsentService::State {
    ConsentConfig config;
    mutable std::mutex mutex;
    ConsentStatus status = ConsentStatus::Unknown;
    int infoUpdates = 0;
    // Falls to 0 as updates fail; a negative value is not decremented and so never gets there.
    int failuresLeft = 0;
};

namespace {

std::unique_ptr<ConsentService> current;
ConsentService::FormPresenter presenter;  // main thread only

void Answer(ConsentService::Completion done, std::string error) {
    MainThreadDispatcher::Post([done = std::move(done), error = std::move(error)] { done(error); });
}

// Every request failing is the answer "fail"; a count is for trying the retry waits, and a day
// of latency never answers within a session.
constexpr std::int64_t MaxFailuresBeforeSuccess = 1000;
constexpr double MaxLatencySeconds = 86400.0;

}  // namespace

ConsentConfig ConsentConfig::FromSettings() {
    const Settings& settings = Settings::Current();
    ConsentConfig config;
    const std::string answer = settings.GetString("consent.answer", "given");
    if (answer == "given") {
        config.answer = ConsentStatus::Given;
    } else if (answer == "refused") {
        config.answer = ConsentStatus::Refused;
    } else if (answer == "not_required") {
        config.answer = ConsentStatus::NotRequired;
    } else if (answer == "fail") {
        config.failuresBeforeSuccess = -1;
    } else {
        Log::Warning(
            "consent: answer \"{}\" is not given, refused, not_required or fail; using given",
            answer);
    }
    // The answer "fail" skips this setting, whose count would replace the -1 and let an update
    // succeed.
    if (config.failuresBeforeSuccess >= 0) {
        config.failuresBeforeSuccess = static_cast<int>(
            settings.GetIntIn("consent.failures_before_success", 0, 0, MaxFailuresBeforeSuccess));
    }
    config.latencySeconds = settings.GetDoubleIn("consent.latency_seconds", config.latencySeconds,
                                                 0.0, MaxLatencySeconds);
    return config;
}

ConsentService::ConsentService(ConsentConfig config)
    : _state(std::make_shared<State>()), _worker(std::make_unique<ServiceWorker>()) {
    _state->config = config;
    _state->failuresLeft = config.failuresBeforeSuccess;
}

ConsentService::~ConsentService() = default;

ConsentService& ConsentService::Current() {
    if (!current) {
        current = std::make_unique<ConsentService>(ConsentConfig::FromSettings());
    }
    return *current;
}

void ConsentService::Configure(const ConsentConfig& config) {
    // The previous service is destroyed here, so a reference taken from Current() earlier must not
    // be used afterwards.
    current = std::make_unique<ConsentService>(config);
}

void ConsentService::SetFormPresenter(FormPresenter formPresenter) {
    presenter = std::move(formPresenter);
}

void ConsentService::ResetState() {
    current.reset();
    // The presenter lives outside the service, so dropping the service alone would leave the old
    // callback in place.
    presenter = nullptr;
    MainThreadDispatcher::ResetState();
}

void ConsentService::RequestInfoUpdate(Completion done) {
    // The task holds the shared state rather than this, so the state stays alive for as long as a
    // queued closure needs it.
    _worker->Schedule(_state->config.latencySeconds, [state = _state, done = std::move(done)] {
        std::string error;
        {
            std::lock_guard lock(state->mutex);
            ++state->infoUpdates;
            // With 2 failures configured, the first two updates fail and leave 1, then 0; the
            // third succeeds. A failed update leaves the status as it was.
            if (state->failuresLeft != 0) {
                if (state->failuresLeft > 0)
                    --state->failuresLeft;
                error = "consent information unavailable";
            } else if (state->status == ConsentStatus::Unknown) {
                // Only an Unknown status is decided here, so a repeated update does not discard an
                // answer the player already gave.
                state->status = state->config.answer == ConsentStatus::NotRequired
                                    ? ConsentStatus::NotRequired
                                    : ConsentStatus::Required;
            }
        }
        Answer(done, std::move(error));
    });
}

void ConsentService::LoadAndShowFormIfRequired(Completion done) {
    _worker->Schedule(
        _state->config.latencySeconds, [state = _state, done = std::move(done)]() mutable {
            // The form is shown on the main thread, where the presenter (if any) lives.
            MainThreadDispatcher::Post([state, done = std::move(done)]() mutable {
                // The status is copied out so that the lock is free when the presenter or the
                // completion runs; either may call a getter, which takes the same non-recursive
                // mutex.
                bool required = false;
                {
                    std::lock_guard lock(state->mutex);
                    required = state->status == ConsentStatus::Required;
                }
                if (!required || !presenter) {
                    if (required) {
                        // Headless: the player's answer is the setting's.
                        std::lock_guard lock(state->mutex);
                        state->status = state->config.answer;
                    }
                    // This also ends requests that need no form, such as one already answered or
                    // one made before a successful update, without an error.
                    done({});
                    return;
                }
                // The completion moves into the answer callback, so the request stays open until
                // the presenter calls it.
                presenter([state, done = std::move(done)](bool given) {
                    {
                        std::lock_guard lock(state->mutex);
                        state->status = given ? ConsentStatus::Given : ConsentStatus::Refused;
                    }
                    done({});
                });
            });
        });
}

bool ConsentService::CanRequestAds() const {
    std::lock_guard lock(_state->mutex);
    return _state->status == ConsentStatus::Given || _state->status == ConsentStatus::NotRequired;
}

ConsentStatus ConsentService::Status() const {
    std::lock_guard lock(_state->mutex);
    return _state->status;
}

int ConsentService::InfoUpdateCount() const {
    std::lock_guard lock(_state->mutex);
    return _state->infoUpdates;
}

void ConsentService::WaitIdle() {
    // This covers the worker only: posted completions and the form step still wait for the
    // dispatcher to run.
    _worker->WaitIdle();
}

LANESPLIT_REGISTER_RESET(ConsentService, &ConsentService::ResetState);

}  // namespace engine
