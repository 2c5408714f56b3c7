// The command line of the real binary: bad input is one line and exit code 2.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"

namespace {

struct BadCase {
    const char* arguments;
    const char* mentions;  // a fragment the one-line message must hold
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << "'" << c.arguments << "'";
}

class BadCommandLine : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLine, FailsWithOneLineAndExitCodeTwo) {
    testsupport::TempDir dir;
    const auto result = testsupport::RunLanesplit(
        std::string(GetParam().arguments) + " --data-dir " + (dir / "data").string(), dir.Path());
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find(GetParam().mentions), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty()) << result.out;
}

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

TEST(CommandLine, MalformedConfigFileIsAUsageErrorNamingTheFile) {
    testsupport::TempDir dir;
    const auto config = dir / "broken.toml";
    std::ofstream(config) << "[net\nhost = 3\n";
    const auto result = testsupport::RunLanesplit("--config " + config.string(), dir.Path());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("broken.toml"), std::string::npos) << result.err;
}

TEST(CommandLine, VersionAndHelpSucceed) {
    testsupport::TempDir dir;
    const auto version = testsupport::RunLanesplit("--version", dir.Path());
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("lanesplit ", 0), 0u) << version.out;

    const auto help = testsupport::RunLanesplit("--help", dir.Path());
    EXPECT_EQ(help.exitCode, 0);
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
    const auto summary = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << result.out;
    EXPECT_EQ(summary["frames"], 120);
    // 120 fixed steps of 1/60 s.
    EXPECT_NEAR(summary["gameSeconds"].get<double>(), 2.0, 1e-6);
}

}  // namespace
