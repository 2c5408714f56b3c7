// The seedable generator: known values that another program must reproduce,
// saved and restored states, and the ends of every range.
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Process.h"

namespace {

using engine::Random;

// Pins the generator down to exact bits, then checks the rules its callers rely on. A KnownSeed
// row holds the state right after seeding and the first results of four kinds of draw, and the
// parameterized test starts again from the seed for each kind, so every list begins at the same
// first draw. Later tests set states by hand to force a chosen next draw and so reach both ends of
// a range. Tests on Random::Shared() work on process-wide state and seed it themselves first.
struct KnownSeed {
    std::uint32_t seed;
    Random::State state;
    std::array<std::uint32_t, 8> uints;
    std::array<float, 4> values;
    std::array<int, 4> intRange;      // Range(-7, 13)
    std::array<float, 4> floatRange;  // Range(-2.5f, 10.0f)
};

// Printed by tests/engine/random/reference_random.py, an independent second
// implementation written from Random.h's description alone.
const KnownSeed KnownSeeds[] = {
    // clang-format off
    {0x00000000u,
     {0x00000000u, 0x00000001u, 0x6C078967u, 0x714ACB41u},
     {0x714AC568u, 0x714AC348u, 0x215630B7u, 0x0661E71Fu,
      0x2127033Eu, 0x0650D4D1u, 0x96138F24u, 0x9F43DBE6u},
     {0x1.2b15a2p-1f, 0x1.2b0d22p-1f, 0x1.58c2dep-1f, 0x1.879c8p-1f},
     {1, -3, 8, 8},
     {0x1.3351cep+2f, 0x1.334486p+2f, 0x1.7ab07cp+2f, 0x1.c3e488p+2f}},
    {0x00000001u,
     {0x00000001u, 0x6C078966u, 0xDD5254A5u, 0xB9523B81u},
     {0xB95224A2u, 0xE94EC657u, 0xA6F650A7u, 0x8E50F9CBu,
      0xA60FAB97u, 0x39ECBD7Fu, 0x2D8BA18Du, 0x241C9B56u},
     {0x1.48928ap-1f, 0x1.3b195ep-1f, 0x1.d942ap-1f, 0x1.43e72ep-1f},
     {3, 4, 12, 12},
     {0x1.6164f8p+2f, 0x1.4c57a2p+2f, 0x1.21bc0cp+3f, 0x1.5a1938p+2f}},
    {0x0000002Au,
     {0x0000002Au, 0xB93C8A93u, 0x71014437u, 0xE87ACF51u},
     {0xE87B8324u, 0xB54EE4AAu, 0xCE152EC8u, 0xF02B701Cu,
      0xC47DAF9Eu, 0x06D4680Fu, 0x61D06573u, 0xCAD052C5u},
     {0x1.ee0c94p-1f, 0x1.3b92aap-1f, 0x1.52ec82p-3f, 0x1.5b80e2p-2f},
     {5, -5, 1, 1},
     {0x1.31f9d4p+3f, 0x1.4d152ap+2f, -0x1.b9b9dp-2f, 0x1.bdf2cp+0f}},
    {0x00003039u,
     {0x00003039u, 0x7770877Eu, 0xA0616C1Du, 0x72253F3Eu},
     {0x73A548BBu, 0x801D7AC6u, 0x2BB7EF5Cu, 0x7030F9DBu,
      0x298987F6u, 0x4229034Bu, 0xD670C95Du, 0x21790C69u},
     {0x1.2a45dap-2f, 0x1.d7ac64p-3f, 0x1.bf7ae4p-2f, 0x1.87cedcp-2f},
     {12, -5, 5, -4},
     {0x1.241a48p+0f, 0x1.83f57p-2f, 0x1.7b3004p+1f, 0x1.243338p+1f}},
    {0x7FFFFFFFu,
     {0x7FFFFFFFu, 0xA7F0ED37u, 0x0971F2EBu, 0x7D6199BAu},
     {0xFDE191EEu, 0xDD584230u, 0x5B3815DAu, 0x2AE5FB4Eu,
      0xDB7A711Du, 0xC42CE180u, 0x5F21AA1Au, 0x5A1B153Bu},
     {0x1.8647bcp-1f, 0x1.6108c2p-1f, 0x1.c0aed4p-2f, 0x1.97ed3cp-1f},
     {-1, 1, -1, 3},
     {0x1.c1d014p+2f, 0x1.879dbp+2f, 0x1.7d112cp+1f, 0x1.dd62acp+2f}},
    {0xFFFFFFFFu,
     {0xFFFFFFFFu, 0x4FE1DA6Du, 0xEAF2F89Eu, 0xC1331AF4u},
     {0xC133052Au, 0x80409DD3u, 0xFD0BB34Du, 0xA4B6F2A2u,
      0xFDF5A94Bu, 0x79DF1D23u, 0xD9EE588Eu, 0xCADE82F3u},
     {0x1.982954p-2f, 0x1.02774ep-1f, 0x1.7669a2p-4f, 0x1.b79514p-2f},
     {-1, 8, -2, 3},
     {0x1.3dc094p+1f, 0x1.e7b4d4p+1f, -0x1.5b7d7ap+0f, 0x1.6ed8fp+1f}},
    // clang-format on
};

class RandomKnownValues : public ::testing::TestWithParam<KnownSeed> {};

TEST_P(RandomKnownValues, SeedingAndEveryConversionMatchTheReference) {
    const KnownSeed& known = GetParam();

    Random random(known.seed);
    EXPECT_EQ(random.GetState(), known.state);
    for (std::size_t i = 0; i < known.uints.size(); ++i) {
        // A draw mixes the first and last words of the state. For seed 1, x = 1 gives 1 ^ (1 <<
        // 11) = 0x801, then 0x801 ^ (0x801 >> 8) = 0x809; w = 0xB9523B81 gives w ^ (w >> 19) =
        // 0xB9522CAB, and the two XORed are 0xB95224A2.
        EXPECT_EQ(random.NextUInt(), known.uints[i]) << "draw " << i;
    }

    // Exact float equality on purpose: the other side must get the same bits.
    random.InitState(known.seed);
    for (std::size_t i = 0; i < known.values.size(); ++i) {
        // The low 23 bits divided by 0x7FFFFF: seed 0 first draws 0x714AC568, which leaves
        // 0x4AC568, and 4900200 / 8388607 is about 0.58415.
        EXPECT_EQ(random.value(), known.values[i]) << "draw " << i;
    }
    random.InitState(known.seed);
    for (std::size_t i = 0; i < known.intRange.size(); ++i) {
        // The draw modulo the span is added to the minimum: for seed 0, 1900725608 % 20 = 8 and -7
        // + 8 = 1.
        EXPECT_EQ(random.Range(-7, 13), known.intRange[i]) << "draw " << i;
    }
    random.InitState(known.seed);
    for (std::size_t i = 0; i < known.floatRange.size(); ++i) {
        // The same fraction as value(), stretched over the range: for seed 0, -2.5 + 12.5 ×
        // 0.58415 is about 4.8019.
        EXPECT_EQ(random.Range(-2.5f, 10.0f), known.floatRange[i]) << "draw " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomKnownValues, ::testing::ValuesIn(KnownSeeds),
                         [](const auto& seedInfo) {
                             // Names must be unique and free of punctuation, so the seed is
                             // written in decimal: 0x0000002A becomes Seed42. Two rows with one
                             // seed would clash.
                             return "Seed" + std::to_string(seedInfo.param.seed);
                         });

// The first outputs of xor128 from its published example state (Marsaglia,
// "Xorshift RNGs", J. Stat. Softw. 8(14), 2003), independent of our seeding.
TEST(Random, StepMatchesThePublishedXorshift128) {
    Random random;
    random.SetState({123456789u, 362436069u, 521288629u, 88675123u});
    EXPECT_EQ(random.NextUInt(), 3701687786u);
    EXPECT_EQ(random.NextUInt(), 458299110u);
    EXPECT_EQ(random.NextUInt(), 2500872618u);
    EXPECT_EQ(random.NextUInt(), 3633119408u);
}

TEST(Random, RestoredStateRepeatsTheSequenceMidStream) {
    Random random(2024);
    // More than four draws, so every word of the seeded state has been replaced before it is
    // saved.
    for (int i = 0; i < 17; ++i) {
        random.NextUInt();
    }
    const Random::State saved = random.GetState();
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 32; ++i) {
        first.push_back(random.NextUInt());
    }

    random.SetState(saved);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(random.NextUInt(), first[i]) << "draw " << i;
    }

    // A copy of the state carried to another generator continues the same stream.
    Random other(99);
    other.SetState(saved);
    EXPECT_EQ(other.NextUInt(), first[0]);
}

// The online race's shared traffic: save the class-wide state, seed, draw,
// restore; the player's own stream carries on as if nothing happened.
TEST(Random, SeededDetourLeavesTheSharedStreamUntouched) {
    Random& shared = Random::Shared();
    shared.InitState(7);
    // The control: same seed and same draws as the shared stream, but without the detour.
    Random untouched(7);
    shared.NextUInt();
    untouched.NextUInt();

    const Random::State saved = shared.GetState();
    shared.InitState(555);
    const float firstLayout = shared.Range(0.0f, 40.0f);
    shared.SetState(saved);

    EXPECT_EQ(shared.NextUInt(), untouched.NextUInt());
    shared.InitState(555);
    EXPECT_EQ(shared.Range(0.0f, 40.0f), firstLayout);
}

TEST(Random, SameSeedSameNumbersDifferentSeedsDiffer) {
    Random a(31337);
    Random b(31337);
    Random c(31338);
    int differing = 0;
    for (int i = 0; i < 100; ++i) {
        const std::uint32_t va = a.NextUInt();
        EXPECT_EQ(va, b.NextUInt());
        differing += va != c.NextUInt() ? 1 : 0;
    }
    EXPECT_GT(differing, 95);
}

TEST(Random, SeedZeroGivesAWorkingGenerator) {
    Random random(0);
    // Seed 0 leaves the first word at zero, but the next ones are 1, 0x6C078967 and 0x714ACB41
    // (first row of the table); one non-zero word is enough to keep xorshift running.
    EXPECT_NE(random.GetState(), Random::State{});
    std::uint32_t ored = 0;
    for (int i = 0; i < 16; ++i) {
        ored |= random.NextUInt();
    }
    EXPECT_EQ(ored, 0xFFFFFFFFu) << "every bit position should turn up within 16 draws";
}

TEST(Random, AllZeroStateIsRefusedWithAWarning) {
    engine::LogCapture capture;
    Random random(5);
    // An all-zero state would yield zero for ever. The fallback is the default seed's state, not
    // the one seed 5 had given.
    random.SetState({});
    EXPECT_EQ(random.GetState(), Random(Random::DefaultSeed).GetState());
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "random:"), 1u);
}

TEST(Random, ProcessResetReseedsTheSharedGenerator) {
    // Moves the shared stream off the default state, so that the reset has something to undo.
    Random::Shared().InitState(12);
    Random::Shared().NextUInt();
    engine::Process::Reset();
    EXPECT_EQ(Random::Shared().GetState(), Random(Random::DefaultSeed).GetState());
}

// [Section] Range ends. States are picked so the next draw is known: with
// x = 0 the step reduces to w ^ (w >> 19).
constexpr Random::State NextValueIsZero{0, 1, 0, 0};
// w >> 19 is 0xF here, and 0x007FFFF0 ^ 0xF sets all the low 23 bits, which value() turns into 1.
// The y of 1 has no part in the next draw; NextValueIsZero needs it, since SetState refuses an
// all-zero state.
constexpr Random::State NextValueIsOne{0, 1, 0, 0x007FFFF0u};  // next draw 0x007FFFFF

TEST(Random, ValueReachesBothEnds) {
    Random random;
    random.SetState(NextValueIsZero);
    EXPECT_EQ(random.value(), 0.0f);
    random.SetState(NextValueIsOne);
    EXPECT_EQ(random.value(), 1.0f);
}

struct FloatRangeCase {
    float min;
    float max;
    friend std::ostream& operator<<(std::ostream& out, const FloatRangeCase& c) {
        return out << c.min << ".." << c.max;
    }
};

class RandomFloatRange : public ::testing::TestWithParam<FloatRangeCase> {};

// 0.7 .. 1.9 is a pair where min + (max - min) rounds one unit above max.
TEST_P(RandomFloatRange, IncludesBothEndsAndNeverLeavesThem) {
    const auto [min, max] = GetParam();
    // The pair may come reversed, as 10 .. -2.5 does: Range still starts at its first argument, so
    // only the bounds are sorted here.
    const float low = std::min(min, max);
    const float high = std::max(min, max);
    Random random;
    random.SetState(NextValueIsZero);
    EXPECT_EQ(random.Range(min, max), min);
    random.SetState(NextValueIsOne);
    const float top = random.Range(min, max);
    EXPECT_GE(top, low);
    EXPECT_LE(top, high);
    // Rounding may leave the top just short of max; going past it is caught by the two checks
    // above.
    EXPECT_NEAR(top, max, std::abs(max) * 1e-6f);

    random.InitState(77);
    for (int i = 0; i < 2000; ++i) {
        const float r = random.Range(min, max);
        ASSERT_GE(r, low);
        ASSERT_LE(r, high);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomFloatRange,
                         ::testing::Values(FloatRangeCase{-0.4f, 0.4f}, FloatRangeCase{0.7f, 1.9f},
                                           FloatRangeCase{0.0f, 40.0f},
                                           FloatRangeCase{10.0f, -2.5f},
                                           FloatRangeCase{3.0f, 3.0f}));

TEST(Random, IntRangeExcludesMaxAndReachesEveryOtherValue) {
    Random random(3);
    std::array<int, 6> seen{};
    for (int i = 0; i < 3000; ++i) {
        const int r = random.Range(-2, 4);
        ASSERT_GE(r, -2);
        ASSERT_LT(r, 4);
        // Shifts -2 .. 3 to the indices 0 .. 5; the two asserts above keep the index inside the
        // array.
        ++seen[static_cast<std::size_t>(r + 2)];
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // 3000 draws over six values give about 500 each, so 400 leaves room for chance.
        EXPECT_GT(seen[i], 400) << "value " << static_cast<int>(i) - 2;
    }
}

TEST(Random, IntRangeSpanningTheWholeIntTypeStaysInside) {
    constexpr int Low = std::numeric_limits<int>::min();
    constexpr int High = std::numeric_limits<int>::max();
    Random random(8);
    random.SetState({0, 1, 0, 0xFFFFE001u});  // next draw 0xFFFFFFFE: the top of the range
    // The span is 0xFFFFFFFF, too wide for an int, so it has to be taken unsigned. 0xFFFFFFFE %
    // 0xFFFFFFFF stays 0xFFFFFFFE, and added to Low that is High - 1.
    EXPECT_EQ(random.Range(Low, High), High - 1);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_LT(random.Range(Low, High), High);
    }
}

// An empty range still draws, so the number of draws depends only on the calls.
TEST(Random, EmptyIntRangeGivesMinAndStillAdvances) {
    const struct {
        int min;
        int max;
    } cases[] = {{5, 5}, {5, 4}, {0, -10}};
    for (const auto& c : cases) {
        Random random(11);
        Random reference(11);
        // Unlike the float version, a maximum below the minimum is not read as a reversed range: 0
        // .. -10 gives 0.
        EXPECT_EQ(random.Range(c.min, c.max), c.min) << c.min << ".." << c.max;
        reference.NextUInt();
        // Equal states show that exactly one draw was used.
        EXPECT_EQ(random.GetState(), reference.GetState()) << c.min << ".." << c.max;
    }
}

}  // namespace
