// Keyframed curves: keys hit exactly, flat ends, Hermite segments against
// values worked out by hand, and the auto tangents.
#include "engine/core/Curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using engine::Curve;
using engine::Keyframe;

// Three keys with uneven spacing and tangents that differ on each side.
Curve ThreeKeys() {
    return Curve({{0.0f, 0.0f, 0.0f, 2.0f}, {2.0f, 1.0f, -1.0f, 0.5f}, {3.0f, -4.0f, 3.0f, 0.0f}});
}

TEST(Curve, HitsEveryKeyValueExactly) {
    const Curve curve = ThreeKeys();
    for (const Keyframe& key : curve.Keys()) {
        EXPECT_EQ(curve.Evaluate(key.time), key.value) << "key at " << key.time;
    }
}

TEST(Curve, HoldsTheEndValuesOutsideItsKeys) {
    const Curve curve = ThreeKeys();
    const struct {
        float t;
        float expected;
    } cases[] = {
        {-1.0f, 0.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {3.5f, -4.0f},
        {std::numeric_limits<float>::infinity(), -4.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(curve.Evaluate(c.t), c.expected) << "t = " << c.t;
    }
}

// With s the position in the segment and dt its length, the value is
// h00 v0 + h10 dt out0 + h01 v1 + h11 dt in1 (worked out by hand below).
TEST(Curve, FollowsTheHermiteSegmentBetweenKeys) {
    const Curve curve = ThreeKeys();
    // s = 0.5: h = 0.5, 0.125, 0.5, -0.125; 0 + 0.125*2*2 + 0.5*1 + (-0.125)*2*(-1).
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 1.25f);
    // s = 0.25: h = 0.84375, 0.140625, 0.15625, -0.046875.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.8125f);
    // Second segment, s = 0.5, dt = 1: 0.5*1 + 0.125*0.5 + 0.5*(-4) - 0.125*3.
    EXPECT_FLOAT_EQ(curve.Evaluate(2.5f), -1.8125f);
}

TEST(Curve, DefaultIsTheLinearCurveFromZeroToOne) {
    const Curve curve;
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        EXPECT_FLOAT_EQ(curve.Evaluate(t), t);
    }
    EXPECT_EQ(curve.Evaluate(-0.5f), 0.0f);
    EXPECT_EQ(curve.Evaluate(1.5f), 1.0f);
}

TEST(Curve, LinearRunsStraightBetweenAnyTwoPoints) {
    const Curve falling = Curve::Linear(0.2f, 1.0f, 0.6f, 0.0f);
    EXPECT_FLOAT_EQ(falling.Evaluate(0.3f), 0.75f);
    EXPECT_FLOAT_EQ(falling.Evaluate(0.4f), 0.5f);
    EXPECT_EQ(falling.Evaluate(0.0f), 1.0f);
    EXPECT_EQ(falling.Evaluate(1.0f), 0.0f);
}

TEST(Curve, EmptyAndSingleKeyCurvesAreConstant) {
    const Curve empty{std::vector<Keyframe>{}};
    const Curve single({{0.5f, 3.0f, 7.0f, 7.0f}});
    for (float t : {-1.0f, 0.0f, 0.5f, 2.0f}) {
        EXPECT_EQ(empty.Evaluate(t), 0.0f);
        EXPECT_EQ(single.Evaluate(t), 3.0f);
    }
}

TEST(Curve, SortsKeysGivenOutOfOrder) {
    const Curve curve({{1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}});
    EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), 0.25f);
    EXPECT_EQ(curve.Keys().front().time, 0.0f);
}

// Two keys at one time make a step there: no division by a zero span.
TEST(Curve, KeysAtTheSameTimeMakeAJump) {
    const Curve curve({{0.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}});
    EXPECT_EQ(curve.Evaluate(0.49f), 0.0f);
    EXPECT_EQ(curve.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(curve.Evaluate(0.75f), 1.0f);
}

TEST(Curve, SmoothKeysOnALineGiveThatLine) {
    const Curve curve = Curve::Smooth({{0.0f, 1.0f}, {0.3f, 1.6f}, {1.0f, 3.0f}});
    for (float t : {0.0f, 0.1f, 0.3f, 0.6f, 1.0f}) {
        EXPECT_NEAR(curve.Evaluate(t), 1.0f + 2.0f * t, 1e-6f) << "t = " << t;
    }
}

TEST(Curve, SmoothPeakIsFlatAndNotOvershot) {
    const Curve curve = Curve::Smooth({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.2f}});
    EXPECT_EQ(curve.Keys()[1].inTangent, 0.0f);
    EXPECT_EQ(curve.Keys()[1].outTangent, 0.0f);
    for (int i = 0; i <= 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        EXPECT_LE(curve.Evaluate(t), 1.0f) << "t = " << t;
    }
    // An inner key on a slope takes the slope between its neighbours: (0.2 - 0) / 1.
    const Curve rising = Curve::Smooth({{0.0f, 0.0f}, {0.5f, 0.1f}, {1.0f, 0.2f}, {2.0f, 0.0f}});
    EXPECT_FLOAT_EQ(rising.Keys()[1].outTangent, 0.2f);
    EXPECT_EQ(rising.Keys()[2].outTangent, 0.0f);
}

}  // namespace
