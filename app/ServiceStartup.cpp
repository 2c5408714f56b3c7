// The ride's service start-up: the start-up flow's waits, stepped here because a ride from the
// command line has no start-up scene to run them.
#include "app/ServiceStartup.h"

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"
#include "engine/services/WebViewWarmup.h"
#include "game/menus/LoaderController.h"
#include "game/services/CloudServicesManager.h"

namespace app {
namespace {

// Seconds each step may take before the start-up goes on without it: the start-up scene's.
constexpr double WebViewPrewarmTimeout = game::LoaderController::WebViewPrewarmTimeout;
constexpr double ServicesTimeout = game::LoaderController::ServicesTimeout;
constexpr double RemoteConfigTimeout = game::LoaderController::RemoteConfigTimeout;

const char* StateName(engine::WebViewWarmup::PrewarmState state) {
    switch (state) {
        case engine::WebViewWarmup::PrewarmState::Pending:
            return "Pending";
        case engine::WebViewWarmup::PrewarmState::Succeeded:
            return "Succeeded";
        case engine::WebViewWarmup::PrewarmState::Failed:
            return "Failed";
    }
    return "Pending";
}

// Steps fixed frames no faster than the wall clock until `done` holds or `timeoutSeconds` of game
// time have gone by; `done` is asked first, so a step that is ready costs no frame.
void WaitForConditionOrTimeout(const std::function<bool()>& done, double timeoutSeconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    double elapsed = 0.0;
    int frames = 0;
    while (!done() && elapsed < timeoutSeconds) {
        engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
        elapsed += engine::Time::deltaTime();
        ++frames;
        std::this_thread::sleep_until(
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                        frames * static_cast<double>(engine::Frame::HeadlessStepSeconds))));
    }
}

}  // namespace

void StartServicesBeforeRide() {
    engine::WebViewWarmup::Start();
    WaitForConditionOrTimeout(
        [] {
            return engine::WebViewWarmup::State() != engine::WebViewWarmup::PrewarmState::Pending;
        },
        WebViewPrewarmTimeout);
    if (const auto state = engine::WebViewWarmup::State();
        state != engine::WebViewWarmup::PrewarmState::Succeeded) {
        engine::Log::Warning("WebView prewarm did not succeed before init (state: {})",
                             StateName(state));
    }

    auto& cloud = engine::GameObject::Create("CloudServicesManager")
                      .AddComponent<game::CloudServicesManager>();
    bool servicesReady = false;
    {
        const engine::ScopedSubscription<bool> initialized(
            game::CloudServicesManager::OnServicesInitialized,
            [&servicesReady](bool) { servicesReady = true; });
        cloud.InitializeApp();
        WaitForConditionOrTimeout([&] { return servicesReady; }, ServicesTimeout);
    }
    if (!servicesReady) {
        engine::Log::Warning(
            "services: not started within {} s; remote settings keep their "
            "defaults",
            ServicesTimeout);
        return;
    }
    bool remoteReady = false;
    const engine::ScopedSubscription<bool> remote(
        game::CloudServicesManager::OnRemoteConfigInitialized,
        [&remoteReady](bool) { remoteReady = true; });
    game::CloudServicesManager::InitializeRemoteConfig();
    WaitForConditionOrTimeout([&] { return remoteReady; }, RemoteConfigTimeout);
}

}  // namespace app
