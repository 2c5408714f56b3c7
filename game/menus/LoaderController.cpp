// The start-up flow, one step per frame at most: warm-up, services, remote settings, consent,
// then the story or the menu.
#include "game/menus/LoaderController.h"

#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/services/WebViewWarmup.h"
#include "game/data/DataController.h"
#include "game/run/SceneNames.h"
#include "game/services/AdManager.h"
#include "game/services/CloudServicesManager.h"

namespace game {
namespace {

using PrewarmState = engine::WebViewWarmup::PrewarmState;

const char* PrewarmStateName(PrewarmState state) {
    switch (state) {
        case PrewarmState::Pending:
            return "Pending";
        case PrewarmState::Succeeded:
            return "Succeeded";
        case PrewarmState::Failed:
            return "Failed";
    }
    return "Unknown";
}

// A handler on a class-wide event for one step of the flow: it goes when the step ends, or
// with the routine when the scene is torn down mid-wait, so a late answer finds nobody.
class StepSubscription {
public:
    StepSubscription(engine::Event<bool>& event, bool& answered)
        : _event(event), _token(event.Add([&answered](bool) { answered = true; })) {}
    ~StepSubscription() { _event.Remove(_token); }
    StepSubscription(const StepSubscription&) = delete;
    StepSubscription& operator=(const StepSubscription&) = delete;

private:
    engine::Event<bool>& _event;
    engine::EventToken _token;
};

}  // namespace

engine::Routine LoaderController::WaitForConditionOrTimeout(std::function<bool()> condition,
                                                            float timeoutSeconds) {
    // Summed in double: 300 steps of 1/60 s in float fall short of 5 s and would cost a frame.
    double elapsed = 0.0;
    for (;;) {
        if (condition())
            co_return;
        if (elapsed >= static_cast<double>(timeoutSeconds))
            co_return;
        elapsed += static_cast<double>(engine::Time::deltaTime());
        co_await engine::NextFrame();
    }
}

void LoaderController::Start() {
    StartRoutine(StartUp());
}

engine::Routine LoaderController::StartUp() {
    const double began = engine::Time::timeAsDouble();
    const auto since = [began] { return engine::Time::timeAsDouble() - began; };

    co_await WaitForConditionOrTimeout(
        [] { return engine::WebViewWarmup::State() != PrewarmState::Pending; },
        WebViewPrewarmTimeout);
    const PrewarmState prewarm = engine::WebViewWarmup::State();
    if (prewarm != PrewarmState::Succeeded) {
        engine::Log::Warning("WebView prewarm did not succeed before init (state: {0})",
                             PrewarmStateName(prewarm));
    }

    CloudServicesManager* services =
        cloudServicesManager != nullptr ? cloudServicesManager : CloudServicesManager::Instance();
    bool servicesReady = false;
    {
        StepSubscription subscription(CloudServicesManager::OnServicesInitialized, servicesReady);
        if (services != nullptr) {
            services->InitializeApp();
        } else {
            engine::Log::Warning(
                "start-up: no cloud services in the scene; waiting out their time");
        }
        co_await WaitForConditionOrTimeout([&servicesReady] { return servicesReady; },
                                           ServicesTimeout);
    }

    if (servicesReady) {
        engine::Log::Debug(
            "start-up: services answered after {:.2f} s; asking for the remote "
            "settings",
            since());
        bool remoteReady = false;
        StepSubscription subscription(CloudServicesManager::OnRemoteConfigInitialized, remoteReady);
        CloudServicesManager::InitializeRemoteConfig();
        co_await WaitForConditionOrTimeout([&remoteReady] { return remoteReady; },
                                           RemoteConfigTimeout);
        if (!remoteReady) {
            engine::Log::Debug("start-up: no remote settings within {} s; the defaults stand",
                               RemoteConfigTimeout);
        }
    } else {
        engine::Log::Debug(
            "start-up: no answer from the services within {} s; remote settings "
            "skipped",
            ServicesTimeout);
    }

    AdManager* ads = adManager != nullptr ? adManager : AdManager::Instance();
    if (ads != nullptr) {
        ads->Initialize();
        // The consent form is asked here, before the menu: the next scene waits until it is
        // answered (or the request fails), never opening beneath it.
        co_await WaitForConditionOrTimeout([] { return !AdManager::IsAskingConsent(); },
                                           ConsentTimeout);
    } else {
        engine::Log::Warning("start-up: no advertising manager in the scene; adverts stay off");
    }

    co_await engine::NextFrame();

    const std::string_view next =
        DataController::ShouldDisplayScenarioVideo() ? ScenarioSceneName : MainMenuSceneName;
    engine::Log::Debug("start-up: done after {:.2f} s; loading '{}'", since(), next);
    engine::SceneManager::LoadScene(next);
}

}  // namespace game
