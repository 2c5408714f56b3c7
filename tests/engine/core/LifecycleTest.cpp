// Behaviour lifecycle: Awake/OnEnable/Start/Update/LateUpdate/OnDisable/
// OnDestroy order, activity of objects and parents, creation and destruction
// in the middle of a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/frame.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/ExpectError.h"

namespace {

using coretest::CallLog;
using coretest::Recorder;
using coretest::StepSeconds;
using engine::Frame;
using engine::GameObject;

using Calls = std::vector<std::string>;

// Returns what was logged since the last call.
Calls Take(CallLog& log) {
    // Swaps in an empty log, so each check sees only new calls. Some tests ignore the result and
    // use it to drop what their setup logged.
    return std::exchange(log, {});
}

TEST(Lifecycle, AddComponentOnActiveObjectWakesAtOnceAndStartsBeforeFirstUpdate) {
    CallLog log;
    GameObject& object = GameObject::Create("Bike");
    object.AddComponent<Recorder>(log, "a");
    // Checked before any frame has run: both callbacks come from inside AddComponent.
    EXPECT_EQ(Take(log), (Calls{"a.Awake", "a.OnEnable"}));

    Frame::Step(StepSeconds);
    EXPECT_EQ(Take(log), (Calls{"a.Start", "a.Update", "a.LateUpdate"}));
    // A second frame shows that Start is given once and not before each Update.
    Frame::Step(StepSeconds);
    EXPECT_EQ(Take(log), (Calls{"a.Update", "a.LateUpdate"}));
}

TEST(Lifecycle, AwakeWaitsUntilTheObjectIsFirstActive) {
    CallLog log;
    GameObject& object = GameObject::Create("Hidden");
    // Switched off before the component is added, since adding it to an active object would wake
    // it at once.
    object.SetActive(false);
    object.AddComponent<Recorder>(log, "a");
    Frame::Step(StepSeconds);
    EXPECT_TRUE(log.empty());

    object.SetActive(true);
    EXPECT_EQ(Take(log), (Calls{"a.Awake", "a.OnEnable"}));
    Frame::Step(StepSeconds);
    EXPECT_EQ(Take(log), (Calls{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST(Lifecycle, DisabledBehaviourWakesButWaitsForEnableBeforeOnEnableAndStart) {
    CallLog log;
    GameObject& object = GameObject::Create("Hidden");
    // The object is off while the behaviour is added and disabled. On an active object
    // AddComponent would already have called OnEnable, before SetEnabled(false) could have a say.
    object.SetActive(false);
    auto& recorder = object.AddComponent<Recorder>(log, "a");
    recorder.SetEnabled(false);
    object.SetActive(true);
    EXPECT_EQ(Take(log), (Calls{"a.Awake"}));
    Frame::Step(StepSeconds);
    EXPECT_TRUE(log.empty());

    // Enabling calls OnEnable at once, but Start waits for the next frame, as it does for a newly
    // added behaviour.
    recorder.SetEnabled(true);
    EXPECT_EQ(Take(log), (Calls{"a.OnEnable"}));
    Frame::Step(StepSeconds);
    EXPECT_EQ(Take(log), (Calls{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST(Lifecycle, InactiveParentDisablesChildrenAndReactivationGivesOnEnableButNoSecondStart) {
    CallLog log;
    GameObject& parent = GameObject::Create("Panel");
    GameObject& child = GameObject::Create("Title", parent);
    parent.AddComponent<Recorder>(log, "parent");
    child.AddComponent<Recorder>(log, "child");
    Frame::Step(StepSeconds);
    // Drops Awake, OnEnable and Start, so the checks below see only what the parent's switch
    // causes.
    Take(log);

    parent.SetActive(false);
    // The child's own flag stays set while a parent is off. That is how it comes back by itself
    // when the parent does.
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_EQ(Take(log), (Calls{"parent.OnDisable", "child.OnDisable"}));
    Frame::Step(StepSeconds);
    EXPECT_TRUE(log.empty());

    parent.SetActive(true);
    EXPECT_EQ(Take(log), (Calls{"parent.OnEnable", "child.OnEnable"}));
    Frame::Step(StepSeconds);
    // No Start the second time. Both Updates come before either LateUpdate, as the frame finishes
    // one step for all behaviours before the next.
    EXPECT_EQ(Take(log),
              (Calls{"parent.Update", "child.Update", "parent.LateUpdate", "child.LateUpdate"}));
}

// Whether Update runs for each mix of the behaviour's flag, its object's flag
// and its parent's flag.
struct ActivityCase {
    bool parentActive;
    bool objectActive;
    bool behaviourEnabled;
    bool updates;
};

class LifecycleActivity : public ::testing::TestWithParam<ActivityCase> {};

TEST_P(LifecycleActivity, UpdateRunsOnlyWhenEnabledAndActiveAllTheWayUp) {
    const ActivityCase& c = GetParam();
    CallLog log;
    GameObject& parent = GameObject::Create("Parent");
    GameObject& object = GameObject::Create("Object", parent);
    auto& recorder = object.AddComponent<Recorder>(log, "a");
    recorder.SetEnabled(c.behaviourEnabled);
    object.SetActive(c.objectActive);
    parent.SetActive(c.parentActive);
    // Drops the callbacks of the setup, which differ from case to case, so that only the frame
    // below is judged.
    log.clear();

    Frame::Step(StepSeconds);
    // Looks for Update alone because the first frame also logs Start and LateUpdate.
    const bool updated = std::find(log.begin(), log.end(), "a.Update") != log.end();
    EXPECT_EQ(updated, c.updates);
    EXPECT_EQ(recorder.IsActiveAndEnabled(), c.updates);
}

// The eight rows are the full set of mixes of three flags, and just the row with all three set
// updates.
INSTANTIATE_TEST_SUITE_P(AllMixes, LifecycleActivity,
                         ::testing::Values(ActivityCase{true, true, true, true},
                                           ActivityCase{true, true, false, false},
                                           ActivityCase{true, false, true, false},
                                           ActivityCase{true, false, false, false},
                                           ActivityCase{false, true, true, false},
                                           ActivityCase{false, true, false, false},
                                           ActivityCase{false, false, true, false},
                                           ActivityCase{false, false, false, false}));

TEST(Lifecycle, ChildSwitchedOffItselfStaysOffWhenItsParentComesBack) {
    CallLog log;
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", parent);
    child.AddComponent<Recorder>(log, "child");
    child.SetActive(false);
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_FALSE(child.ActiveInHierarchy());
    // Awake and OnEnable come from adding the component, OnDisable from the child's own switch.
    // Turning the parent off and on adds nothing, because the child was already inactive.
    EXPECT_EQ(Take(log), (Calls{"child.Awake", "child.OnEnable", "child.OnDisable"}));
}

TEST(Lifecycle, UpdatesRunInCreationOrder) {
    CallLog log;
    GameObject& first = GameObject::Create("First");
    GameObject& second = GameObject::Create("Second");
    // Components are added in the order b, a, c while the objects were made first, second. The
    // expected order therefore follows the behaviours and not their objects.
    second.AddComponent<Recorder>(log, "b");
    first.AddComponent<Recorder>(log, "a");
    second.AddComponent<Recorder>(log, "c");
    // Moving an object in the hierarchy does not change its behaviours' turn.
    second.SetParent(&first);
    // Uses up the Start calls so that the second frame logs only updates.
    Frame::Step(StepSeconds);
    log.clear();
    Frame::Step(StepSeconds);
    EXPECT_EQ(log, (Calls{"b.Update", "a.Update", "c.Update", "b.LateUpdate", "a.LateUpdate",
                          "c.LateUpdate"}));
}

TEST(Lifecycle, BehaviourMadeDuringUpdateStartsInTheNextFrame) {
    CallLog log;
    GameObject& spawner = GameObject::Create("Spawner");
    auto& a = spawner.AddComponent<Recorder>(log, "a");
    a.onUpdate = [&log](Recorder& self) {
        GameObject::Create("Spawned").AddComponent<Recorder>(log, "b");
        self.onUpdate = nullptr;
    };
    Take(log);

    Frame::Step(StepSeconds);
    // The new behaviour wakes inside a's Update but gets neither Update nor LateUpdate in this
    // frame, even though its turn would come after a's.
    EXPECT_EQ(Take(log), (Calls{"a.Start", "a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"}));
    Frame::Step(StepSeconds);
    // Start comes directly before b's own first Update, in its turn after a, rather than in a pass
    // ahead of the updates.
    EXPECT_EQ(Take(log),
              (Calls{"a.Update", "b.Start", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST(Lifecycle, ObjectDestroyedDuringUpdateGetsNoMoreCallbacksAndGoesAtTheEndOfTheFrame) {
    CallLog log;
    GameObject& killer = GameObject::Create("Killer");
    GameObject& victim = GameObject::Create("Victim");
    auto& a = killer.AddComponent<Recorder>(log, "a");
    victim.AddComponent<Recorder>(log, "b");
    const engine::Ref<GameObject> victimRef(victim);
    Frame::Step(StepSeconds);
    Take(log);

    // The killer's behaviour was added first, so this runs before the victim's turn and b must get
    // no Update in this frame. The destroyed mark can be read at once, while the object itself
    // lasts until the safe point.
    a.onUpdate = [&victim](Recorder&) {
        engine::Destroy(victim);
        EXPECT_TRUE(victim.IsBeingDestroyed());
    };
    a.onLateUpdate = [&victimRef](Recorder&) {
        EXPECT_TRUE(victimRef) << "still there until the safe point";
    };
    Frame::Step(StepSeconds);
    EXPECT_EQ(Take(log), (Calls{"a.Update", "a.LateUpdate", "b.OnDisable", "b.OnDestroy"}));
    EXPECT_FALSE(victimRef);
    // Only the killer is left as a root, so the victim has also left its scene.
    EXPECT_EQ(engine::SceneManager::ActiveScene().RootCount(), 1u);
}

TEST(Lifecycle, SelfDestroyInUpdateSkipsLateUpdate) {
    CallLog log;
    auto& a = GameObject::Create("Self").AddComponent<Recorder>(log, "a");
    a.onUpdate = [](Recorder& self) { engine::Destroy(self.gameObject()); };
    Take(log);
    Frame::Step(StepSeconds);
    // The destruction asked for in Update already blocks LateUpdate of the same frame. OnDisable
    // and OnDestroy still follow, in that order, when the frame ends.
    EXPECT_EQ(Take(log), (Calls{"a.Start", "a.Update", "a.OnDisable", "a.OnDestroy"}));
}

TEST(Lifecycle, DestroyingAParentDisablesTheWholeSubtreeBeforeAnyOnDestroy) {
    CallLog log;
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", parent);
    GameObject& grandchild = GameObject::Create("Grandchild", child);
    parent.AddComponent<Recorder>(log, "parent");
    child.AddComponent<Recorder>(log, "child");
    grandchild.AddComponent<Recorder>(log, "grandchild");
    const engine::Ref<GameObject> grandchildRef(grandchild);
    Take(log);

    engine::Destroy(parent);
    // The mark reaches the whole subtree at once, before any frame runs.
    EXPECT_TRUE(grandchild.IsBeingDestroyed());
    Frame::Step(StepSeconds);
    // Two passes over the subtree, each from parent to child. No OnDestroy runs while another
    // behaviour of the subtree is still enabled, and no Update or LateUpdate appears because the
    // mark was set before the frame.
    EXPECT_EQ(Take(log), (Calls{"parent.OnDisable", "child.OnDisable", "grandchild.OnDisable",
                                "parent.OnDestroy", "child.OnDestroy", "grandchild.OnDestroy"}));
    EXPECT_FALSE(grandchildRef);
}

TEST(Lifecycle, ChildMovedOutOfADestroyedParentStillGoes) {
    CallLog log;
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", parent);
    const engine::Ref<GameObject> childRef(child);
    engine::Destroy(parent);
    // The child was marked when its parent was destroyed, and detaching does not lift the mark. A
    // root count of 0 shows that it was not left behind as a root object.
    child.SetParent(nullptr);
    Frame::Step(StepSeconds);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(engine::SceneManager::ActiveScene().RootCount(), 0u);
}

TEST(Lifecycle, ObjectDestroyedBeforeItWasEverActiveGetsNoCallbacks) {
    CallLog log;
    GameObject& object = GameObject::Create("Never");
    object.SetActive(false);
    object.AddComponent<Recorder>(log, "a");
    engine::Destroy(object);
    Frame::Step(StepSeconds);
    // Without an Awake there is nothing to undo, so neither OnDisable nor OnDestroy is called.
    EXPECT_TRUE(log.empty());
}

TEST(Lifecycle, DestroyingOneComponentLeavesTheOthers) {
    CallLog log;
    GameObject& object = GameObject::Create("Object");
    auto& a = object.AddComponent<Recorder>(log, "a");
    object.AddComponent<Recorder>(log, "b");
    const engine::Ref<Recorder> aRef(a);
    Frame::Step(StepSeconds);
    Take(log);

    engine::Destroy(a);
    Frame::Step(StepSeconds);
    // The marked component misses its updates at once, while its neighbour runs as usual. Its
    // OnDisable and OnDestroy come after b's LateUpdate, at the end of the frame.
    EXPECT_EQ(Take(log), (Calls{"b.Update", "b.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(aRef);
    EXPECT_EQ(object.ComponentCount(), 1u);
    // The lookup by type must find the survivor, which has moved up to index 0.
    EXPECT_EQ(object.GetComponent<Recorder>(), &object.ComponentAt(0));
}

TEST(Lifecycle, ChildMadeUnderADestroyedParentGoesWithIt) {
    CallLog log;
    GameObject& parent = GameObject::Create("Parent");
    engine::Destroy(parent);
    // An object made under a marked parent takes on the mark at creation. That is why the
    // component added next does not wake, although the object was never switched off.
    GameObject& late = GameObject::Create("Late", parent);
    late.AddComponent<Recorder>(log, "late");
    EXPECT_TRUE(late.IsBeingDestroyed());
    Frame::Step(StepSeconds);
    EXPECT_TRUE(log.empty()) << "made after its death sentence: never woke";
    EXPECT_EQ(engine::SceneManager::ActiveScene().RootCount(), 0u);
}

TEST(Lifecycle, CallbacksMayToggleTheirOwnStateWithoutRepeatingCallbacks) {
    CallLog log;
    GameObject& object = GameObject::Create("Object");
    object.SetActive(false);
    auto& a = object.AddComponent<Recorder>(log, "a");
    // Disabling itself inside Awake must hold back the OnEnable that would otherwise follow
    // directly.
    a.onAwake = [](Recorder& self) { self.SetEnabled(false); };
    object.SetActive(true);
    EXPECT_EQ(Take(log), (Calls{"a.Awake"}));
    a.SetEnabled(true);
    // The second call changes nothing, so it must not cause another OnEnable.
    a.SetEnabled(true);
    EXPECT_EQ(Take(log), (Calls{"a.OnEnable"}));
}

TEST(Lifecycle, ThrowingUpdateIsLoggedAndTheFrameGoesOn) {
    CallLog log;
    testsupport::ExpectError failed("bad lane index");
    engine::LogCapture capture;
    auto& a = GameObject::Create("Broken").AddComponent<Recorder>(log, "a");
    GameObject::Create("Fine").AddComponent<Recorder>(log, "b");
    a.onUpdate = [](Recorder&) { throw std::runtime_error("bad lane index"); };
    Take(log);
    Frame::Step(StepSeconds);
    // The exception ends only a's own Update. The behaviours after it still run, and a itself
    // keeps its LateUpdate in the same frame.
    EXPECT_EQ(Take(log), (Calls{"a.Start", "a.Update", "b.Start", "b.Update", "a.LateUpdate",
                                "b.LateUpdate"}));
    EXPECT_EQ(capture.Count(engine::LogLevel::Error,
                            "behaviour: Update of coretest::Recorder on 'Broken' failed: bad lane "
                            "index"),
              1u);
}

TEST(Lifecycle, ComponentsKnowTheirObjectWhileBeingConstructed) {
    struct Probe : engine::Component {
        // A member initializer runs during construction, so gameObject() must already answer at
        // that point and not only after AddComponent has returned.
        std::string seenName = gameObject().Name();
    };
    GameObject& object = GameObject::Create("Owner");
    EXPECT_EQ(object.AddComponent<Probe>().seenName, "Owner");
}

// Listens to a class-wide event while enabled, and to another object's event.
class Listener : public engine::Behaviour {
public:
    // Shared by the whole class and alive across tests, so each test that uses it has to end with
    // no handlers left.
    static inline engine::Event<int> raised;
    // Optional. Together with otherOwner it must be set before OnEnable runs, since that is where
    // both are read.
    engine::Event<>* other = nullptr;
    const engine::Object* otherOwner = nullptr;
    std::vector<int> heard;
    int otherCalls = 0;

protected:
    void OnEnable() override {
        // Subscribes anew on each OnEnable with no matching removal here. The subscription has to
        // end with OnDisable, or a second OnEnable would leave two handlers.
        Subscribe(raised, [this](int value) { heard.push_back(value); });
        if (other != nullptr) {
            // The event lives inside another object, so that object is passed along. The
            // subscription can then tell that its owner is gone instead of touching the event.
            Subscribe(*otherOwner, *other, [this] { ++otherCalls; });
        }
    }
};

class EventOwner : public engine::Behaviour {
public:
    engine::Event<> clicked;
};

TEST(Lifecycle, SubscriptionsEndWithOnDisableAndComeBackWithOnEnable) {
    GameObject& object = GameObject::Create("Hud");
    auto& listener = object.AddComponent<Listener>();
    Listener::raised.Raise(1);
    // Switched off in two ways, first through the behaviour and then through its object, with one
    // raise during each. The values 2 and 3 must be missing, and a leftover handler would record 4
    // more than once.
    listener.SetEnabled(false);
    Listener::raised.Raise(2);
    listener.SetEnabled(true);
    object.SetActive(false);
    Listener::raised.Raise(3);
    object.SetActive(true);
    Listener::raised.Raise(4);
    EXPECT_EQ(listener.heard, (std::vector<int>{1, 4}))
        << "one handler per OnEnable, none while off";

    // Destroyed while enabled, so removing the handler is left to the teardown at the end of the
    // frame.
    engine::Destroy(object);
    Frame::Step(StepSeconds);
    EXPECT_EQ(Listener::raised.Count(), 0u) << "a destroyed listener leaves nothing behind";
}

TEST(Lifecycle, SubscriptionToAnotherObjectsEventSurvivesThatObjectGoingFirst) {
    auto& owner = GameObject::Create("Button").AddComponent<EventOwner>();
    GameObject& object = GameObject::Create("Stepper");
    // Kept off until other and otherOwner are set; otherwise AddComponent would run OnEnable while
    // they are still null.
    object.SetActive(false);
    auto& listener = object.AddComponent<Listener>();
    listener.other = &owner.clicked;
    listener.otherOwner = &owner;
    object.SetActive(true);
    owner.clicked.Raise();
    EXPECT_EQ(listener.otherCalls, 1);

    // The event's owner goes first while the listener stays subscribed, which is the order this
    // test is about.
    engine::Destroy(owner.gameObject());
    Frame::Step(StepSeconds);
    object.SetActive(false);  // would remove from a freed event without the owner check (ASan)
    // The same OnDisable must still end the subscription to the shared event, even with the other
    // event's owner gone.
    EXPECT_EQ(Listener::raised.Count(), 0u);
}

}  // namespace
