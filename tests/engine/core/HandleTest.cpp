// Checked handles: a Ref or ObjectHandle reads as null once its target is
// destroyed, and never names a later object that reuses the slot.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Process.h"
#include "engine/core/frame.h"
#include "tests/engine/core/Recorder.h"

namespace {

using coretest::StepSeconds;
using engine::Frame;
using engine::GameObject;
using engine::ObjectHandle;
using engine::Ref;

// Adds nothing to its base; it gives the component tests a type of their own to refer to.
class Car : public engine::Behaviour {};

TEST(Handle, DestroyedObjectReadsNullAfterTheSafePointAndNotBefore) {
    GameObject& car = GameObject::Create("Car");
    const Ref<GameObject> ref(car);
    const ObjectHandle handle = car.Handle();
    EXPECT_EQ(ref.Get(), &car);
    EXPECT_EQ(engine::Object::Find(handle), &car);

    // Destroy only marks the object here. The handle keeps resolving until the step below reaches
    // its safe point.
    engine::Destroy(car);
    EXPECT_EQ(ref.Get(), &car) << "destruction waits for the end of the frame";
    Frame::Step(StepSeconds);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(engine::Object::Find(handle), nullptr);
}

TEST(Handle, ReusedSlotDoesNotReviveAnOldHandle) {
    GameObject& first = GameObject::Create("First");
    const Ref<GameObject> old(first);
    engine::Destroy(first);
    // The slot becomes free only once this step has carried out the destruction, so the next
    // Create can take it.
    Frame::Step(StepSeconds);

    GameObject& second = GameObject::Create("Second");
    EXPECT_EQ(second.Handle().index, old.Handle().index) << "the freed slot is reused";
    // With equal indices, the generation is the one thing that tells the old handle from the new
    // object's.
    EXPECT_NE(second.Handle().generation, old.Handle().generation);
    EXPECT_FALSE(old);
    EXPECT_NE(old, Ref<GameObject>(second));
}

TEST(Handle, ComponentRefReadsNullWhenTheComponentOrItsObjectGoes) {
    GameObject& object = GameObject::Create("Car");
    auto& first = object.AddComponent<Car>();
    auto& second = object.AddComponent<Car>();
    const Ref<Car> firstRef(first);
    const Ref<Car> secondRef(second);
    // Converting to a base type keeps the same target, so this Ref must go null together with
    // firstRef.
    const Ref<engine::Behaviour> asBase(firstRef);
    engine::Destroy(first);
    Frame::Step(StepSeconds);
    EXPECT_FALSE(firstRef);
    EXPECT_FALSE(asBase);
    EXPECT_TRUE(secondRef);
    // Destroying the object takes its remaining component along, without a Destroy of that
    // component.
    engine::Destroy(object);
    Frame::Step(StepSeconds);
    EXPECT_FALSE(secondRef);
}

TEST(Handle, NullHandlesAndRefs) {
    const Ref<GameObject> empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty, nullptr);
    EXPECT_TRUE(ObjectHandle{}.IsNull());
    EXPECT_EQ(engine::Object::Find(ObjectHandle{}), nullptr);
    // An index of 1,073,741,824 lies far beyond the slots in use, so the lookup has to check the
    // range before it reads one.
    EXPECT_EQ(engine::Object::Find(ObjectHandle{1u << 30, 1}), nullptr);
    EXPECT_EQ(empty, Ref<GameObject>(nullptr));
}

TEST(Handle, RefsHeldAcrossAProcessResetReadNull) {
    GameObject& object = GameObject::Create("Keeper");
    const Ref<GameObject> ref(object);
    engine::Process::Reset();
    // Made after the reset so that a slot number handed out again cannot make the old Ref name
    // this object.
    GameObject& fresh = GameObject::Create("Fresh");
    EXPECT_FALSE(ref);
    EXPECT_NE(ref, Ref<GameObject>(fresh));
}

}  // namespace
