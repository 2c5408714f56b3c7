// Transforms: world placement derived through the hierarchy, re-parenting
// with and without keeping world placement, rotations and conversions.
#include <cstring>

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Rotations.h"
#include "engine/core/Transform.h"
#include "tests/support/ExpectError.h"

namespace {

using engine::GameObject;
using engine::Transform;

// Builds small GameObject hierarchies, writes local or world values into their transforms and
// checks what the world getters, the direction helpers and Find give back. World values are worked
// out from the local ones up the parent chain, so many tests change an ancestor or the parent link
// and then read a descendant again. The expected numbers rest on one convention: +z is forward, +x
// right and +y up, and a turn of 90 degrees about y takes +z to +x. The rotation tests check the
// free functions alone, without any object. Results are compared within a tolerance, apart from
// the one test that demands equal bits.
constexpr float Tolerance = 1e-4f;

// Compares component by component with an absolute tolerance, so a failure shows which axis is
// off.
void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, Tolerance);
    EXPECT_NEAR(actual.y, expected.y, Tolerance);
    EXPECT_NEAR(actual.z, expected.z, Tolerance);
}

// Same rotation (q and -q are the same turn).
void ExpectSameRotation(glm::quat actual, glm::quat expected) {
    // For unit quaternions the dot product is the cosine of half the angle between them, and the
    // absolute value makes q and -q equal. A cosine of 0.9999 still passes, so this check lets
    // through a difference of about 1.6 degrees.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, Tolerance);
}

TEST(Transform, WorldPlacementFollowsTheParentChain) {
    GameObject& road = GameObject::Create("Road");
    GameObject& bike = GameObject::Create("Bike", road);
    GameObject& mirror = GameObject::Create("Mirror", bike);
    road.transform().SetLocalPosition({0, 0, 100});
    bike.transform().SetLocalPosition({1.45f, 0, 0});
    bike.transform().SetLocalRotation(engine::Euler(0, 90, 0));
    mirror.transform().SetLocalPosition({0, 1, 2});  // 2 m ahead of the bike: +x once turned right

    // The bike's quarter turn takes the mirror's (0, 1, 2) to (2, 1, 0). Adding the bike's 1.45
    // and the road's z of 100 gives (3.45, 1, 100).
    ExpectNear(mirror.transform().Position(), {1.45f + 2.0f, 1.0f, 100.0f});
    ExpectNear(mirror.transform().Forward(), {1, 0, 0});

    // The cache follows a change far up the chain.
    road.transform().SetLocalPosition({0, 0, 200});
    ExpectNear(mirror.transform().Position(), {3.45f, 1.0f, 200.0f});
    road.transform().SetLocalScale(glm::vec3(2.0f));
    // The road's scale stretches everything below it: the mirror sits at (3.45, 1, 0) in road
    // space, which doubles to (6.9, 2, 0). The road's own z of 200 is not scaled.
    ExpectNear(mirror.transform().Position(), {6.9f, 2.0f, 200.0f});
    ExpectNear(mirror.transform().LossyScale(), glm::vec3(2.0f));
}

// A road, a bike on it and a mirror on the bike, each turned, scaled and placed off its parent.
struct Chain {
    GameObject* road;
    GameObject* bike;
    GameObject* mirror;
};

// Each call makes a new, separate hierarchy by the same steps with the same numbers, so two chains
// can be compared bit for bit. The uneven values make rounding show: with round numbers, two
// different orders of arithmetic could still agree by luck.
Chain MakeChain() {
    GameObject& road = GameObject::Create("Road");
    GameObject& bike = GameObject::Create("Bike", road);
    GameObject& mirror = GameObject::Create("Mirror", bike);
    road.transform().SetLocalPosition({0.3f, -1.7f, 1234.567f});
    road.transform().SetLocalRotation(engine::Euler(3.0f, 17.0f, -5.0f));
    road.transform().SetLocalScale({1.1f, 0.9f, 1.3f});
    bike.transform().SetLocalPosition({1.45f, 0.1f, -7.77f});
    bike.transform().SetLocalRotation(engine::Euler(-2.0f, 33.3f, 12.5f));
    mirror.transform().SetLocalPosition({0.21f, 1.03f, 0.47f});
    mirror.transform().SetLocalRotation(engine::Euler(40.0f, -8.0f, 1.0f));
    mirror.transform().SetLocalScale({0.5f, 0.5f, 0.7f});
    return {&road, &bike, &mirror};
}

// Stricter than ==: 0.0 and -0.0 differ here. It suits types made up of floats alone, such as vec3
// and quat, since padding bytes would be compared too.
template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Guards the rule that the short way to one value and the way through the full matrix do the same
// arithmetic. If they differed in the last bit, a result would depend on which getter happened to
// be called first.
TEST(Transform, PositionOrRotationReadAloneHasTheBitsOfTheWholeMatrix) {
    // One chain is read value by value (each worked out alone), its twin through the matrices.
    const Chain alone = MakeChain();
    const Chain whole = MakeChain();
    // Reads the three values from the first chain one by one, while the second chain is asked for
    // its matrix first. Column 3 of that matrix holds the world position.
    const auto expectSame = [&](const char* step) {
        SCOPED_TRACE(step);
        // The pointers to members pick the same object out of both chains, parent before child.
        for (auto pick : {&Chain::road, &Chain::bike, &Chain::mirror}) {
            const Transform& a = (alone.*pick)->transform();
            const Transform& b = (whole.*pick)->transform();
            const glm::vec3 position = a.Position();
            const glm::quat rotation = a.Rotation();
            const glm::vec3 scale = a.LossyScale();
            EXPECT_TRUE(SameBits(position, glm::vec3(b.LocalToWorldMatrix()[3])));
            EXPECT_TRUE(SameBits(rotation, b.Rotation()));
            EXPECT_TRUE(SameBits(scale, b.LossyScale()));
        }
    };
    expectSame("fresh");
    // Changes after a value was read alone reach it, from the object itself or from above.
    alone.road->transform().SetLocalPosition({2.0f, 0.0f, 99.5f});
    // Every change has to be made to both chains with the same numbers, or the next comparison
    // fails for a reason that has nothing to do with caching.
    whole.road->transform().SetLocalPosition({2.0f, 0.0f, 99.5f});
    expectSame("road moved");
    (void)alone.mirror->transform().Position();  // the bike is refreshed whole on the way
    alone.bike->transform().SetLocalRotation(engine::Euler(0.0f, -71.0f, 4.0f));
    whole.bike->transform().SetLocalRotation(engine::Euler(0.0f, -71.0f, 4.0f));
    expectSame("bike turned");
    (void)alone.bike->transform().Rotation();  // the bike alone: its matrix stays stale
    // The road is changed while the bike has had only its rotation read. The scale must still
    // reach the bike's position and scale, and the mirror below it.
    alone.road->transform().SetLocalScale(glm::vec3(2.0f));
    whole.road->transform().SetLocalScale(glm::vec3(2.0f));
    expectSame("road scaled");
    (void)alone.bike->transform().Position();
    // A new parent must make the cached world values stale just as a setter does. The mirror now
    // hangs off the road, so the bike no longer counts in its placement.
    alone.mirror->transform().SetParent(&alone.road->transform());
    whole.mirror->transform().SetParent(&whole.road->transform());
    expectSame("mirror moved to the road");
}

// A world setter has to undo the parent's placement. Here world (1, 2, 3) is (-9, 2, -2) from the
// parent, (-2, 2, 9) once its turn is undone, and (-1, 1, 4.5) as a local position after halving
// for the scale.
TEST(Transform, WorldSettersPlaceTheObjectWhateverItsParent) {
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", parent);
    parent.transform().SetPosition({10, 0, 5});
    // The parent is placed before the child: moving it afterwards would carry the child along and
    // change the world values under test.
    parent.transform().SetRotation(engine::Euler(0, -90, 0));
    parent.transform().SetLocalScale({2, 2, 2});

    child.transform().SetPosition({1, 2, 3});
    // Position is checked after this call too, so turning the child must not shift it.
    child.transform().SetRotation(engine::Euler(10, 20, 30));
    ExpectNear(child.transform().Position(), {1, 2, 3});
    ExpectSameRotation(child.transform().Rotation(), engine::Euler(10, 20, 30));
}

// One parent placement. The angles are in degrees about x, y and z.
struct ParentCase {
    const char* name;
    glm::vec3 parentPosition;
    glm::vec3 parentEuler;
    glm::vec3 parentScale;
};

class TransformReparent : public ::testing::TestWithParam<ParentCase> {};

TEST_P(TransformReparent, SetParentKeepsWorldPlacementWhenAskedAndLocalOtherwise) {
    const ParentCase& c = GetParam();
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetLocalPosition(c.parentPosition);
    parent.transform().SetLocalEulerAngles(c.parentEuler);
    parent.transform().SetLocalScale(c.parentScale);

    const glm::vec3 position{3, -1, 7};
    const glm::quat rotation = engine::Euler(15, 40, -5);
    const glm::vec3 scale{1.5f, 1.5f, 1.5f};
    // Each pass starts with a new object, so what the first mode did to the transform cannot leak
    // into the second.
    for (const bool worldPositionStays : {true, false}) {
        GameObject& object = GameObject::Create("Object");
        // The object has no parent yet, so its local values are its world values too. That lets
        // the same three constants serve as the expected result in both branches.
        object.transform().SetLocalPosition(position);
        object.transform().SetLocalRotation(rotation);
        object.transform().SetLocalScale(scale);

        object.SetParent(&parent, worldPositionStays);
        ASSERT_EQ(object.Parent(), &parent);
        if (worldPositionStays) {
            // With the "Scaled" parent at (5, 1, 2) and scale 2, staying at (3, -1, 7) means a
            // local position of (-1, -1, 2.5).
            ExpectNear(object.transform().Position(), position);
            ExpectSameRotation(object.transform().Rotation(), rotation);
            ExpectNear(object.transform().LossyScale(), scale);
        } else {
            ExpectNear(object.transform().LocalPosition(), position);
            ExpectSameRotation(object.transform().LocalRotation(), rotation);
            ExpectNear(object.transform().LocalScale(), scale);
            // The kept local position is now read in the parent's space. For the "Scaled" parent,
            // (3, -1, 7) lands at (5, 1, 2) + 2 * (3, -1, 7) = (11, -1, 16).
            ExpectNear(object.transform().Position(), parent.transform().TransformPoint(position));
        }

        // And back to the root, keeping the world placement again.
        const glm::vec3 world = object.transform().Position();
        // Called without the second argument, SetParent keeps the world placement.
        object.SetParent(nullptr);
        EXPECT_EQ(object.Parent(), nullptr);
        ExpectNear(object.transform().Position(), world);
    }
}

// Scales are uniform in every row. An uneven scale on a turned parent gives a shear, which
// position, rotation and scale cannot express, so the world scale could not be kept exactly. The
// names become part of the test names and must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Parents, TransformReparent,
    ::testing::Values(ParentCase{"Identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
                      ParentCase{"Moved", {10, 2, -30}, {0, 0, 0}, {1, 1, 1}},
                      ParentCase{"Turned", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}},
                      ParentCase{"TurnedAndTilted", {5, 1, 2}, {30, -45, 10}, {1, 1, 1}},
                      ParentCase{"Scaled", {5, 1, 2}, {0, 0, 0}, {2, 2, 2}},
                      ParentCase{"Everything", {-4, 3, 9}, {20, 135, -15}, {0.5f, 0.5f, 0.5f}}),
    [](const ::testing::TestParamInfo<ParentCase>& caseInfo) { return caseInfo.param.name; });

// Either call would close a loop in the parent chain, and a walk up to the root would never end. A
// refusal must leave both links as they were and log one error per call, hence the count of two.
TEST(Transform, ParentingUnderItsOwnDescendantIsRefused) {
    testsupport::ExpectError refused("cannot put 'Parent' under");
    engine::LogCapture capture;
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", parent);
    parent.SetParent(&child);
    parent.SetParent(&parent);
    EXPECT_EQ(parent.Parent(), nullptr);
    EXPECT_EQ(child.Parent(), &parent);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "cannot put 'Parent' under"), 2u);
}

// Points take scale, turn and position; vectors take scale and turn; directions take the turn
// alone. So (0, 0, 1) becomes (6.5, 0, 50), (2, 0, 0) and (1, 0, 0) in turn.
TEST(Transform, PointsAndDirectionsConvertBothWays) {
    GameObject& object = GameObject::Create("Car");
    object.transform().SetPosition({4.5f, 0, 50});
    object.transform().SetRotation(engine::Euler(0, 90, 0));
    object.transform().SetLocalScale({2, 2, 2});

    ExpectNear(object.transform().TransformPoint({0, 0, 1}), {6.5f, 0, 50});
    ExpectNear(object.transform().InverseTransformPoint({6.5f, 0, 50}), {0, 0, 1});
    ExpectNear(object.transform().TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(object.transform().InverseTransformDirection({1, 0, 0}), {0, 0, 1});
    ExpectNear(object.transform().TransformVector({0, 0, 1}), {2, 0, 0});
    ExpectNear(object.transform().InverseTransformVector({2, 0, 0}), {0, 0, 1});
    ExpectNear(object.transform().Right(), {0, 0, -1});
    ExpectNear(object.transform().Up(), {0, 1, 0});
}

TEST(Transform, LookAtPointsForwardAtTheTargetWithUpKeptUp) {
    GameObject& camera = GameObject::Create("Camera");
    camera.transform().SetPosition({0, 3, -6});
    camera.transform().LookAt(glm::vec3{0, 3, 10});
    ExpectNear(camera.transform().Forward(), {0, 0, 1});
    ExpectNear(camera.transform().Up(), {0, 1, 0});

    // The target is level with the camera and 6 along +x, so this is a pure quarter turn to the
    // right.
    camera.transform().LookAt(glm::vec3{6, 3, -6});
    ExpectNear(camera.transform().Forward(), {1, 0, 0});
    ExpectNear(camera.transform().Right(), {0, 0, -1});

    // Looking at its own position gives a zero vector, which cannot be normalized; the old
    // rotation must survive.
    const glm::quat before = camera.transform().Rotation();
    camera.transform().LookAt(camera.transform().Position());  // no direction: no change
    ExpectSameRotation(camera.transform().Rotation(), before);
}

TEST(Transform, TranslateAndRotateInSelfOrWorldSpace) {
    GameObject& object = GameObject::Create("Bike");
    object.transform().SetRotation(engine::Euler(0, 90, 0));
    // Without a space argument the move follows the object's own axes: its forward is +x here.
    object.transform().Translate({0, 0, 2});
    ExpectNear(object.transform().Position(), {2, 0, 0});
    object.transform().Translate({0, 0, 2}, engine::Space::World);
    ExpectNear(object.transform().Position(), {2, 0, 2});

    object.transform().Rotate({0, 90, 0});
    ExpectNear(object.transform().Forward(), {0, 0, -1});
    // The space matters for the result: the same turn about the object's own x axis would point
    // forward down, to (0, -1, 0).
    object.transform().Rotate({90, 0, 0},
                              engine::Space::World);  // about world x: forward (0,0,-1) turns up
    ExpectNear(object.transform().Forward(), {0, 1, 0});
}

struct EulerCase {
    glm::vec3 degrees;
    glm::vec3 forward;  // where +z ends up
};

class RotationEuler : public ::testing::TestWithParam<EulerCase> {};

// The angles themselves are not compared, since different triples can mean the same turn. With x
// at 90 degrees, for instance, y and z turn about the same line and only their combination is
// fixed.
TEST_P(RotationEuler, EulerAnglesRoundTripAndFollowTheAxes) {
    const EulerCase& c = GetParam();
    const glm::quat rotation = engine::Euler(c.degrees);
    ExpectNear(rotation * engine::WorldForward, c.forward);
    const glm::vec3 back = engine::EulerAngles(rotation);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(back[axis], 0.0f);
        EXPECT_LT(back[axis], 360.0f);
    }
    ExpectSameRotation(engine::Euler(back), rotation);
}

// Roll about z comes first and leaves +z alone. For (30, 60, 15) forward is (sin 60 * cos 30, -sin
// 30, cos 60 * cos 30) = (0.75, -0.5, 0.433). A positive x angle tips forward down.
INSTANTIATE_TEST_SUITE_P(
    Angles, RotationEuler,
    ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 1}}, EulerCase{{0, 90, 0}, {1, 0, 0}},
                      EulerCase{{0, -90, 0}, {-1, 0, 0}}, EulerCase{{0, 180, 0}, {0, 0, -1}},
                      EulerCase{{90, 0, 0}, {0, -1, 0}}, EulerCase{{-90, 0, 0}, {0, 1, 0}},
                      EulerCase{{0, 0, 45}, {0, 0, 1}},
                      EulerCase{{30, 60, 15}, {0.75f, -0.5f, 0.4330127f}},
                      EulerCase{{90, 45, 30}, {0, -1, 0}}));

TEST(Rotation, EulerAnglesReadBackInTheUsualRange) {
    // Whole turns are added or taken off: -10 + 360 = 350, 370 - 360 = 10 and -45 + 360 = 315.
    ExpectNear(engine::EulerAngles(engine::Euler(-10, 370, -45)), {350, 10, 315});
}

TEST(Rotation, LookRotationHandlesDegenerateDirections) {
    ExpectSameRotation(engine::LookRotation({0, 0, 0}), engine::IdentityRotation());
    // Looking along the up axis leaves the roll open, so only forward is checked.
    ExpectNear(engine::LookRotation({0, 1, 0}) * engine::WorldForward, {0, 1, 0});
    ExpectNear(engine::LookRotation({0, 0, -5}) * engine::WorldForward, {0, 0, -1});
    ExpectNear(engine::LookRotation({0, 0, -5}) * engine::WorldUp, {0, 1, 0});
}

// Between yaw 10 and yaw 50 the short arc is 40 degrees, so halfway is 30. Blending towards the
// negated quaternion without flipping its sign would go the other way round. T is held to 0..1: 2
// gives the end and -1 the start.
TEST(Rotation, InterpolationTakesTheShortArcAndClampsT) {
    const glm::quat from = engine::Euler(0, 10, 0);
    const glm::quat to = -engine::Euler(0, 50, 0);  // the same turn written the long way round
    ExpectSameRotation(engine::Slerp(from, to, 0.5f), engine::Euler(0, 30, 0));
    ExpectSameRotation(engine::Lerp(from, to, 0.5f), engine::Euler(0, 30, 0));
    ExpectSameRotation(engine::Slerp(from, to, 2.0f), engine::Euler(0, 50, 0));
    ExpectSameRotation(engine::Slerp(from, to, -1.0f), from);
    EXPECT_NEAR(engine::Angle(from, to), 40.0f, 1e-2f);
    // The step is a limit in degrees: 10 + 15 = 25. A step of 90 is more than the 40 left and
    // stops at the target.
    ExpectSameRotation(engine::RotateTowards(from, to, 15.0f), engine::Euler(0, 25, 0));
    ExpectSameRotation(engine::RotateTowards(from, to, 90.0f), to);
}

// Opposite directions have a zero cross product, so the turn needs another axis; two such pairs
// lie on different axes, which catches a fixed fallback axis parallel to the input. The last pair
// is not of unit length, so both sides are normalized.
TEST(Rotation, FromToRotationTurnsOneDirectionOntoAnother) {
    const glm::vec3 cases[][2] = {{{0, 0, 1}, {1, 0, 0}},
                                  {{0, 0, 1}, {0, 0, -1}},
                                  {{1, 0, 0}, {-1, 0, 0}},
                                  {{1, 2, 3}, {-3, 1, 0}}};
    for (const auto& c : cases) {
        ExpectNear(engine::FromToRotation(c[0], c[1]) * glm::normalize(c[0]), glm::normalize(c[1]));
    }
}

struct PathCase {
    const char* path;
    const char* found;  // nullptr: nothing
};

class GameObjectFind : public ::testing::TestWithParam<PathCase> {};

TEST_P(GameObjectFind, FindsDescendantsByPathOfNames) {
    GameObject& canvas = GameObject::Create("Canvas");
    GameObject& panel = GameObject::Create("Panel", canvas);
    // An inactive object must still be found.
    GameObject::Create("Title", panel).SetActive(false);
    // Renamed after creation, so the lookup has to go by the current name.
    GameObject::Create("Title", panel).SetName("Title2");
    GameObject::Create("Button", canvas);

    GameObject* found = canvas.Find(GetParam().path);
    if (GetParam().found == nullptr) {
        EXPECT_EQ(found, nullptr);
    } else {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Name(), GetParam().found);
    }
}

// Each path starts at the direct children: "Title" alone finds nothing because it sits under
// Panel. An empty name, whether from an empty path or a leading, trailing or doubled slash,
// matches nothing instead of being skipped.
INSTANTIATE_TEST_SUITE_P(
    Paths, GameObjectFind,
    ::testing::Values(PathCase{"Panel", "Panel"}, PathCase{"Panel/Title", "Title"},
                      PathCase{"Panel/Title2", "Title2"}, PathCase{"Button", "Button"},
                      PathCase{"Title", nullptr}, PathCase{"Panel/Missing", nullptr},
                      PathCase{"", nullptr}, PathCase{"Panel/", nullptr},
                      PathCase{"/Panel", nullptr}, PathCase{"Panel//Title", nullptr}));

}  // namespace
