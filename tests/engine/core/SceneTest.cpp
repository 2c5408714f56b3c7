// Scenes: loading by name (at once or at the frame's safe point), survive-load
// objects, the survive-load singleton rule, and the process reset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneInstance.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"
#include "tests/engine/core/Recorder.h"

namespace {

using coretest::CallLog;
using coretest::Recorder;
using coretest::StepSeconds;
using engine::Frame;
using engine::GameObject;
using engine::SceneManager;

// The application-wide object of the game in miniature: one per process,
// surviving every load.
class AppState : public engine::Behaviour {
public:
    // Shared by the whole process and not owned by any scene, so a scene load does not clear it;
    // ResetAppState does.
    static inline engine::SceneInstance<AppState> Instance;
    // Counts each Awake, including that of a duplicate that then loses its claim.
    static inline int Awakened = 0;

    bool claimed = false;

protected:
    void Awake() override {
        ++Awakened;
        // The first to claim is moved out of reach of scene loads; a later one is destroyed
        // instead of replacing it.
        claimed = Instance.ClaimSurviving(*this);
    }
};

// Statics outlive the objects that set them. Without this, a later test would start with a stale
// count and instance.
void ResetAppState() {
    AppState::Instance.Reset();
    AppState::Awakened = 0;
}
LANESPLIT_REGISTER_RESET(TestAppState, &ResetAppState);

TEST(SceneManager, LoadBetweenFramesTearsDownTheOldSceneAndBuildsTheNewAtOnce) {
    CallLog log;
    SceneManager::RegisterScene("mainmenu", [&log](engine::Scene& scene) {
        scene.CreateObject("Menu").AddComponent<Recorder>(log, "menu");
    });
    SceneManager::RegisterScene("race", [&log](engine::Scene& scene) {
        scene.CreateObject("Road").AddComponent<Recorder>(log, "road");
    });
    SceneManager::LoadScene("mainmenu");
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "mainmenu");
    // Awake and OnEnable run during the load itself, but Start is absent because it waits for a
    // frame.
    EXPECT_EQ(log, (std::vector<std::string>{"menu.Awake", "menu.OnEnable"}));
    log.clear();

    SceneManager::LoadScene("race");
    // The old scene is disabled and destroyed before the first object of the new one wakes, so the
    // two are never active side by side.
    EXPECT_EQ(log, (std::vector<std::string>{"menu.OnDisable", "menu.OnDestroy", "road.Awake",
                                             "road.OnEnable"}));
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "race");
    ASSERT_EQ(SceneManager::ActiveScene().RootCount(), 1u);
    EXPECT_EQ(SceneManager::ActiveScene().Root(0).Name(), "Road");
    EXPECT_NE(SceneManager::ActiveScene().Find("Road"), nullptr);
}

TEST(SceneManager, LoadDuringAFrameWaitsForTheSafePointAndTheNewSceneStartsNextFrame) {
    CallLog log;
    SceneManager::RegisterScene("race", [&log](engine::Scene& scene) {
        scene.CreateObject("Road").AddComponent<Recorder>(log, "road");
    });
    auto& menu = GameObject::Create("Menu").AddComponent<Recorder>(log, "menu");
    menu.onUpdate = [](Recorder&) { SceneManager::LoadScene("race"); };
    // Drops the menu's Awake and OnEnable, leaving only what the frame itself does.
    log.clear();

    Frame::Step(StepSeconds);
    // The request comes in Update, yet the menu still gets its LateUpdate: the swap happens after
    // the frame's callbacks. The road wakes in this same step but does not start until the next.
    EXPECT_EQ(log, (std::vector<std::string>{"menu.Start", "menu.Update", "menu.LateUpdate",
                                             "menu.OnDisable", "menu.OnDestroy", "road.Awake",
                                             "road.OnEnable"}));
    EXPECT_FALSE(SceneManager::IsLoadPending());
    log.clear();
    Frame::Step(StepSeconds);
    EXPECT_EQ(log, (std::vector<std::string>{"road.Start", "road.Update", "road.LateUpdate"}));
}

TEST(SceneManager, UnknownSceneLogsOneLineAndKeepsTheCurrentScene) {
    engine::LogCapture capture;
    SceneManager::RegisterScene("mainmenu",
                                [](engine::Scene& scene) { scene.CreateObject("Menu"); });
    SceneManager::LoadScene("mainmenu");
    SceneManager::LoadScene("desert_night");
    // The unknown name is rejected before anything is torn down, so the menu and its single root
    // are untouched and nothing stays pending.
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "mainmenu");
    EXPECT_EQ(SceneManager::ActiveScene().RootCount(), 1u);
    EXPECT_FALSE(SceneManager::IsLoadPending());
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(capture.Contains("no scene named 'desert_night'; staying in 'mainmenu'"));
}

TEST(SceneManager, SurviveLoadObjectsKeepTheirSubtreeAndBehaviours) {
    CallLog log;
    SceneManager::RegisterScene("race", [](engine::Scene&) {});
    GameObject& root = GameObject::Create("Services");
    GameObject& child = GameObject::Create("Matchmaking", root);
    child.AddComponent<Recorder>(log, "client");
    SceneManager::DontDestroyOnLoad(child);  // takes its root along
    // An ordinary object next to the surviving one; it goes with the old scene, which is why the
    // active scene has no roots after the load.
    GameObject::Create("Menu");

    SceneManager::LoadScene("race");
    EXPECT_EQ(SceneManager::ActiveScene().RootCount(), 0u);
    EXPECT_EQ(&child.OwnerScene(), &SceneManager::SurvivingScene());
    // The path still begins at the root, so the whole tree moved and the child was not detached
    // from it.
    EXPECT_EQ(SceneManager::SurvivingScene().Find("Services/Matchmaking"), &child);
    log.clear();
    Frame::Step(StepSeconds);
    // No frame ran before the load, so Start was still due and runs now. Awake does not appear
    // again: the behaviour was carried over, not rebuilt.
    EXPECT_EQ(log,
              (std::vector<std::string>{"client.Start", "client.Update", "client.LateUpdate"}));
    // The search also covers the surviving scene, as the active one is empty here.
    EXPECT_EQ(SceneManager::FindComponent<Recorder>(), child.GetComponent<Recorder>());
}

TEST(SceneManager, SecondSingletonDestroysItselfAndTheFirstSurvivesEveryLoad) {
    SceneManager::RegisterScene("startup", [](engine::Scene& scene) {
        scene.CreateObject("ApplicationController").AddComponent<AppState>();
        scene.CreateObject("Splash");
    });
    SceneManager::RegisterScene("mainmenu",
                                [](engine::Scene& scene) { scene.CreateObject("Menu"); });

    SceneManager::LoadScene("startup");
    AppState* first = AppState::Instance.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->claimed);
    SceneManager::LoadScene("mainmenu");
    // The builder makes a second controller, whose Awake raises the count to 2 and whose claim
    // fails because the first still holds the instance.
    SceneManager::LoadScene("startup");  // the start-up scene again: a second AppState wakes

    EXPECT_EQ(AppState::Awakened, 2);
    EXPECT_EQ(AppState::Instance.Get(), first);
    // Only the first controller's object is there; the duplicate must not be carried over as well.
    EXPECT_EQ(SceneManager::SurvivingScene().RootCount(), 1u);
    EXPECT_EQ(SceneManager::ActiveScene().Find("ApplicationController"), nullptr)
        << "gone before anyone sees it";
    // Losing the claim removes the duplicate alone, not the rest of the scene its builder made.
    EXPECT_NE(SceneManager::ActiveScene().Find("Splash"), nullptr);
}

// A one-per-scene controller in miniature: a panel that may sit inactive, never woken.
class Panel : public engine::Behaviour {
public:
    static inline engine::SceneInstance<Panel> Instance;

protected:
    // Unlike AppState, a panel does not survive loads, and a later claim replaces an earlier one.
    void Awake() override { Instance.Claim(*this); }
};

void ResetPanel() {
    Panel::Instance.Reset();
}
LANESPLIT_REGISTER_RESET(TestPanel, &ResetPanel);

TEST(SceneInstance, FindsAPanelThatNeverWokeAndReadsNullOnceItsSceneIsGone) {
    SceneManager::RegisterScene("race", [](engine::Scene& scene) {
        GameObject& panel = scene.CreateObject("Pause");
        // Deactivated before the component is added, so Awake and its claim do not run and Get has
        // to find the panel by searching the scene.
        panel.SetActive(false);
        panel.AddComponent<Panel>();
    });
    SceneManager::RegisterScene("mainmenu",
                                [](engine::Scene& scene) { scene.CreateObject("Menu"); });
    SceneManager::LoadScene("race");
    Panel* panel = Panel::Instance.Get();
    ASSERT_NE(panel, nullptr) << "found by the search though it never claimed";
    EXPECT_EQ(panel, SceneManager::ActiveScene().Find("Pause")->GetComponent<Panel>());

    SceneManager::LoadScene("mainmenu");
    // The instance found before must not linger as a dangling pointer once its scene is destroyed.
    EXPECT_EQ(Panel::Instance.Get(), nullptr);
    SceneManager::LoadScene("race");
    EXPECT_EQ(Panel::Instance.Get(),
              SceneManager::ActiveScene().Find("Pause")->GetComponent<Panel>())
        << "a new scene is searched again";
}

TEST(SceneInstance, SearchesOncePerSceneAndAClaimAfterAFailedSearchStillCounts) {
    // This search finds nothing, and that result is remembered for the scene, which the next check
    // depends on.
    EXPECT_EQ(Panel::Instance.Get(), nullptr);
    // Made after the failed search, inactive: a per-frame caller does not walk the scene again.
    GameObject& hidden = GameObject::Create("Hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Panel>();
    // The hidden panel now exists, but it has not claimed and the scene is not searched again, so
    // the answer stays null.
    EXPECT_EQ(Panel::Instance.Get(), nullptr);

    Panel& woken = GameObject::Create("Shown").AddComponent<Panel>();
    // Waking claims the instance directly, which overrides the remembered failure without another
    // search.
    EXPECT_EQ(Panel::Instance.Get(), &woken);
    Panel& later = GameObject::Create("Later").AddComponent<Panel>();
    EXPECT_EQ(Panel::Instance.Get(), &later) << "the last to wake is the instance";
}

TEST(SceneManager, SceneLoadedIsRaisedOnceTheNewSceneIsAwake) {
    SceneManager::RegisterScene("race", [](engine::Scene& scene) { scene.CreateObject("Road"); });
    std::vector<std::string> loaded;
    const engine::ScopedSubscription<engine::Scene&> subscription(
        SceneManager::SceneLoaded(),
        [&loaded](engine::Scene& scene) { loaded.push_back(scene.Name()); });
    SceneManager::LoadScene("race");
    // One entry, carrying the new scene's name: the event is raised once for a load and receives
    // the scene that was just built.
    EXPECT_EQ(loaded, (std::vector<std::string>{"race"}));
}

TEST(SceneManager, LoadAskedForWhileBuildingWaitsForTheNextSafePoint) {
    // The request arrives while a is still being built. Carrying it out at once would tear down
    // the scene under its own builder, so it is kept pending.
    SceneManager::RegisterScene("a", [](engine::Scene&) { SceneManager::LoadScene("b"); });
    SceneManager::RegisterScene("b", [](engine::Scene&) {});
    SceneManager::LoadScene("a");
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "a");
    EXPECT_TRUE(SceneManager::IsLoadPending());
    // The first frame after the load reaches a safe point and swaps to b.
    Frame::Step(StepSeconds);
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "b");
}

TEST(SceneManager, ObjectsFollowTheirNewParentIntoItsScene) {
    SceneManager::RegisterScene("race", [](engine::Scene&) {});
    GameObject& keeper = GameObject::Create("Keeper");
    SceneManager::DontDestroyOnLoad(keeper);
    GameObject& passenger = GameObject::Create("Passenger");
    GameObject::Create("Luggage", passenger);
    passenger.SetParent(&keeper);
    // Luggage was never reparented itself; it changes scene because the move takes the passenger's
    // whole subtree along. This already holds before any load.
    EXPECT_EQ(&passenger.Child(0).OwnerScene(), &SceneManager::SurvivingScene());
    SceneManager::LoadScene("race");
    EXPECT_NE(SceneManager::SurvivingScene().Find("Keeper/Passenger/Luggage"), nullptr);
}

TEST(ProcessReset, GivesAFreshProcess) {
    CallLog log;
    SceneManager::RegisterScene("race", [](engine::Scene& scene) { scene.CreateObject("Road"); });
    engine::Resources::Register("Effects/Rain", [](engine::Scene& scene) -> GameObject& {
        return scene.CreateObject("Rain");
    });
    SceneManager::LoadScene("race");
    GameObject& keeper = GameObject::Create("Keeper");
    SceneManager::DontDestroyOnLoad(keeper);
    auto& recorder = keeper.AddComponent<Recorder>(log, "keeper");
    // Due after 1 s while only 1/16 s is stepped, so the call is still pending when the reset
    // comes.
    recorder.Invoke(1.0f, [] {});
    // Unlike a plain pointer, the reference can be tested after its object is gone, which the
    // check below relies on.
    const engine::Ref<GameObject> keeperRef(keeper);
    engine::Time::SetTimeScale(0.5f);
    Frame::Step(StepSeconds);
    // Set after the last step before the reset, since it fails the test whenever it runs; the step
    // at the end would call it if the reset had left it in place.
    Frame::SetRenderHook([] { FAIL() << "hook survived the reset"; });
    // Emptied so that an OnDisable or OnDestroy run by the reset would show up.
    log.clear();

    engine::Process::Reset();
    EXPECT_TRUE(log.empty()) << "a reset runs no callbacks";
    EXPECT_FALSE(keeperRef);
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "");
    EXPECT_EQ(SceneManager::ActiveScene().RootCount(), 0u);
    EXPECT_EQ(SceneManager::SurvivingScene().RootCount(), 0u);
    EXPECT_FALSE(SceneManager::IsRegistered("race"));
    EXPECT_FALSE(engine::Resources::Contains("Effects/Rain"));
    EXPECT_EQ(engine::Time::frameCount(), 0);
    EXPECT_DOUBLE_EQ(engine::Time::timeAsDouble(), 0.0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    Frame::Step(StepSeconds);  // no hook, nothing to run
}

// The app may end with objects, routines and delayed calls alive; the exit
// must not tear the engine's lists down under them.
TEST(ProcessExit, EndingWithEverythingAliveIsClean) {
    // A fresh process (not a fork of this one), so the engine's lists are made
    // in the order the game makes them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child process. std::exit runs static destructors but does not
    // unwind locals, so the engine's lists are torn down while the object, its delayed call and
    // its suspended routine still exist. A crash there would end the child with something other
    // than code 0.
    EXPECT_EXIT(
        {
            auto& recorder = GameObject::Create("Alive").AddComponent<AppState>();
            recorder.Invoke(1.0f, [] {});
            recorder.StartRoutine([]() -> engine::Routine { co_await engine::NextFrame(); }());
            Frame::Step(StepSeconds);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
