// The cloud services' start-up chain with each step failing in turn, remote
// settings that read as built-in defaults until ready, and analytics that sends
// nothing before ready.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/services/Settings.h"
#include "game/services/CloudServicesManager.h"
#include "tests/engine/net/LocalTlsServer.h"
#include "tests/game/services/ServicesFixture.h"
#include "tests/support/ExpectError.h"
#include "tests/support/RideFixture.h"

namespace {

using game::CloudServicesManager;

// Every remote setting away from its default.
constexpr const char* AllChanged = R"({"interstitial_delay": 5, "interstitial_interval": 30,
    "rewarded_coins": 700, "rewarded_coins_enabled": false, "watch_and_multiply": false,
    "watch_and_continue": false, "fb_coins": 9, "fb_coins_enabled": false})";

// Ties a remote key to the getter that reads it, with the value expected before and after a fetch.
// Whole numbers and switches are all widened to double, so that one loop can compare them; true
// reads as 1 and false as 0.
struct Getter {
    const char* key;
    std::function<double()> read;
    double builtIn;
    double fetched;
};

// The last column repeats the values in AllChanged, so the two must be edited together. In each
// row it differs from the built-in value, or the test could not tell which source a getter had
// read.
const Getter Getters[] = {
    {"interstitial_delay", [] { return CloudServicesManager::GetInterstitialDelay(); }, 0, 5},
    {"interstitial_interval", [] { return CloudServicesManager::GetInterstitialInterval(); }, 60,
     30},
    {"rewarded_coins", [] { return CloudServicesManager::GetRewardedCoins(); }, 5000, 700},
    {"rewarded_coins_enabled", [] { return CloudServicesManager::GetRewardedCoinsEnabled(); }, 1,
     0},
    {"watch_and_multiply", [] { return CloudServicesManager::GetWatchAndMultiplyEnabled(); }, 1, 0},
    {"watch_and_continue", [] { return CloudServicesManager::GetWatchAndContinueEnabled(); }, 1, 0},
    {"fb_coins", [] { return CloudServicesManager::GetFbCoins(); }, 2500, 9},
    {"fb_coins_enabled", [] { return CloudServicesManager::GetFbCoinsEnabled(); }, 1, 0},
};

// Records what the two start-up events report and offers the steps the tests share: writing the
// remote source, running the chain and reading back what analytics wrote. A test that wants a
// particular source or service configuration has to set it before RunChain.
class CloudFixture : public testsupport::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        // The handlers write into the fixture through the captured pointer, and their tokens are
        // kept as members next to the results they fill.
        servicesToken = CloudServicesManager::OnServicesInitialized.Add(
            [this](bool ok) { servicesResult = ok; });
        remoteToken = CloudServicesManager::OnRemoteConfigInitialized.Add(
            [this](bool ok) { remoteResult = ok; });
    }

    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a fetch can read it. Writing again replaces the earlier content.
    void WriteRemote(const char* json) { std::ofstream(dir / "remote_config.json") << json; }

    // The start-up flow: app first, then, once that answered, remote configuration.
    void RunChain() {
        // The frames between the two calls give the app step time to answer. The second call is
        // made even when that step failed, which is how the missing-dependencies case gets its
        // remote result of false.
        Make<CloudServicesManager>("CloudServicesManager").InitializeApp();
        Step(3);
        CloudServicesManager::InitializeRemoteConfig();
        Step(5);
    }

    // Reads at most the last 100 lines. A failed read also gives an empty list, so a caller that
    // must know whether the file exists has to check that separately.
    std::vector<std::string> SinkLines() {
        auto lines = engine::AnalyticsService::Tail(dir / "analytics.jsonl", 100);
        return lines ? std::move(lines).Value() : std::vector<std::string>();
    }

    // An empty value means the event has not fired, which differs from a reported false when the
    // two are compared.
    std::optional<bool> servicesResult;
    std::optional<bool> remoteResult;
    engine::EventToken servicesToken;
    engine::EventToken remoteToken;
};

// Breaks one step per row and checks the events, the readiness, the log, a setting and the
// analytics output together.
TEST_F(CloudFixture, StartUpChainWithEachStepFailingInTurn) {
    struct Case {
        const char* name;
        const char* dependencyStatus;
        const char* failStep;
        bool writeSource;
        std::optional<bool> services;
        std::optional<bool> remote;
        bool ready;
        const char* logged;
        double interval;  // what GetInterstitialInterval reads after the chain
    };
    // A failed fetch is the one failure that still leaves the services ready, because the defaults
    // are already in by then. The source offers 30 in each row but that one, yet only the row
    // where all steps succeed reads 30; the others fall back to 60.
    const Case cases[] = {
        {"dependencies missing", "UnavailableMissing", "", true, false, false, false,
         "dependencies not available: UnavailableMissing", 60},
        {"settings fail", "Available", "config_settings", true, true, false, false,
         "RemoteConfig SetConfigSettingsAsync failed: ", 60},
        {"defaults fail", "Available", "defaults", true, true, false, false,
         "RemoteConfig SetDefaultsAsync failed: ", 60},
        {"fetch fails (no source)", "Available", "", false, true, false, true,
         "RemoteConfig FetchAndActivateAsync failed: ", 60},
        {"all succeed", "Available", "", true, true, true, true, nullptr, 30},
    };
    for (const Case& c : cases) {
        engine::Process::Reset();
        // Leftover files would spoil later rows: an old source would let the fetch succeed in the
        // row meant to have none, and old analytics lines would be counted again.
        std::filesystem::remove(dir / "remote_config.json");
        std::filesystem::remove(dir / "analytics.jsonl");
        SetUp();
        ASSERT_TRUE(engine::Settings::Current().Override(
            std::string("services.dependency_status=") + c.dependencyStatus));
        engine::RemoteConfigConfig remote;
        // Without latency the chain can finish within the few frames that RunChain steps.
        remote.latencySeconds = 0.0;
        remote.failStep = c.failStep;
        engine::RemoteConfigService::Configure(remote);
        if (c.writeSource)
            WriteRemote(R"({"interstitial_interval": 30})");
        // Missing dependencies are the chain's one error; the other failures are warnings.
        std::optional<testsupport::ExpectError> missing;
        // True only when the optional holds false. The expectation is created inside the loop
        // body, so it ends with its row and cannot cover an error in the next.
        if (c.services == false)
            missing.emplace("services: dependencies not available");
        engine::LogCapture log;
        RunChain();
        EXPECT_EQ(servicesResult, c.services) << c.name;
        EXPECT_EQ(remoteResult, c.remote) << c.name;
        EXPECT_EQ(CloudServicesManager::IsReady(), c.ready) << c.name;
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.Contains(c.logged)) << c.name;
        }
        EXPECT_EQ(CloudServicesManager::GetInterstitialInterval(), c.interval) << c.name;

        CloudServicesManager::LogEvent("level_up");
        CloudServicesManager::SetUserProperty("playerCountry", "NL");
        // One event and one property make two lines once ready; before that, neither leaves a
        // trace.
        EXPECT_EQ(SinkLines().size(), c.ready ? 2u : 0u) << c.name;
    }
}

TEST_F(CloudFixture, GettersReturnBuiltInDefaultsUntilReady) {
    WriteRemote(AllChanged);
    // The changed values are already on disk here, so this shows that a getter does not look at
    // the source before the chain has run.
    for (const Getter& g : Getters)
        EXPECT_EQ(g.read(), g.builtIn) << g.key << " before start";
    RunChain();
    ASSERT_EQ(remoteResult, true);
    for (const Getter& g : Getters)
        EXPECT_EQ(g.read(), g.fetched) << g.key << " fetched";
}

TEST_F(CloudFixture, ValuesOfTheWrongTypeReadAsDefaultsAndWideIntegersAreNarrowed) {
    WriteRemote(R"({"interstitial_interval": "soon", "fb_coins_enabled": 1,
                    "rewarded_coins": 4294967297})");
    RunChain();
    // Opened after the chain, since the warnings counted below come from reading the values, not
    // from fetching them.
    engine::LogCapture log;
    EXPECT_EQ(CloudServicesManager::GetInterstitialInterval(), 60);
    // A 1 taken as a switch would read as true as well, so this line alone cannot show that the
    // default was used. The count of two warnings does: one for this key and one for the interval,
    // with none for the narrowed coins.
    EXPECT_TRUE(CloudServicesManager::GetFbCoinsEnabled());
    EXPECT_EQ(CloudServicesManager::GetRewardedCoins(), 1);  // 2^32 + 1 in 32 bits
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "has the wrong type"), 2u);
}

// A server's value outside what the game means (negative or NaN seconds, negative or absurd
// coin rewards) reads as the default, with a warning that states the range.
TEST_F(CloudFixture, ValuesOutsideTheirRangeReadAsDefaults) {
    // Unlike "soon" in the test above, the text "nan" is accepted as a number and is turned down
    // only by the range check, as its warning shows.
    WriteRemote(R"({"interstitial_delay": -5, "interstitial_interval": "nan",
                    "rewarded_coins": -100, "fb_coins": 5000000})");
    RunChain();
    engine::LogCapture log(engine::LogLevel::Warning);
    EXPECT_EQ(CloudServicesManager::GetInterstitialDelay(), 0);
    EXPECT_EQ(CloudServicesManager::GetInterstitialInterval(), 60);
    EXPECT_EQ(CloudServicesManager::GetRewardedCoins(), 5000);
    EXPECT_EQ(CloudServicesManager::GetFbCoins(), 2500);
    for (const char* line : {"interstitial_delay = -5 is outside 0..31536000; using 0",
                             "interstitial_interval = nan is outside 0..31536000; using 60",
                             "rewarded_coins = -100 is outside 0..1000000; using 5000",
                             "fb_coins = 5000000 is outside 0..1000000; using 2500"}) {
        // Each getter is read once above, so each key must have warned exactly once, naming its
        // value, its range and the default used instead.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, line), 1u) << line;
    }
}

TEST_F(CloudFixture, NothingIsSentBeforeReadyAndEverythingAfter) {
    CloudServicesManager::LogEvent("level_up");
    CloudServicesManager::LogButton("menu_garage");
    CloudServicesManager::SetUserProperty("lastSelectedCarModel", "Strada");
    EXPECT_TRUE(SinkLines().empty());
    // An empty list could also come from a file that is there but empty; this makes sure that none
    // was created.
    EXPECT_FALSE(std::filesystem::exists(dir / "analytics.jsonl"));

    RunChain();  // no source: the fetch fails, but the defaults are in and events flow
    ASSERT_EQ(remoteResult, false);
    CloudServicesManager::LogButton("menu_garage");
    CloudServicesManager::SetUserProperty("lastSelectedCarModel", "Strada");
    const auto lines = SinkLines();
    // Only the two calls made after the chain are there. The three made earlier were dropped, not
    // held back and sent later.
    ASSERT_EQ(lines.size(), 2u);
    const auto button = nlohmann::json::parse(lines[0]);
    // A button press is not an event of its own name: it goes out as a content selection, with the
    // button's name as the item.
    EXPECT_EQ(button["event"], "select_content");
    EXPECT_EQ(button["parameters"]["content_type"], "button");
    EXPECT_EQ(button["parameters"]["item_id"], "menu_garage");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["value"], "Strada");
}

TEST_F(CloudFixture, HttpsSourceIsFetchedWithTheConfiguredCaBundle) {
    // The file lies in a folder of its own under another name, so it is found only through the
    // configured address and not as the local source.
    const auto served = dir / "served";
    std::filesystem::create_directories(served);
    std::ofstream(served / "remote.json") << R"({"interstitial_interval": 45})";
    testsupport::LocalTlsServer server(served);
    if (!server.Running())
        GTEST_SKIP() << "no openssl tool to run a local TLS server";
    struct Case {
        const char* name;
        bool trustServer;
        bool fetched;
        double interval;
    };
    // Both cases ask the same server for the same file; only the certificates the client trusts
    // differ. The untrusted one must end like any failed fetch: ready, but with the default of 60.
    for (const Case& c : {Case{"trusted", true, true, 45}, Case{"untrusted", false, false, 60}}) {
        engine::Process::Reset();
        SetUp();
        // The path is wrapped in quotes so that the setting is read as a string.
        const auto set = engine::Settings::Current().Override(
            "net.ca_bundle=\"" +
            (c.trustServer ? server.Certificate().string()
                           : std::string("/etc/ssl/certs/ca-certificates.crt")) +
            "\"");
        ASSERT_TRUE(set) << set.Error();
        engine::RemoteConfigConfig remote;
        remote.latencySeconds = 0.0;
        remote.source = server.Url("remote.json");
        engine::RemoteConfigService::Configure(remote);
        RunChain();
        for (int i = 0; i < 1000 && !remoteResult; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Step();
        }
        EXPECT_EQ(remoteResult, c.fetched) << c.name;
        EXPECT_TRUE(CloudServicesManager::IsReady()) << c.name;
        EXPECT_EQ(CloudServicesManager::GetInterstitialInterval(), c.interval) << c.name;
    }
}

TEST_F(CloudFixture, FreeRideOnTheDesertSendsItsLevelStart) {
    // The chain has to come before the ride, because an event logged before the services are ready
    // is dropped and the level start would be lost.
    RunChain();
    testsupport::RideOptions options;
    options.map = game::MapType::Desert;
    options.traffic = false;
    testsupport::RideFixture ride(options);
    ride.StepUntilInGame();
    std::vector<nlohmann::json> starts;
    for (const auto& line : SinkLines()) {
        const auto entry = nlohmann::json::parse(line);
        // The fallback to an empty string lets lines without an event name, such as user
        // properties, be passed over instead of raising an error.
        if (entry.value("event", "") == "level_start")
            starts.push_back(entry);
    }
    // Exactly one, so a start sent twice for the same ride fails as surely as a missing one.
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["parameters"]["level_name"], "free_ride_Desert");
}

}  // namespace
