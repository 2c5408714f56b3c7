// Coins, tickets and the experience level: start values, clamping, the level-up loop and the
// events each write raises, against the real in-memory save.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/SaveDatabase.h"
#include "game/data/DataController.h"

namespace {

using game::DataController;

engine::ObscuredStore& Store() {
    return engine::Prefs::Obscured();
}

// [Currencies]

struct CurrencyCase {
    std::string name;
    std::string key;
    int startValue;
    std::function<int()> read;
    std::function<void(int)> add;
    // The case keeps a reference, so each copy of it that gtest makes still subscribes to the
    // controller's own event rather than to a copy.
    engine::Event<>& changed;
};

class CurrencyTest : public ::testing::TestWithParam<CurrencyCase> {};

TEST_P(CurrencyTest, FirstReadStoresTheStartValue) {
    const auto& c = GetParam();
    // The key has to be absent at this point, because the test shows that the read itself puts the
    // value there.
    EXPECT_FALSE(Store().Has(c.key));
    EXPECT_EQ(c.read(), c.startValue);
    // The fallback of -1 differs from both start values, so a missing key cannot pass for a stored
    // one.
    EXPECT_EQ(Store().GetInt(c.key, -1), c.startValue);
}

TEST_P(CurrencyTest, DamagedNegativeTotalRestartsFromTheStartValue) {
    const auto& c = GetParam();
    ASSERT_TRUE(Store().SetInt(c.key, -40));
    EXPECT_EQ(c.read(), c.startValue);
    EXPECT_EQ(Store().GetInt(c.key, -1), c.startValue);
}

TEST_P(CurrencyTest, StoredTotalIsReadAsItIs) {
    const auto& c = GetParam();
    // Zero is a legitimate total for a player who has spent everything. Only a negative number
    // counts as damage, so an empty purse must not be refilled with the start value.
    ASSERT_TRUE(Store().SetInt(c.key, 0));
    EXPECT_EQ(c.read(), 0);
}

TEST_P(CurrencyTest, OverdraftEndsAtZeroWithOneEvent) {
    const auto& c = GetParam();
    int raised = 0;
    int seenByHandler = -1;
    // The handler reads the total through the controller while the event is being raised, which
    // fixes the order of a write: value first, event second. It captures locals by reference, so
    // the token is removed before the test ends.
    auto token = c.changed.Add([&] {
        ++raised;
        seenByHandler = c.read();
    });
    // For coins this adds -28500 to 28000; the raw sum of -500 is clamped to 0 before it is
    // stored, and the clamping raises no second event.
    c.add(-(c.startValue + 500));
    EXPECT_EQ(c.read(), 0);
    EXPECT_EQ(Store().GetInt(c.key, -1), 0);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(seenByHandler, 0) << "a handler must see the value already written";
    c.changed.Remove(token);
}

TEST_P(CurrencyTest, EveryWriteRaisesTheEventEvenWithoutChange) {
    const auto& c = GetParam();
    int raised = 0;
    auto token = c.changed.Add([&] { ++raised; });
    // Adding nothing still counts as a write, so the two calls raise two events although only the
    // second one changes the total.
    c.add(0);
    c.add(25);
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(c.read(), c.startValue + 25);
    EXPECT_EQ(Store().GetInt(c.key, -1), c.startValue + 25);
    c.changed.Remove(token);
}

TEST_P(CurrencyTest, HugeGainStopsAtTheLargestTotalInsteadOfWrapping) {
    const auto& c = GetParam();
    // The purse already holds its start value, so a plain int sum such as 28000 + 2147483647 would
    // overflow. The total has to saturate instead.
    c.add(std::numeric_limits<int>::max());
    EXPECT_EQ(c.read(), std::numeric_limits<int>::max());
}

INSTANTIATE_TEST_SUITE_P(
    DataController, CurrencyTest,
    ::testing::Values(
        CurrencyCase{"Coins", "coins", 28000, [] { return DataController::Coins(); },
                     [](int a) { DataController::AddCoins(a); }, DataController::coinsChanged},
        CurrencyCase{"Tickets", "ticketCount", 1, [] { return DataController::Tickets(); },
                     [](int a) { DataController::AddTickets(a); }, DataController::ticketsChanged}),
    [](const auto& testCase) { return testCase.param.name; });

// [Level]

TEST(DataControllerLevel, RequiredXpFollowsTheCurve) {
    struct Case {
        int level;
        int xp;
    };
    // The expected numbers follow 100 * level * level + 100: level 3 gives 900 + 100 = 1000, and
    // level 25 gives 62500 + 100 = 62600.
    for (const Case c : {Case{0, 100}, Case{1, 200}, Case{2, 500}, Case{3, 1000}, Case{10, 10100},
                         Case{25, 62600}}) {
        EXPECT_EQ(DataController::RequiredXpForLevel(c.level), c.xp) << "level " << c.level;
    }
}

struct FirstReadCase {
    std::string name;
    float stored;  // NaN: nothing stored
    float expected;
    bool rewritten;
};

class LevelFirstReadTest : public ::testing::TestWithParam<FirstReadCase> {};

TEST_P(LevelFirstReadTest, ReadsOrRepairsTheStoredLevel) {
    const auto& c = GetParam();
    // The name decides whether a value is stored, because NaN cannot: the NotANumber case really
    // writes NaN to the save and expects it to be repaired.
    const bool stored = c.name != "Absent";
    if (stored) {
        ASSERT_TRUE(Store().SetFloat("playerLevel", c.stored));
    }
    EXPECT_FLOAT_EQ(DataController::PlayerLevelPrecise(), c.expected);
    if (c.rewritten) {
        EXPECT_EQ(Store().GetFloat("playerLevel", -1.0f), 1.0f);
    } else {
        // A read that needs no repair leaves the key as it was: the absent level is still absent
        // afterwards, and a valid one is still there.
        EXPECT_EQ(Store().Has("playerLevel"), stored);
    }
}

// Every ordered comparison with NaN is false, and infinity is not below 1, so a bare "less than 1"
// check would let both through as levels.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Infinity = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(DataController, LevelFirstReadTest,
                         ::testing::Values(FirstReadCase{"Absent", NaN, 1.0f, false},
                                           FirstReadCase{"Valid", 2.25f, 2.25f, false},
                                           FirstReadCase{"ExactlyOne", 1.0f, 1.0f, false},
                                           FirstReadCase{"BelowOne", 0.5f, 1.0f, true},
                                           FirstReadCase{"Negative", -3.0f, 1.0f, true},
                                           FirstReadCase{"NotANumber", NaN, 1.0f, true},
                                           FirstReadCase{"Infinite", Infinity, 1.0f, true}),
                         [](const auto& testCase) { return testCase.param.name; });

TEST(DataControllerLevel, WholeLevelAndPercentComeFromThePreciseLevel) {
    ASSERT_TRUE(Store().SetFloat("playerLevel", 4.75f));
    EXPECT_EQ(DataController::PlayerLevel(), 4);
    EXPECT_FLOAT_EQ(DataController::XpPercent(), 0.75f);
}

struct AddXpCase {
    std::string name;
    float start;
    int xp;
    float expected;
    int tooMuchXpLines;
    int levelChangedRaises;
};

class AddXpTest : public ::testing::TestWithParam<AddXpCase> {};

TEST_P(AddXpTest, FillsLevelsInTurn) {
    const auto& c = GetParam();
    ASSERT_TRUE(Store().SetFloat("playerLevel", c.start));
    int raised = 0;
    auto token = DataController::levelChanged.Add([&] { ++raised; });
    engine::LogCapture log;

    DataController::AddXp(c.xp);

    // A filled level must land on the whole number exactly, so it is compared without tolerance; a
    // level with a fraction may differ by float rounding.
    if (c.expected == std::floor(c.expected)) {
        EXPECT_EQ(DataController::PlayerLevelPrecise(), c.expected)
            << "a filled level has no fraction";
    } else {
        EXPECT_FLOAT_EQ(DataController::PlayerLevelPrecise(), c.expected);
    }
    EXPECT_EQ(Store().GetFloat("playerLevel", -1.0f), DataController::PlayerLevelPrecise());
    EXPECT_EQ(log.Count(engine::LogLevel::Debug, "Too much xp"),
              static_cast<std::size_t>(c.tooMuchXpLines));
    EXPECT_EQ(raised, c.levelChangedRaises);
    DataController::levelChanged.Remove(token);
}

// FromHalfwayIntoTheNextLevel: 1.5 holds 100 of the 200 xp of level 1. Of the 450 added, 100 fill
// that level, with one log line and one event; the other 350 are 350/500 = 0.7 of level 2, which
// gives 2.7 and a second event. A gain that ends exactly on a level raises nothing further, and
// zero xp raises once at 1.5 but not at 1.0.
INSTANTIATE_TEST_SUITE_P(
    DataController, AddXpTest,
    ::testing::Values(
        AddXpCase{"JustShortOfALevel", 1.0f, 199, 1.995f, 0, 1},
        AddXpCase{"ExactlyOneLevel", 1.0f, 200, 2.0f, 1, 1},
        AddXpCase{"TwoLevels", 1.0f, 700, 3.0f, 2, 2},
        AddXpCase{"FromHalfwayIntoTheNextLevel", 1.5f, 450, 2.7f, 1, 2},
        // 1.005 holds 0.999999 xp in single precision; rounded to 1, 199 more fill it.
        AddXpCase{"RestOfALevelDespiteFloatDrift", 1.005f, 199, 2.0f, 1, 1},
        AddXpCase{"NothingWithAFraction", 1.5f, 0, 1.5f, 0, 1},
        AddXpCase{"NothingOnAWholeLevel", 1.0f, 0, 1.0f, 0, 0}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(DataControllerLevel, AddXpLogsTheFiveValuesOfEachStep) {
    ASSERT_TRUE(Store().SetFloat("playerLevel", 1.5f));
    engine::LogCapture log;
    DataController::AddXp(450);
    std::vector<std::string> steps;
    for (const auto& line : log.Lines()) {
        // The "Too much xp" lines share the Debug level with the step lines and are left out, so
        // that one entry remains for each pass of the loop.
        if (line.level == engine::LogLevel::Debug && line.text != "Too much xp") {
            steps.push_back(line.text);
        }
    }
    // precise level, current xp, xp to add, xp of the level, xp still missing
    EXPECT_EQ(steps, (std::vector<std::string>{"1.5 100 450 200 100", "2 0 350 500 500"}));
}

}  // namespace
