// The command line of the real binary: bad input is one line and exit code 2.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"

namespace {

// Runs the built program with good and bad arguments and compares its exit code, output and error
// text. Refused input is kept as table rows: several instantiations feed the same parameterized
// body, so a new refusal needs only a new row. Runs that should succeed, or that need a file
// written first, are plain tests, each with a temporary folder of its own.
struct BadCase {
    const char* arguments;
    const char* mentions;  // a fragment the one-line message must hold
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadCase.
// Without it a failing row would be shown as raw bytes instead of its arguments.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << "'" << c.arguments << "'";
}

class BadCommandLine : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLine, FailsWithOneLineAndExitCodeTwo) {
    testsupport::TempDir dir;
    // The data folder comes after the row's arguments. For the bare `--frames` row the next word
    // is therefore `--data-dir`, and the message must still be about frames.
    const auto result = testsupport::RunLanesplit(
        std::string(GetParam().arguments) + " --data-dir " + (dir / "data").string(), dir.Path());
    EXPECT_EQ(result.exitCode, 2) << result.err;
    // Exactly one newline: a usage text after the message would fail, and so would a message with
    // no line end.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find(GetParam().mentions), std::string::npos) << result.err;
    // Standard output is where a good run prints its summary, so a refused one must leave it
    // empty.
    EXPECT_TRUE(result.out.empty()) << result.out;
}

// The first argument prefixes the test names and must differ between the instantiations of this
// suite. Short fragments such as "frames" tie a message to its flag without fixing its wording.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    ::testing::Values(BadCase{"--bogus", "--bogus"}, BadCase{"--frames abc", "frames"},
                      BadCase{"--frames -5", "frames"}, BadCase{"--frames", "frames"},
                      BadCase{"--set novalue", "novalue"}, BadCase{"--set =x", "=x"},
                      BadCase{"--log-level loud", "loud"},
                      BadCase{"--config /nonexistent/lanesplit.toml",
                              "/nonexistent/lanesplit.toml"},
                      BadCase{"ride --bogus", "--bogus"}, BadCase{"save", "save"},
                      BadCase{"save import /nonexistent/backup.json", "/nonexistent/backup.json"},
                      BadCase{"unknowncommand", "unknowncommand"}));

// Every numeric flag refuses NaN and the infinities (which pass any plain range check) and says
// its range as a person writes it.
INSTANTIATE_TEST_SUITE_P(
    Numbers, BadCommandLine,
    ::testing::Values(
        BadCase{"ride --headless --seconds nan",
                "--seconds: expected a number from 0.1 to 3600, got 'nan'"},
        BadCase{"ride --headless --seconds inf", "from 0.1 to 3600, got 'inf'"},
        BadCase{"ride --headless --seconds 1e400", "from 0.1 to 3600, got '1e400'"},
        BadCase{"ride --headless --seconds 0.05", "from 0.1 to 3600, got '0.05'"},
        BadCase{"ride --headless --bot=nan", "--bot: expected a number from 0 to 1, got 'nan'"},
        BadCase{"ride --headless --bot=-inf", "from 0 to 1, got '-inf'"},
        BadCase{"ride --headless --bot=1.5", "from 0 to 1, got '1.5'"},
        BadCase{"ride --headless --seed -1",
                "--seed: expected a whole number from 0 to 4294967295, got '-1'"},
        BadCase{"ride --headless --seed 4294967296", "from 0 to 4294967295"},
        BadCase{"ride --headless --seed nan", "from 0 to 4294967295"},
        BadCase{"--frames 1e400", "--frames: expected a whole number from 1 to 216000"},
        BadCase{"--frames nan", "from 1 to 216000, got 'nan'"},
        BadCase{"--frames 0", "from 1 to 216000, got '0'"},
        BadCase{"--screenshot-at 1,nan ride",
                "--screenshot-at: expected a number from 0 to 3600, got 'nan'"},
        BadCase{"analytics tail -n nan",
                "--lines: expected a whole number from 0 to 1000000, got 'nan'"},
        BadCase{"analytics tail -n 1e400", "from 0 to 1000000"}));

// A path that is there but is no file says what it is, not "no such file".
INSTANTIATE_TEST_SUITE_P(
    ConfigPaths, BadCommandLine,
    ::testing::Values(BadCase{"--config /", "/: cannot be read (a folder, not a regular file)"},
                      BadCase{
                          "--config /dev/zero",
                          "/dev/zero: cannot be read (a character device, not a regular file)"}));

// A game run with advertising and consent settings out of their ranges starts on the defaults,
// each named in one warning line with its range.
TEST(CommandLine, ServiceSettingsOutOfRangeWarnOnceEachAndTheGameRuns) {
    testsupport::TempDir dir;
    struct Setting {
        const char* assignment;
        const char* warning;
    };
    // Two rows spell out the replacement value: 5 in 0..1 gives 1, and -5 in 0..1000 gives 0. The
    // others stop earlier in the line and leave that value open.
    const Setting settings[] = {
        {"ads.fill_rate=5", "settings: ads.fill_rate = 5 is outside 0..1; using 1"},
        {"ads.latency_seconds=nan", "settings: ads.latency_seconds = nan is outside 0..86400"},
        {"consent.failures_before_success=-5",
         "settings: consent.failures_before_success = -5 is outside 0..1000; using 0"},
        {"consent.latency_seconds=-1", "settings: consent.latency_seconds = -1 is outside"},
        {"remote_config.latency_seconds=inf",
         "settings: remote_config.latency_seconds = inf is outside"},
    };
    // All the settings go into one run, so a warning about one must not hide the next. The frame
    // count makes the game end by itself.
    std::string arguments = "--headless --frames 60 --data-dir " + (dir / "data").string();
    for (const Setting& setting : settings)
        arguments += std::string(" --set ") + setting.assignment;
    const auto result = testsupport::RunLanesplit(arguments, dir.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const Setting& setting : settings) {
        const auto first = result.err.find(setting.warning);
        // This must stop the test when nothing is found: npos + 1 wraps to 0, and the search for a
        // repeat would start at the beginning. After a match, first + 1 skips that match and finds
        // only a later one.
        ASSERT_NE(first, std::string::npos) << setting.assignment << "\n" << result.err;
        EXPECT_EQ(result.err.find(setting.warning, first + 1), std::string::npos)
            << setting.assignment << " warned twice";
    }
}

TEST(CommandLine, MalformedConfigFileIsAUsageErrorNamingTheFile) {
    testsupport::TempDir dir;
    const auto config = dir / "broken.toml";
    // The table header is never closed, so the file fails as TOML syntax before any setting in it
    // counts.
    std::ofstream(config) << "[net\nhost = 3\n";
    const auto result = testsupport::RunLanesplit("--config " + config.string(), dir.Path());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("broken.toml"), std::string::npos) << result.err;
}

TEST(CommandLine, VersionAndHelpSucceed) {
    testsupport::TempDir dir;
    const auto version = testsupport::RunLanesplit("--version", dir.Path());
    EXPECT_EQ(version.exitCode, 0);
    // rfind with position 0 looks only at the start of the text, so this tests for a prefix: 0 on
    // a match, npos otherwise.
    EXPECT_EQ(version.out.rfind("lanesplit ", 0), 0u) << version.out;

    const auto help = testsupport::RunLanesplit("--help", dir.Path());
    EXPECT_EQ(help.exitCode, 0);
    // These flags must be in the help; others may be listed beside them.
    for (const char* option : {"--data-dir", "--config", "--set", "--log-level", "--headless"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

}  // namespace

namespace {

TEST(CommandLine, HeadlessLoopRunsTheFramesAskedForAndPrintsASummary) {
    testsupport::TempDir dir;
    const auto result = testsupport::RunLanesplit(
        "--headless --frames 120 --data-dir " + (dir / "data").string(), dir.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // With exceptions turned off, bad JSON comes back as a discarded value, so the next check can
    // print the raw output.
    const auto summary = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << result.out;
    EXPECT_EQ(summary["frames"], 120);
    // 120 fixed steps of 1/60 s.
    EXPECT_NEAR(summary["gameSeconds"].get<double>(), 2.0, 1e-6);
}

}  // namespace
