// `lanesplit ride --mode career --map M --race N` by the real binary: the catalogue race is
// raced and summed up (verdict, each racer's place and time), and with --save a won race pays
// and unlocks the next while a lost one counts its attempt in the player's save.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Drives the built program as a player would and judges it by exit code, its JSON summary and what
// it saved. GoogleTest builds a new fixture for each test, so no save carries over between tests,
// while the runs inside one test share a data folder and their order matters. Run starts the
// program on that folder, and Saved uses Run again to read the save back.
class CareerRide : public ::testing::Test {
protected:
    testsupport::RunResult Run(const std::string& arguments) {
        return testsupport::RunLanesplit("--data-dir " + (dir / "data").string() + " " + arguments,
                                         dir.Path());
    }
    // The saved value of `key` (its "value"), or null when the save holds none.
    json Saved(const std::string& key) {
        // The export is a process of its own, so it sees only what the ride left on disk. The
        // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
        const auto result = Run("save export -");
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const json save = json::parse(result.out);
        // The contains test must come first: indexing a const json with a key it lacks is
        // undefined. A null result simply fails a comparison with a number.
        return save.contains(key) ? save[key]["value"] : json();
    }

    testsupport::TempDir dir;
};

TEST_F(CareerRide, RacesTheCatalogueRaceAndSumsUpEveryRacer) {
    const auto result = Run("ride --headless --mode career --map Village --race 0 --bot");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const json summary = json::parse(result.out);
    EXPECT_EQ(summary["mode"], "career");
    EXPECT_EQ(summary["race"]["id"], 0);
    EXPECT_EQ(summary["race"]["raceMode"], "Normal");
    // Only the type is checked, so this test holds whether the bot wins or loses.
    ASSERT_TRUE(summary["IsWin"].is_boolean());
    ASSERT_TRUE(summary["IsBonusWin"].is_boolean());
    // Stops the test before racers[0] is read from a list that may be empty.
    ASSERT_GE(summary["racers"].size(), 2u);
    EXPECT_EQ(summary["racers"][0]["label"], "Player");
    for (const json& racer : summary["racers"]) {
        EXPECT_GE(racer["finalPos"].get<int>(), 1) << racer.dump();
        EXPECT_TRUE(racer.contains("finalTime")) << racer.dump();
    }
    EXPECT_EQ(summary["status"], "GameOver") << "the bot rides the race to its end";
    EXPECT_FALSE(fs::exists(dir / "data" / "save.db")) << "a tool ride leaves the save alone";
}

TEST_F(CareerRide, WithSaveAWinPaysAndOpensTheNextRaceAndALossCountsItsAttempt) {
    const auto won = Run("ride --headless --save --mode career --map Village --race 0 --bot");
    ASSERT_EQ(won.exitCode, 0) << won.err;
    const json summary = json::parse(won.out);
    // The checks on the save below make sense only after a win, so a loss ends the test here.
    ASSERT_TRUE(summary["IsWin"].get<bool>()) << "the bot wins the first race of the career";
    EXPECT_EQ(Saved("Village_currentRace"), 1);
    EXPECT_EQ(Saved("wins"), 1);
    // Means at least 28800: 28800 passes, 28799 fails, and a larger sum passes too.
    EXPECT_GT(Saved("coins").get<int>(), 28000 + 800 - 1) << "the prize of 800 is paid";

    // Race 2 is timed: three seconds without gas run out, and the race is lost.
    const fs::path scenario = dir / "lose.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program reads it.
    std::ofstream(scenario) << R"({"mode": "career", "map": "Village", "seconds": 20,
        "race": {"catalogue": 2, "time": 3}, "timeline": [{"time": 0}]})";
    const auto lost = Run("ride --headless --save --scenario " + scenario.string());
    ASSERT_EQ(lost.exitCode, 0) << lost.err;
    EXPECT_FALSE(json::parse(lost.out)["IsWin"].get<bool>());
    // The key carries the catalogue number 2 from the scenario.
    EXPECT_EQ(Saved("Village_2_loseRaceCount"), 1);
    EXPECT_EQ(Saved("Village_currentRace"), 1) << "a loss unlocks nothing";
    EXPECT_EQ(Saved("wins"), 1);
}

TEST_F(CareerRide, ARaceOutsideTheMapOrOutsideTheCareerIsRefused) {
    // Misused flags end with 2; a well-formed race number that the map lacks, such as 40, ends
    // with 1.
    const struct {
        const char* arguments;
        int exitCode;
        const char* mentions;
    } cases[] = {
        {"ride --headless --race 2", 2, "--race needs --mode career"},
        {"ride --headless --mode career --map Village --race 40", 1, "Village has races 0..9"},
        {"ride --headless --mode career --race -1", 2, "--race"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.mentions), std::string::npos) << result.err;
    }
    const fs::path scenario = dir / "both.json";
    std::ofstream(scenario) << R"({"mode": "career", "race": {"catalogue": 1, "id": 3}})";
    const auto result = Run("ride --headless --scenario " + scenario.string());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("race.id: a catalogue race keeps its own id"), std::string::npos)
        << result.err;
}

}  // namespace
