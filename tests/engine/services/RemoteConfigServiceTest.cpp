// The remote-configuration stand-in: defaults, then values fetched from a JSON
// file in the data directory; a failed fetch names its cause and leaves the
// defaults in force.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/services/DataDirectory.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/services/RemoteConfigService.h"
#include "tests/support/TempDir.h"

namespace {

using engine::RemoteConfigConfig;
using engine::RemoteConfigService;
using engine::RemoteValue;

// Runs one step and returns its error text, once the main thread has its answer.
template <typename Step>
std::string RunStep(RemoteConfigService& service, Step step) {
    // Success is reported as empty text, so this starting value keeps a callback that never ran
    // from passing as a success.
    std::string answer = "(no answer)";
    step([&](const std::string& error) { answer = error; });
    // The callback writes to a local variable, so the worker must finish and the queue must run
    // before this function returns.
    service.WaitIdle();
    engine::MainThreadDispatcher::RunPending();
    return answer;
}

class RemoteConfigFixture : public ::testing::Test {
protected:
    // Points the data directory at the scratch folder, so the relative source name in Config finds
    // the file that WriteSource puts there.
    void SetUp() override { engine::DataDirectory::Set(dir.Path()); }

    void WriteSource(const std::string& text) { std::ofstream(dir / "remote_config.json") << text; }

    // Settings, defaults and a fetch; returns the fetch's error text.
    std::string StartAndFetch(RemoteConfigService& service, std::int64_t timeoutMs = 60000) {
        // Each step gets its answer before the next begins, so the time-out and the defaults are
        // in place when the fetch starts. Errors from the first two steps fail the test here; only
        // the fetch's own error is returned.
        EXPECT_EQ(
            RunStep(service, [&](auto done) { service.SetConfigSettings(timeoutMs, 60000, done); }),
            "");
        EXPECT_EQ(RunStep(service,
                          [&](auto done) {
                              // The two defaults are of different kinds, a double and a 64-bit
                              // integer, and are read back below through the matching conversion.
                              service.SetDefaults({{"interstitial_interval", 60.0},
                                                   {"rewarded_coins", std::int64_t{5000}}},
                                                  done);
                          }),
                  "");
        return RunStep(service, [&](auto done) { service.FetchAndActivate(done); });
    }

    // No delay by default, so a fetch fails on time only where a test sets the delay itself.
    RemoteConfigConfig Config(std::string source = "remote_config.json") {
        RemoteConfigConfig config;
        config.source = std::move(source);
        config.latencySeconds = 0.0;
        return config;
    }

    testsupport::TempDir dir;
};

TEST_F(RemoteConfigFixture, FetchedValuesReplaceDefaultsAndOthersKeepThem) {
    // The three keys cover the merge: the interval is in both places and the fetched 30 wins,
    // "rewarded_coins" is missing from the file and keeps 5000, and "fb_coins" has no default but
    // can still be read. The interval is written as a whole number here, yet reads as the double
    // 30.0.
    WriteSource(R"({"interstitial_interval": 30, "fb_coins": 100})");
    RemoteConfigService service(Config());
    EXPECT_EQ(StartAndFetch(service), "");
    EXPECT_EQ(engine::RemoteAsDouble(*service.Value("interstitial_interval")), 30.0);
    EXPECT_EQ(engine::RemoteAsInt(*service.Value("rewarded_coins")), 5000);
    EXPECT_EQ(engine::RemoteAsInt(*service.Value("fb_coins")), 100);
    EXPECT_FALSE(service.Value("unknown").has_value());
}

TEST_F(RemoteConfigFixture, FailedFetchNamesItsCauseAndKeepsTheDefaults) {
    struct Case {
        const char* name;
        const char* source;
        const char* fileText;  // nullptr: no file
        double latencySeconds;
        const char* errorFragment;
    };
    // In the last row the file is valid, so only the delay can fail it: 0.05 seconds is 50 ms
    // against the time-out of 10 ms passed below. The other rows have no delay and fail for their
    // own reason.
    const Case cases[] = {
        {"missing file", "remote_config.json", nullptr, 0.0, "cannot be read"},
        {"not JSON", "remote_config.json", "{interstitial", 0.0, "not a JSON object"},
        {"not an object", "remote_config.json", "[1, 2]", 0.0, "not a JSON object"},
        {"plain http", "http://config.example.invalid/remote.json", nullptr, 0.0, "plain http"},
        {"https without client", "https://config.example.invalid/remote.json", nullptr, 0.0,
         "network client"},
        {"slower than the time-out", "remote_config.json", "{}", 0.05, "timed out after 10 ms"},
    };
    for (const Case& c : cases) {
        // Clears the file left by the previous row, so that a row without text really has none.
        // Removing a file that is not there is no error.
        std::filesystem::remove(dir / "remote_config.json");
        if (c.fileText != nullptr)
            WriteSource(c.fileText);
        RemoteConfigConfig config = Config(c.source);
        config.latencySeconds = c.latencySeconds;
        RemoteConfigService service(config);
        const std::string error = StartAndFetch(service, 10);
        EXPECT_NE(error.find(c.errorFragment), std::string::npos) << c.name << ": " << error;
        // The interval still reads 60.0, the default set before the fetch, so a failed fetch
        // neither clears nor changes it.
        EXPECT_EQ(engine::RemoteAsDouble(*service.Value("interstitial_interval")), 60.0) << c.name;
    }
}

// A whole number above the signed 64-bit range stays the large number it is (as a double, out of
// reach of the integer reads) instead of wrapping to a negative one.
TEST_F(RemoteConfigFixture, AWholeNumberAboveTheSignedRangeDoesNotWrapNegative) {
    // The first number is 2^64 - 1, above the signed maximum; the second is exactly that maximum,
    // 2^63 - 1, and must still read as an integer.
    WriteSource(R"({"fb_coins": 18446744073709551615, "rewarded_coins": 9223372036854775807})");
    RemoteConfigService service(Config());
    EXPECT_EQ(StartAndFetch(service), "");
    EXPECT_FALSE(engine::RemoteAsInt(*service.Value("fb_coins")).has_value());
    // A double cannot hold this number exactly; both sides round to 2^64, so the comparison is
    // still exact.
    EXPECT_EQ(engine::RemoteAsDouble(*service.Value("fb_coins")), 18446744073709551615.0);
    EXPECT_EQ(engine::RemoteAsInt(*service.Value("rewarded_coins")), INT64_MAX);
}

TEST(RemoteValueConversion, NumbersConvertBothWaysAndBooleansOnlyFromBooleansOrTheirText) {
    EXPECT_EQ(engine::RemoteAsDouble(RemoteValue{std::int64_t{7}}), 7.0);
    // The fraction is dropped, not rounded: 2.9 gives 2.
    EXPECT_EQ(engine::RemoteAsInt(RemoteValue{2.9}), 2);
    EXPECT_EQ(engine::RemoteAsInt(RemoteValue{std::string("42")}), 42);
    // The whole text has to be a number; leading digits followed by something else give no value.
    EXPECT_FALSE(engine::RemoteAsInt(RemoteValue{std::string("42x")}).has_value());
    // Far outside the 64-bit range, where a plain cast from double would be undefined, so the
    // answer is no value.
    EXPECT_FALSE(engine::RemoteAsInt(RemoteValue{1e300}).has_value());
    EXPECT_EQ(engine::RemoteAsBool(RemoteValue{std::string("false")}), false);
    // Numbers and booleans do not mix in either direction: 1 is not read as true, and true is not
    // read as 1.0.
    EXPECT_FALSE(engine::RemoteAsBool(RemoteValue{std::int64_t{1}}).has_value());
    EXPECT_FALSE(engine::RemoteAsDouble(RemoteValue{true}).has_value());
}

}  // namespace
