// The rider's two-bone IK: reachable targets are met with both bone lengths kept and the bend on
// the hint's side; targets out of reach stretch or fold the limb as far as it goes toward them.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Rotations.h"
#include "engine/core/Transform.h"
#include "game/vehicle/TwoBoneIk.h"

namespace {

using game::TwoBoneIk;

constexpr float Tolerance = 1e-4f;  // m

struct IkCase {
    std::string name;
    TwoBoneIk::Chain chain;
    glm::vec3 target;
    glm::vec3 hint;
    bool reachable;
};

// An arm of 0.3 m + 0.3 m hanging down from a shoulder at the origin, and a leg of
// 0.45 m + 0.25 m (unequal bones: it cannot fold its end closer than 0.2 m to the hip).
const TwoBoneIk::Chain Arm{{0, 0, 0}, {0, -0.3f, 0}, {0, -0.6f, 0}};
const TwoBoneIk::Chain Leg{{0, 0, 0}, {0, -0.45f, 0}, {0, -0.7f, 0}};

const IkCase Cases[] = {
    {"ForwardAndDown", Arm, {0, -0.2f, 0.35f}, {0, -0.5f, 0}, true},
    {"SideAndUp", Arm, {0.4f, 0.1f, 0.1f}, {0, 0, -1}, true},
    {"AtFullReach", Arm, {0, 0, 0.6f}, {0, -1, 0}, true},
    {"AlreadyThere", Arm, {0, -0.6f, 0}, {0, 0, 1}, true},
    {"CloseToTheRoot", Arm, {0.05f, 0, 0}, {0, 0, 1}, true},
    {"HintInLineKeepsCurrentBend", Leg, {0, -0.5f, 0.2f}, {0, -0.5f, 0.2f}, true},
    {"BeyondReach", Arm, {0, -0.3f, 1.5f}, {0, -1, 0}, false},
    {"FarBeyondReachUpward", Leg, {0, 5, 0}, {0, 0, 1}, false},
    {"InsideTheShortestFold", Leg, {0, -0.1f, 0}, {0, 0, 1}, false},
    {"OnTheRoot", Leg, {0, 0, 0}, {0, 0, 1}, false},
};

float Length(glm::vec3 v) {
    return glm::length(v);
}

TEST(TwoBoneIkTest, MeetsReachableTargetsAndClampsTheOthersWithBoneLengthsKept) {
    for (const IkCase& c : Cases) {
        SCOPED_TRACE(c.name);
        const float upper = Length(c.chain.mid - c.chain.root);
        const float lower = Length(c.chain.end - c.chain.mid);
        bool reached = !c.reachable;
        const TwoBoneIk::Chain solved = TwoBoneIk::Solve(c.chain, c.target, c.hint, &reached);

        EXPECT_EQ(reached, c.reachable);
        EXPECT_NEAR(Length(solved.root - c.chain.root), 0.0f, Tolerance);
        EXPECT_NEAR(Length(solved.mid - solved.root), upper, Tolerance);
        EXPECT_NEAR(Length(solved.end - solved.mid), lower, Tolerance);
        const float toTarget = Length(c.target - c.chain.root);
        if (c.reachable) {
            EXPECT_NEAR(Length(solved.end - c.target), 0.0f, 1e-3f);
        } else if (toTarget > upper + lower) {
            // Stretched straight toward the target.
            EXPECT_NEAR(Length(solved.end - solved.root), upper + lower, Tolerance);
            const glm::vec3 along = glm::normalize(c.target - c.chain.root);
            EXPECT_NEAR(glm::dot(glm::normalize(solved.end - solved.root), along), 1.0f, 1e-4f);
        } else {
            // Folded as far as the bones allow.
            EXPECT_NEAR(Length(solved.end - solved.root), std::abs(upper - lower), 1e-3f);
        }
        for (float v :
             {solved.mid.x, solved.mid.y, solved.mid.z, solved.end.x, solved.end.y, solved.end.z}) {
            EXPECT_TRUE(std::isfinite(v));
        }
    }
}

TEST(TwoBoneIkTest, BendsTowardTheHint) {
    const glm::vec3 target{0, -0.4f, 0};
    for (const glm::vec3 hint :
         {glm::vec3(0, -0.2f, 1), glm::vec3(0, -0.2f, -1), glm::vec3(1, -0.2f, 0)}) {
        const TwoBoneIk::Chain solved = TwoBoneIk::Solve(Arm, target, hint);
        // The elbow leaves the shoulder-target line on the hint's side of it.
        const glm::vec3 line = glm::normalize(target);
        const glm::vec3 elbowOff = solved.mid - line * glm::dot(solved.mid, line);
        const glm::vec3 hintOff = hint - line * glm::dot(hint, line);
        EXPECT_GT(glm::dot(glm::normalize(elbowOff), glm::normalize(hintOff)), 0.999f);
    }
}

// A limb of objects under a turned, moved parent: the joints' world rotations are solved so the
// end object lands on the target.
TEST(TwoBoneIkTest, TurnsTransformsSoTheEndReachesTheTarget) {
    engine::GameObject& body = engine::GameObject::Create("body");
    body.transform().SetPosition({1, 2, 3});
    body.transform().SetRotation(engine::Euler(20, 40, -15));
    engine::GameObject& shoulder = engine::GameObject::Create("upperArm_R", body);
    shoulder.transform().SetLocalPosition({0.2f, 0.3f, 0});
    engine::GameObject& elbow = engine::GameObject::Create("lowerArm_R", shoulder);
    elbow.transform().SetLocalPosition({0, -0.3f, 0});
    engine::GameObject& hand = engine::GameObject::Create("hand_R", elbow);
    hand.transform().SetLocalPosition({0, -0.3f, 0});

    const glm::vec3 root = shoulder.transform().Position();
    const glm::vec3 target = root + glm::vec3(0.1f, -0.2f, 0.4f);
    EXPECT_TRUE(game::TwoBoneIk::Solve(shoulder.transform(), elbow.transform(), hand.transform(),
                                       target, root + glm::vec3(1, 0, 0)));
    EXPECT_NEAR(Length(hand.transform().Position() - target), 0.0f, 1e-3f);
    EXPECT_NEAR(Length(shoulder.transform().Position() - root), 0.0f, Tolerance);
    EXPECT_NEAR(Length(elbow.transform().Position() - root), 0.3f, 1e-3f);

    // Weight 0 leaves the pose as it stands.
    const glm::vec3 before = hand.transform().Position();
    game::TwoBoneIk::Solve(shoulder.transform(), elbow.transform(), hand.transform(),
                           root + glm::vec3(0, 0.5f, 0), root, 0.0f);
    EXPECT_NEAR(Length(hand.transform().Position() - before), 0.0f, Tolerance);
}

}  // namespace
