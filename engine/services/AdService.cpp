// The advertising stand-in: loads decided on the service thread by the fill and
// failure rates, full-screen adverts counted down on the main thread.
#include "engine/services/AdService.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <random>
#include <utility>

#include "engine/core/Process.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/services/PlatformFacts.h"
#include "engine/services/ServiceWorker.h"
#include "engine/services/Settings.h"

namespace engine {

// Plays the part of an advert network: a load waits out the latency on the worker, is decided
// under the mutex, and has its result posted to the dispatcher. A loaded full-screen advert can
// then be shown once; Show starts the countdown, Tick runs it down and Close ends it. State is
// shared between worker tasks and callers, hence its mutex, while the advert on screen and its
// handlers lie outside that lock, so Show, Tick and Close must be called from one thread.
struct AdService::State {
    mutable std::mutex mutex;
    std::mt19937 random;
    AdvertId nextAdvert = 1;
    struct Advert {
        AdKind kind;
        bool shown = false;
    };
    std::map<AdvertId, Advert> adverts;
    int loads[3] = {0, 0, 0};
    std::optional<BannerState> banner;
    std::vector<std::string> testDeviceIds;
};

namespace {

std::unique_ptr<AdService> current;

// The ranges of the stand-in's settings: a latency beyond a day never answers within a session,
// and a countdown beyond five minutes is no advert a player would sit through.
constexpr double MaxLatencySeconds = 86400.0;
constexpr double MaxCountdownSeconds = 300.0;
constexpr std::int64_t MaxFailFirstLoads = 1000;
// The largest value 32 unsigned bits hold, so a seed in this range survives the cast to
// std::uint32_t unchanged.
constexpr std::int64_t MaxSeed = 4294967295;

}  // namespace

AdServiceConfig AdServiceConfig::FromSettings() {
    const Settings& settings = Settings::Current();
    AdServiceConfig config;
    config.latencySeconds =
        settings.GetDoubleIn("ads.latency_seconds", config.latencySeconds, 0.0, MaxLatencySeconds);
    config.fillRate = settings.GetDoubleIn("ads.fill_rate", config.fillRate, 0.0, 1.0);
    config.failureRate = settings.GetDoubleIn("ads.failure_rate", config.failureRate, 0.0, 1.0);
    config.interstitialSeconds = static_cast<float>(settings.GetDoubleIn(
        "ads.interstitial_seconds", config.interstitialSeconds, 0.0, MaxCountdownSeconds));
    config.rewardedSeconds = static_cast<float>(settings.GetDoubleIn(
        "ads.rewarded_seconds", config.rewardedSeconds, 0.0, MaxCountdownSeconds));
    config.autoClose = settings.GetBool("ads.headless_auto_close", config.autoClose);
    config.initializeSucceeds = settings.GetBool("ads.initialize_succeeds", true);
    config.failFirstLoads = static_cast<int>(
        settings.GetIntIn("ads.fail_first_loads", config.failFirstLoads, 0, MaxFailFirstLoads));
    config.seed =
        static_cast<std::uint32_t>(settings.GetIntIn("ads.seed", config.seed, 0, MaxSeed));
    return config;
}

AdService::AdService(AdServiceConfig config)
    : _config(config),
      _state(std::make_shared<State>()),
      _worker(std::make_unique<ServiceWorker>()) {
    // The same seed and the same order of loads give the same rolls again.
    _state->random.seed(config.seed);
}

AdService::~AdService() = default;

// Settings are read when the service is first needed; later changes to them have no effect until
// ResetState drops this instance.
AdService& AdService::Current() {
    if (!current) {
        current = std::make_unique<AdService>(AdServiceConfig::FromSettings());
    }
    return *current;
}

// Adverts, load counts and any countdown go with the old instance, and references obtained from
// Current() before this call dangle.
void AdService::Configure(const AdServiceConfig& config) {
    current = std::make_unique<AdService>(config);
}

// The service goes first: in the other order, a load finishing between the two steps could post
// its callback into a dispatcher already reset.
void AdService::ResetState() {
    current.reset();
    MainThreadDispatcher::ResetState();
}

void AdService::Initialize(std::vector<std::string> testDeviceIds, std::function<void(bool)> done) {
    {
        std::lock_guard lock(_state->mutex);
        _state->testDeviceIds = std::move(testDeviceIds);
    }
    const bool succeeds = _config.initializeSucceeds;
    _worker->Schedule(_config.latencySeconds, [done = std::move(done), succeeds] {
        MainThreadDispatcher::Post([done, succeeds] { done(succeeds); });
    });
}

const std::vector<std::string>& AdService::TestDeviceIds() const {
    return _state->testDeviceIds;
}

void AdService::Load(AdKind kind, const std::string& unitId, std::function<void(AdLoadResult)> done,
                     int bannerWidthDp, BannerPosition position) {
    const double fillRate = _config.fillRate;
    const double failureRate = _config.failureRate;
    const int failFirst = _config.failFirstLoads;
    // The task captures the shared state and copies of the rates, not the service itself, so it
    // stays valid if the service is replaced meanwhile.
    _worker->Schedule(
        _config.latencySeconds, [state = _state, kind, unitId, done = std::move(done),
                                 bannerWidthDp, position, fillRate, failureRate, failFirst] {
            AdLoadResult result;
            {
                std::lock_guard lock(state->mutex);
                // Counted per kind and before any check, so a load with an empty unit id uses up
                // an attempt too.
                const int attempt = ++state->loads[static_cast<int>(kind)];
                std::uniform_real_distribution<double> roll(0.0, 1.0);
                // Both rolls are taken whatever the outcome, so changing a rate does not shift the
                // rolls that later loads get.
                const double failed = roll(state->random);
                const double filled = roll(state->random);
                if (unitId.empty()) {
                    result.error = "no advert unit set";
                } else if (attempt <= failFirst) {
                    // With failFirst at 2, attempts 1 and 2 of a kind end here and the third goes
                    // on to the rolls.
                    result.error = "no fill";
                } else if (failed < failureRate) {
                    result.error = "network error";
                } else if (filled >= fillRate) {
                    // With a failure rate of 0.2 and a fill rate of 0.9, rolls of 0.5 and 0.95
                    // pass the first test and end here; about 0.8 * 0.9 = 72% of loads succeed.
                    result.error = "no fill";
                } else {
                    result.advert = state->nextAdvert++;
                    state->adverts.emplace(result.advert, State::Advert{kind});
                    if (kind == AdKind::Banner) {
                        // One banner is held at a time: a later load takes its place, and
                        // SetBannerVisible with the earlier id then does nothing.
                        state->banner = BannerState{result.advert, bannerWidthDp, position, false};
                    }
                }
            }
            MainThreadDispatcher::Post([done, result] { done(result); });
        });
}

int AdService::LoadCount(AdKind kind) const {
    std::lock_guard lock(_state->mutex);
    // Counts loads the worker has decided, so one still waiting out its latency is not included.
    return _state->loads[static_cast<int>(kind)];
}

// Does not ask whether another advert is on screen; Show checks that as well.
bool AdService::CanShow(AdvertId advert) const {
    std::lock_guard lock(_state->mutex);
    const auto found = _state->adverts.find(advert);
    return found != _state->adverts.end() && !found->second.shown &&
           found->second.kind != AdKind::Banner;
}

void AdService::Show(AdvertId advert, AdShowHandlers handlers) {
    AdKind kind = AdKind::Interstitial;
    std::string error;
    {
        std::lock_guard lock(_state->mutex);
        const auto found = _state->adverts.find(advert);
        if (found == _state->adverts.end() || found->second.shown ||
            found->second.kind == AdKind::Banner) {
            error = "advert not ready";
        } else if (_showing) {
            // This advert is not marked as shown, so it can be tried again once the other one
            // closes.
            error = "another advert is on screen";
        } else {
            found->second.shown = true;
            kind = found->second.kind;
        }
    }
    if (!error.empty()) {
        if (handlers.onFailedToShow) {
            // Posted, so the caller's handler does not run inside its own call to Show.
            MainThreadDispatcher::Post(
                [failed = std::move(handlers.onFailedToShow), error] { failed(error); });
        }
        return;
    }
    const float seconds =
        kind == AdKind::Rewarded ? _config.rewardedSeconds : _config.interstitialSeconds;
    // Even a countdown of zero seconds ends in the next Tick, not here.
    _showing = ShownAdvert{advert, kind, std::max(0.0f, seconds), false};
    _showHandlers = std::move(handlers);
}

void AdService::Destroy(AdvertId advert) {
    std::lock_guard lock(_state->mutex);
    _state->adverts.erase(advert);
    if (_state->banner && _state->banner->advert == advert) {
        _state->banner.reset();
    }
}

void AdService::Close() {
    if (!_showing) {
        return;
    }
    _showing.reset();
    // Handlers are taken out before onClosed is posted, leaving the service ready for the next
    // Show. Closing before the countdown ends discards onReward with them, so no reward is given.
    AdShowHandlers handlers = std::move(_showHandlers);
    _showHandlers = {};
    if (handlers.onClosed) {
        MainThreadDispatcher::Post(std::move(handlers.onClosed));
    }
}

void AdService::Tick(float realSeconds) {
    if (!_showing) {
        return;
    }
    // A negative step counts as zero. With 5 seconds left, three ticks of 2 leave 3, 1 and 0.
    _showing->secondsLeft = std::max(0.0f, _showing->secondsLeft - std::max(0.0f, realSeconds));
    if (_showing->secondsLeft <= 0.0f && !_showing->rewardEarned) {
        // Set for interstitials too: it marks the countdown as finished, which lets autoClose act
        // and keeps the reward from being posted twice.
        _showing->rewardEarned = true;
        if (_showing->kind == AdKind::Rewarded && _showHandlers.onReward) {
            MainThreadDispatcher::Post(std::move(_showHandlers.onReward));
            _showHandlers.onReward = nullptr;
        }
    }
    // Comes after the reward, so onReward is posted ahead of onClosed. Without autoClose the
    // advert stays until Close is called.
    if (_showing->rewardEarned && _config.autoClose) {
        Close();
    }
}

void AdService::SetBannerVisible(AdvertId banner, bool visible) {
    std::lock_guard lock(_state->mutex);
    if (_state->banner && _state->banner->advert == banner) {
        _state->banner->visible = visible;
    }
}

std::optional<BannerState> AdService::Banner() const {
    std::lock_guard lock(_state->mutex);
    return _state->banner;
}

int AdService::DeviceSafeWidthDp() {
    const PlatformFacts& facts = PlatformFacts::Current();
    // One dp is a pixel at 160 dpi: 1080 px at 420 dpi gives a scale of 2.625 and a width of 411
    // dp. A zero, negative or non-finite dpi falls back to one dp per pixel.
    const float scale = facts.Dpi > 0.0f && std::isfinite(facts.Dpi) ? facts.Dpi / 160.0f : 1.0f;
    return std::max(1,
                    static_cast<int>(std::floor(static_cast<float>(facts.ScreenWidthPx) / scale)));
}

void AdService::WaitIdle() {
    _worker->WaitIdle();
}

LANESPLIT_REGISTER_RESET(AdService, &AdService::ResetState);

}  // namespace engine
