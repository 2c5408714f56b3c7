// The stand-in services read their deployment settings with a range each: a value outside it
// (a fill rate of 5, NaN seconds, a negative latency or count) warns in one line and the
// service runs on the default.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/services/AdService.h"
#include "engine/services/ConsentService.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/services/Settings.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// Feeds overrides to the ads, consent and remote config services and checks both the number each
// config ends up with and what was logged. A row pairs an override with a function that builds a
// new config and returns one field as a double, so float, integer and double fields share one
// comparison. The overrides go into the process-wide settings, so both tests reset the process
// before they start and when they finish. The first test covers refused values one at a time; the
// second sets several accepted limits together and expects silence.
struct Case {
    const char* assignment;
    // What the service is set up with afterwards.
    std::function<double()> read;
    double expected;
};

// The member pointer selects the field, so rows for double fields need no cast. Float and integer
// fields do not match this pointer type and are converted in their own lambdas.
double Ads(double engine::AdServiceConfig::*field) {
    return engine::AdServiceConfig::FromSettings().*field;
}

TEST(ServiceSettings, AValueOutsideItsRangeWarnsOnceAndTheDefaultRuns) {
    using engine::AdServiceConfig;
    // The expected numbers are the defaults, not clamped values: a fill rate of 5 gives 1.0, but a
    // latency of -1 also gives 1.0 rather than 0. The seed 4294967296 is one more than the largest
    // value the next test accepts.
    const Case cases[] = {
        {"ads.fill_rate=5", [] { return Ads(&AdServiceConfig::fillRate); }, 1.0},
        {"ads.fill_rate=nan", [] { return Ads(&AdServiceConfig::fillRate); }, 1.0},
        {"ads.failure_rate=-0.5", [] { return Ads(&AdServiceConfig::failureRate); }, 0.0},
        {"ads.latency_seconds=-1", [] { return Ads(&AdServiceConfig::latencySeconds); }, 1.0},
        {"ads.latency_seconds=inf", [] { return Ads(&AdServiceConfig::latencySeconds); }, 1.0},
        {"ads.interstitial_seconds=nan",
         [] { return double(AdServiceConfig::FromSettings().interstitialSeconds); }, 5.0},
        {"ads.rewarded_seconds=-inf",
         [] { return double(AdServiceConfig::FromSettings().rewardedSeconds); }, 15.0},
        {"ads.rewarded_seconds=1e300",
         [] { return double(AdServiceConfig::FromSettings().rewardedSeconds); }, 15.0},
        {"ads.fail_first_loads=-5",
         [] { return double(AdServiceConfig::FromSettings().failFirstLoads); }, 0.0},
        {"ads.seed=-1", [] { return double(AdServiceConfig::FromSettings().seed); }, 1.0},
        {"ads.seed=4294967296", [] { return double(AdServiceConfig::FromSettings().seed); }, 1.0},
        {"consent.failures_before_success=-5",
         [] { return double(engine::ConsentConfig::FromSettings().failuresBeforeSuccess); }, 0.0},
        {"consent.latency_seconds=nan",
         [] { return engine::ConsentConfig::FromSettings().latencySeconds; }, 0.2},
        {"remote_config.latency_seconds=-0.1",
         [] { return engine::RemoteConfigConfig::FromSettings().latencySeconds; }, 0.1},
    };
    for (const Case& c : cases) {
        // Clears the override of the row before, so this row's value and its count of one warning
        // depend on its own assignment.
        engine::Process::Reset();
        ASSERT_TRUE(engine::Settings::Current().Override(c.assignment)) << c.assignment;
        const std::string key =
            std::string(c.assignment).substr(0, std::string(c.assignment).find('='));
        // Must be open before read() runs, since the config is built, and the warning logged,
        // inside that call.
        LogCapture capture(LogLevel::Warning);
        EXPECT_EQ(c.read(), c.expected) << c.assignment;
        // Stops the test on a wrong count, because the next line indexes the first entry.
        ASSERT_EQ(capture.Lines().size(), 1u) << c.assignment;
        const std::string& line = capture.Lines()[0].text;
        // rfind with position 0 is a starts-with test: for "ads.seed=-1" the line has to begin
        // "settings: ads.seed = ".
        EXPECT_EQ(line.rfind("settings: " + key + " = ", 0), 0u) << line;
        EXPECT_NE(line.find(" is outside "), std::string::npos) << line;
    }
    engine::Process::Reset();
}

TEST(ServiceSettings, TheEndsOfEachRangeAreTakenAsGiven) {
    engine::Process::Reset();
    auto& settings = engine::Settings::Current();
    for (const char* assignment :
         {"ads.fill_rate=0", "ads.failure_rate=1", "ads.latency_seconds=0",
          "ads.interstitial_seconds=300", "ads.fail_first_loads=1000", "ads.seed=4294967295",
          "consent.failures_before_success=1000", "consent.latency_seconds=86400"}) {
        ASSERT_TRUE(settings.Override(assignment)) << assignment;
    }
    // Opened after the overrides and before both configs are built, so one capture covers the
    // reads of both services.
    LogCapture capture(LogLevel::Warning);
    const auto ads = engine::AdServiceConfig::FromSettings();
    EXPECT_EQ(ads.fillRate, 0.0);
    EXPECT_EQ(ads.failureRate, 1.0);
    EXPECT_EQ(ads.latencySeconds, 0.0);
    EXPECT_EQ(ads.interstitialSeconds, 300.0f);
    EXPECT_EQ(ads.failFirstLoads, 1000);
    EXPECT_EQ(ads.seed, 4294967295u);
    const auto consent = engine::ConsentConfig::FromSettings();
    EXPECT_EQ(consent.failuresBeforeSuccess, 1000);
    EXPECT_EQ(consent.latencySeconds, 86400.0);
    EXPECT_TRUE(capture.Lines().empty());
    engine::Process::Reset();
}

}  // namespace
