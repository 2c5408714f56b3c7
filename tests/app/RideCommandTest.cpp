// `lanesplit ride --headless`: the same ride gives the same trace byte for byte and the
// summary carries its hash; bad flags exit with 2, bad scenario files with 1 and a message
// naming the field; a headless ride leaves the player's save alone.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Folds the bytes in one at a time, xor first and multiply second, and lets the 64-bit product
// wrap. An empty string gives the starting value back, cbf29ce484222325. The result is compared as
// text with the summary's traceHash, so the order of the two steps, the letter case and the width
// of the output all matter.
std::string Hash(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a 64, as the runner documents
    // The loop variable is unsigned because plain char may be signed: a byte of 0x80 or more would
    // then be sign-extended and flip the upper 56 bits of the hash as well.
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Sixteen hex digits and the terminator. The zero padding keeps the width fixed, so a hash of
    // 0x1a still prints as sixteen characters.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

TEST(RideCommand, ThreeMinuteBotRideIsIdenticalTwiceAndHashesItsTrace) {
    testsupport::TempDir dir;
    std::string traces[2];
    json summaries[2];
    for (int run = 0; run < 2; ++run) {
        // The run number is part of the name, so the second run does not overwrite the first trace
        // before both are compared.
        const fs::path trace = dir / ("trace" + std::to_string(run) + ".jsonl");
        const auto result = testsupport::RunLanesplit(
            "ride --headless --bot=0.7 --seed 12345 --seconds 180 --map City --time Night "
            "--trace " +
                trace.string(),
            dir.Path());
        // Fatal, because parsing the output of a failed run would throw and hide the error text
        // that this line prints.
        ASSERT_EQ(result.exitCode, 0) << result.err;
        summaries[run] = json::parse(result.out);
        traces[run] = testsupport::ReadAll(trace);
    }
    // Two empty traces would be equal too, so this has to hold before the comparison below means
    // anything.
    ASSERT_FALSE(traces[0].empty());
    // Compared inside EXPECT_TRUE so that a mismatch prints the short message and not both traces
    // in full.
    EXPECT_TRUE(traces[0] == traces[1]) << "the two traces differ";
    // The whole summary is compared, so a field that depended on the wall clock or on the trace's
    // file name would fail here.
    EXPECT_EQ(summaries[0], summaries[1]);
    EXPECT_EQ(summaries[0]["traceHash"], Hash(traces[0]));
    EXPECT_EQ(summaries[0]["seed"], 12345);
    // A ride may end before its time is up, so this is only a lower bound: at 60 frames a second,
    // 180 s would be 10800 frames and 600 is the first ten seconds.
    EXPECT_GT(summaries[0]["frames"].get<int>(), 600);  // the bot got well into the ride
}

TEST(RideCommand, AnotherSeedGivesAnotherRide) {
    testsupport::TempDir dir;
    const auto a =
        testsupport::RunLanesplit("ride --headless --bot --seed 1 --seconds 20", dir.Path());
    const auto b =
        testsupport::RunLanesplit("ride --headless --bot --seed 2 --seconds 20", dir.Path());
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    // The hashes are compared and not the summaries, since a summary also carries the seed and
    // would differ even if the two rides were the same.
    EXPECT_NE(json::parse(a.out)["traceHash"], json::parse(b.out)["traceHash"]);
}

// Rides without a bot and with mode, map, time and bike all given, then checks that the figures
// are present and that the choices come back in the summary.
TEST(RideCommand, SummaryCarriesTheRideFigures) {
    testsupport::TempDir dir;
    const auto result = testsupport::RunLanesplit(
        "ride --headless --mode career --map Desert2 --time Evening --bike kestrel_300 --seconds 5",
        dir.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const json summary = json::parse(result.out);
    for (const char* key :
         {"score", "distanceKm", "nearPasses", "crashes", "highSpeedSeconds", "frontLiftSeconds",
          "coins", "experience", "status", "frames", "seed", "traceHash"}) {
        // Not fatal, so one run reports every missing key by name.
        EXPECT_TRUE(summary.contains(key)) << key;
    }
    EXPECT_EQ(summary["mode"], "career");
    EXPECT_EQ(summary["map"], "Desert2");
    // 5 s at 60 frames a second gives exactly 300, so the ride also has to last its full time.
    EXPECT_EQ(summary["frames"], 300);
    // Comparing with nullptr asks for a JSON null: the summary states that no bot rode, where a
    // bot ride gives its number.
    EXPECT_EQ(summary["bot"], nullptr);
}

TEST(RideCommand, HeadlessRideLeavesTheSaveAlone) {
    testsupport::TempDir dir;
    // The folder is named explicitly so that the check below looks where this run would have put
    // its save. It is not created here, and the check also holds if the run never makes it.
    const fs::path data = dir / "data";
    const auto result = testsupport::RunLanesplit(
        "--data-dir " + data.string() + " ride --headless --bot --seconds 3", dir.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(fs::exists(data / "save.db"));
}

// One bad command line, the exit code it must give and a text its error output must contain.
struct BadRide {
    const char* arguments;
    int exitCode;
    // Depending on the case this is the flag, the rejected value or a part of the reason.
    const char* mentions;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadRide. Without it a failing case would be shown as raw bytes.
void PrintTo(const BadRide& c, std::ostream* os) {
    *os << "'" << c.arguments << "'";
}

class BadRideFlags : public ::testing::TestWithParam<BadRide> {};

TEST_P(BadRideFlags, FailWithTheirCodeAndNameTheFlag) {
    testsupport::TempDir dir;
    const auto result = testsupport::RunLanesplit(GetParam().arguments, dir.Path());
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    EXPECT_NE(result.err.find(GetParam().mentions), std::string::npos) << result.err;
    // Standard output is where a good ride puts its JSON summary, so a refused one must leave it
    // empty.
    EXPECT_TRUE(result.out.empty()) << result.out;
}

// Bad values and flags that do not go together exit with 2, while a scenario path that cannot be
// read exits with 1. In the screenshot rows, 5,2 runs backwards, and 2,4 asks for two moments but
// names a single camera.
INSTANTIATE_TEST_SUITE_P(
    Flags, BadRideFlags,
    ::testing::Values(BadRide{"ride --headless --map Atlantis", 2, "Atlantis"},
                      BadRide{"ride --headless --time Noon", 2, "Noon"},
                      BadRide{"ride --headless --mode arcade", 2, "--mode"},
                      BadRide{"ride --headless --bot=1.5", 2, "--bot"},
                      BadRide{"ride --headless --seconds 0", 2, "--seconds"},
                      BadRide{"ride --headless --bike nonesuch_9000", 2, "nonesuch_9000"},
                      BadRide{"ride --headless --camera Sideways", 2, "Sideways"},
                      BadRide{"ride --headless --controls Telepathy", 2, "Telepathy"},
                      BadRide{"--screenshot-at 2 ride --headless", 2, "--headless"},
                      BadRide{"--frame-stats f.json ride --headless", 2, "--headless"},
                      BadRide{"--screenshot-at 5,2 ride", 2, "ascending"},
                      BadRide{"--screenshot-at 2,4 --screenshot-cameras Top ride", 2, "one view"},
                      BadRide{"--screenshot-at 2 --screenshot-cameras Sky ride", 2, "Sky"},
                      BadRide{"ride --headless --scenario /nonexistent/ride.json", 1,
                              "/nonexistent/ride.json"},
                      // Read whole, it would never end.
                      BadRide{"ride --headless --scenario /dev/zero", 1,
                              "/dev/zero: cannot be read (a character device, not a regular file)"},
                      BadRide{"ride --headless --scenario /", 1,
                              "/: cannot be read (a folder, not a regular file)"}));

// The document is a std::string, unlike the other fields, because one case builds its text at run
// time from 40000 brackets.
struct BadScenario {
    const char* name;
    std::string document;
    const char* mentions;  // the field the message must name
};

void PrintTo(const BadScenario& c, std::ostream* os) {
    *os << c.name;
}

class BadScenarioFile : public ::testing::TestWithParam<BadScenario> {};

TEST_P(BadScenarioFile, FailsWithExitOneNamingTheField) {
    testsupport::TempDir dir;
    const fs::path file = dir / "scenario.json";
    // The stream is a temporary that closes at the end of this statement, so the whole document is
    // on disk before the binary starts.
    std::ofstream(file) << GetParam().document;
    const auto result =
        testsupport::RunLanesplit("ride --headless --scenario " + file.string(), dir.Path());
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find(GetParam().mentions), std::string::npos) << result.err;
    // The message has to name the file as well as the field inside it.
    EXPECT_NE(result.err.find(file.string()), std::string::npos) << result.err;
}

// Paths in the expected messages count from zero: in TimeGoesBack the times are 2 and then 1, so
// the second entry is at fault and is called timeline[1].
INSTANTIATE_TEST_SUITE_P(
    Files, BadScenarioFile,
    ::testing::Values(
        BadScenario{"NotJson", "{ mode: ", "not valid JSON"},
        // Copying a value this deep would overflow the stack.
        BadScenario{"ExpectNestedTwentyThousandDeep",
                    R"({"expect": )" + std::string(20000, '[') + std::string(20000, ']') + "}",
                    "nests deeper than 64 levels"},
        BadScenario{"FieldGivenTwice", R"({"seconds": 5, "seconds": 3600})",
                    "given twice: \"seconds\""},
        BadScenario{"SecondsNotANumberInRange", R"({"seconds": 1e300})", "seconds: must lie in"},
        BadScenario{"UnknownField", R"({"mdoe": "career"})", "mdoe: unknown field"},
        BadScenario{"BadMode", R"({"mode": "arcade"})", "mode:"},
        BadScenario{"BadMap", R"({"map": 3})", "map: expected a text"},
        BadScenario{"SteeringOutOfRange",
                    R"({"timeline": [{"time": 0}, {"time": 1, "steering": 2}]})",
                    "timeline[1].steering"},
        BadScenario{"TimeGoesBack", R"({"timeline": [{"time": 2}, {"time": 1}]})",
                    "timeline[1].time"},
        BadScenario{"UnknownKey", R"({"timeline": [{"time": 0, "buttons": ["Hyper"]}]})",
                    "timeline[0].buttons[0]"},
        BadScenario{"PlacedWithoutLane",
                    R"({"placed": [{"kind": "civet_sedan", "z": 50, "speed": 40}]})", "placed[0]"},
        BadScenario{"PlacedLaneOutOfRange",
                    R"({"placed": [{"kind": "civet_sedan", "lane": 4, "z": 50, "speed": 40}]})",
                    "placed[0].lane"},
        BadScenario{
            "UnknownPlacedKind",
            R"({"traffic": false, "placed": [{"kind": "hovercraft", "lane": 1, "z": 50, "speed": 40}]})",
            "placed"},
        BadScenario{"UnknownOverride", R"({"bike": {"overrides": {"wings": 2}}})",
                    "bike.overrides.wings"},
        BadScenario{"NegativeUpgrade", R"({"bike": {"upgrades": {"nitro": -1}}})",
                    "bike.upgrades.nitro"},
        BadScenario{"UnknownBike", R"({"bike": {"model": "nonesuch_9000"}})", "nonesuch_9000"},
        BadScenario{"BadRaceMode", R"({"mode": "career", "race": {"mode": "Sprint"}})",
                    "race.mode"},
        BadScenario{"BotWithTimeline", R"({"bot": 0.5, "timeline": [{"time": 0, "gas": true}]})",
                    "bot:"}),
    [](const ::testing::TestParamInfo<BadScenario>& param) {
        // GoogleTest takes only letters, digits and underscores here and needs each name to be
        // unique, which binds the name field of every row above.
        return std::string(param.param.name);
    });

// The ends of a range are in it, as the message says: a scenario's 0.1 s is the flag's 0.1 s,
// though the double 0.1 lies a hair below the float 0.1f the ride keeps.
TEST(RideCommand, AScenarioNumberAtTheEndOfItsRangeRides) {
    testsupport::TempDir dir;
    const fs::path file = dir / "short.json";
    std::ofstream(file) << R"({"seconds": 0.1, "bot": 1})";
    const auto result =
        testsupport::RunLanesplit("ride --headless --scenario " + file.string(), dir.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const json summary = json::parse(result.out);
    // 0.1 s at 60 frames a second is 6 frames.
    EXPECT_EQ(summary["frames"], 6);
    // The scenario gives the integer 1. The JSON library compares integers and floating-point
    // numbers by value, so this holds whichever of the two the summary stores.
    EXPECT_EQ(summary["bot"], 1.0);
}

}  // namespace
