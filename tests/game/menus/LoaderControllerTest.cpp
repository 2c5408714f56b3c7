// The start-up flow against the real service stand-ins, each made pending, failing, late or
// silent in turn: which steps ran, which scene was asked for and in which frame of the game
// clock; and the consent form holding the flow until it is answered.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "content/scenes/StartupScenes.h"
#include "content/screens/AdvertScreens.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/services/ConsentService.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/services/Settings.h"
#include "engine/services/WebViewWarmup.h"
#include "game/data/DataController.h"
#include "game/menus/LoaderController.h"
#include "game/services/AdManager.h"
#include "game/services/AdvertScreens.h"
#include "game/services/CloudServicesManager.h"
#include "tests/game/services/ServicesFixture.h"
#include "tests/support/ExpectError.h"

namespace {

using game::CloudServicesManager;
using game::LoaderController;

enum class Stand { Ready, Failing, Pending, Late, Silent };

// Long enough that the stand-in never answers within a test; a process reset drops it.
constexpr double NeverSeconds = 3600.0;

struct SceneRequest {
    std::string scene;
    std::int64_t frame = -1;
};

class LoaderFixture : public testsupport::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        RegisterRecorders();
    }

    // The story and the menu stand in as recorders of which was asked for, and when.
    void RegisterRecorders() {
        for (const char* name : {"scenario", "mainmenu"}) {
            engine::SceneManager::RegisterScene(name, [this, name](engine::Scene&) {
                if (!request)
                    request = SceneRequest{name, engine::Time::frameCount()};
            });
        }
    }

    // The warm-up outcome the platform reported before the flow began.
    static void WarmUpNow(bool succeeds) {
        engine::WebViewWarmup::Start(succeeds, 0.0);
        for (int i = 0; i < 2000 && engine::WebViewWarmup::State() ==
                                        engine::WebViewWarmup::PrewarmState::Pending;
             ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void Configure(Stand services, Stand remote, Stand consent = Stand::Ready) {
        engine::ConsentConfig asked;
        if (consent == Stand::Failing)
            asked.failuresBeforeSuccess = -1;
        consentSilent = consent == Stand::Silent;
        ConfigureConsent(asked);
        if (consentSilent) {
            asked.latencySeconds = NeverSeconds;
            engine::ConsentService::Configure(asked);
        }
        if (services == Stand::Failing) {
            ASSERT_TRUE(engine::Settings::Current().Override(
                "services.dependency_status=\"UnavailableMissing\""));
        }
        if (services == Stand::Late || services == Stand::Silent) {
            ASSERT_TRUE(
                engine::Settings::Current().Override("services.dependency_latency_seconds=3600.0"));
        }
        engine::RemoteConfigConfig config;
        config.latencySeconds = 0.0;
        if (remote == Stand::Failing)
            config.failStep = "fetch";
        remoteSilent = remote == Stand::Late || remote == Stand::Silent;
        if (remoteSilent)
            config.latencySeconds = NeverSeconds;
        engine::RemoteConfigService::Configure(config);
        std::ofstream(dir / "remote_config.json") << R"({"interstitial_interval": 30})";
    }

    LoaderController& MakeLoader() {
        auto& loader = Make<LoaderController>("Loader");
        loader.cloudServicesManager = &Make<CloudServicesManager>("CloudServicesManager");
        loader.adManager = &Make<game::AdManager>("AdManager");
        return loader;
    }

    // One frame; every answer a quick stand-in owes is on the main thread's queue first. A
    // silent stand-in is not waited for (it would never be idle).
    void Frame() {
        engine::AdService::Current().WaitIdle();
        if (!consentSilent)
            engine::ConsentService::Current().WaitIdle();
        if (!remoteSilent)
            engine::RemoteConfigService::Current().WaitIdle();
        engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
    }

    std::optional<SceneRequest> request;
    bool remoteSilent = false;
    bool consentSilent = false;
};

TEST_F(LoaderFixture, StartUpFlowWithEachStandInPendingFailingLateOrSilent) {
    struct Case {
        const char* name;
        Stand warmUp;  // Ready: succeeded before the flow; Late: succeeded after its wait
        Stand services;
        Stand remote;
        Stand consent;
        bool firstLaunch;
        const char* warning;  // the warm-up warning's state, or nullptr for none
        bool remoteAsked;
        double interval;  // what the remote settings read afterwards
        const char* scene;
        std::int64_t frame;
    };
    // At 60 frames a second: the warm-up's 5 s wait ends at frame 300, the services' 10 s wait
    // 600 frames after it begins, the remote settings' 3 s wait 180 after; consent and the
    // hand-overs to the main thread take the few frames on top.
    const Case cases[] = {
        {"all ready", Stand::Ready, Stand::Ready, Stand::Ready, Stand::Ready, true, nullptr, true,
         30, "scenario", 7},
        {"all ready, story seen", Stand::Ready, Stand::Ready, Stand::Ready, Stand::Ready, false,
         nullptr, true, 30, "mainmenu", 7},
        {"warm-up failed", Stand::Failing, Stand::Ready, Stand::Ready, Stand::Ready, true, "Failed",
         true, 30, "scenario", 7},
        {"warm-up pending, services silent", Stand::Pending, Stand::Silent, Stand::Ready,
         Stand::Ready, true, "Pending", false, 60, "scenario", 903},
        {"warm-up late", Stand::Late, Stand::Ready, Stand::Ready, Stand::Ready, true, "Pending",
         true, 30, "scenario", 307},
        {"services fail: remote settings still asked", Stand::Ready, Stand::Failing, Stand::Ready,
         Stand::Ready, true, nullptr, true, 60, "scenario", 4},
        {"services late", Stand::Ready, Stand::Late, Stand::Ready, Stand::Ready, false, nullptr,
         false, 60, "mainmenu", 603},
        {"remote settings fail", Stand::Ready, Stand::Ready, Stand::Failing, Stand::Ready, true,
         nullptr, true, 60, "scenario", 7},
        {"remote settings silent", Stand::Ready, Stand::Ready, Stand::Silent, Stand::Ready, true,
         nullptr, true, 60, "scenario", 184},
        {"remote settings late", Stand::Ready, Stand::Ready, Stand::Late, Stand::Ready, true,
         nullptr, true, 60, "scenario", 184},
        {"consent request fails", Stand::Ready, Stand::Ready, Stand::Ready, Stand::Failing, true,
         nullptr, true, 30, "scenario", 6},
        {"consent silent", Stand::Ready, Stand::Ready, Stand::Ready, Stand::Silent, true, nullptr,
         true, 30, "scenario", 305},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Process::Reset();
        request.reset();
        SetUp();
        Configure(c.services, c.remote, c.consent);
        game::DataController::SetShouldDisplayScenarioVideo(c.firstLaunch);
        if (c.warmUp == Stand::Ready || c.warmUp == Stand::Failing)
            WarmUpNow(c.warmUp == Stand::Ready);
        std::optional<testsupport::ExpectError> missing;
        if (c.services == Stand::Failing)
            missing.emplace("services: dependencies not available");
        engine::LogCapture log;
        MakeLoader();
        bool lateAnswered = false;
        for (int frame = 0; frame < 1500 && !request; ++frame) {
            Frame();
            // A late answer comes the frame after the flow gave up on it.
            if (!lateAnswered && c.warmUp == Stand::Late &&
                log.Contains("WebView prewarm did not succeed")) {
                lateAnswered = true;
                WarmUpNow(true);
            }
            if (!lateAnswered && c.services == Stand::Late &&
                log.Contains("no answer from the services")) {
                lateAnswered = true;
                CloudServicesManager::OnServicesInitialized.Raise(true);
            }
            if (!lateAnswered && c.remote == Stand::Late &&
                log.Contains("no remote settings within")) {
                lateAnswered = true;
                CloudServicesManager::OnRemoteConfigInitialized.Raise(true);
            }
        }
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->scene, c.scene);
        EXPECT_EQ(request->frame, c.frame);
        if (c.warning != nullptr) {
            EXPECT_TRUE(log.Contains(std::string("WebView prewarm did not succeed before init "
                                                 "(state: ") +
                                     c.warning + ")"));
        } else {
            EXPECT_FALSE(log.Contains("WebView prewarm did not succeed"));
        }
        EXPECT_EQ(log.Contains("asking for the remote settings"), c.remoteAsked);
        if (c.services == Stand::Failing) {
            EXPECT_TRUE(log.Contains("RemoteConfig not started"));
        }
        EXPECT_EQ(CloudServicesManager::GetInterstitialInterval(), c.interval);
        // Advertising starts in every case: consent was asked (a silent service never hears).
        EXPECT_EQ(engine::ConsentService::Current().InfoUpdateCount(),
                  c.consent == Stand::Silent ? 0 : 1);
        // Nothing is asked for twice, whatever answers late.
        for (int i = 0; i < 30; ++i)
            Frame();
        EXPECT_EQ(request->frame, c.frame);
    }
}

TEST_F(LoaderFixture, TheConsentFormHoldsTheNextSceneUntilItIsAnswered) {
    WarmUpNow(true);
    Configure(Stand::Ready, Stand::Ready);
    game::AdvertScreens& screens = content::BuildAdvertScreens();
    MakeLoader();
    for (int frame = 0; frame < 20 && !screens.IsConsentDialogOpen(); ++frame)
        Frame();
    ASSERT_TRUE(screens.IsConsentDialogOpen());
    EXPECT_TRUE(game::AdManager::IsAskingConsent());
    // A minute of frames under the form: the flow neither times out nor loads beneath it.
    for (int frame = 0; frame < 3600; ++frame)
        Frame();
    EXPECT_FALSE(request.has_value());
    const std::int64_t answeredAt = engine::Time::frameCount();
    screens.AcceptConsent();
    for (int frame = 0; frame < 10 && !request; ++frame)
        Frame();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->scene, "scenario");
    EXPECT_EQ(request->frame, answeredAt + 1);
    EXPECT_EQ(engine::ConsentService::Current().Status(), engine::ConsentStatus::Given);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(LoaderFixture, TheStartupSceneKeepsTheSurvivingServicesAndOpensTheStory) {
    content::RegisterStartupScenes();
    RegisterRecorders();  // over the real story
    WarmUpNow(true);
    Configure(Stand::Ready, Stand::Ready);
    // Made by an earlier scene (a ride's adverts): the start-up scene takes it over.
    auto& earlier = Make<game::AdManager>("AdManager");
    engine::SceneManager::LoadScene("startup");
    const engine::Scene& scene = engine::SceneManager::ActiveScene();
    ASSERT_GT(scene.RootCount(), 0u);
    EXPECT_EQ(scene.Root(0).Name(), "EventSystem");
    auto* loader = scene.FindComponent<LoaderController>();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->adManager, &earlier);
    EXPECT_EQ(game::AdManager::Instance(), &earlier);
    EXPECT_NE(loader->cloudServicesManager, nullptr);
    // Without the window's adverts the consent is answered by the settings.
    EXPECT_EQ(engine::SceneManager::FindComponent<game::AdvertScreens>(true), nullptr);
    for (int frame = 0; frame < 60 && !request; ++frame)
        Frame();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->scene, "scenario");
    EXPECT_TRUE(game::AdManager::IsInitialized());
    EXPECT_TRUE(CloudServicesManager::IsReady());
}

}  // namespace
