// The game's advertising against the stand-in SDK: consent retries, load retries
// and their reset, the interstitial rules, rewards only for adverts watched to the
// end, and the banner.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/services/PlatformFacts.h"
#include "engine/storage/SaveDatabase.h"
#include "game/services/AdManager.h"
#include "game/services/CloudServicesManager.h"
#include "tests/game/data/ManualClock.h"
#include "tests/game/services/ServicesFixture.h"

namespace {

using engine::AdKind;
using engine::AdService;
using engine::ConsentService;
using game::AdManager;

// Real seconds between the moments a counter went up, measured frame by frame.
std::vector<double> Gaps(const std::vector<double>& times) {
    std::vector<double> gaps;
    for (std::size_t i = 1; i < times.size(); ++i)
        gaps.push_back(times[i] - times[i - 1]);
    return gaps;
}

// A hop to the main thread costs a frame or two on top of each wait.
constexpr double HopSeconds = 3.0 / 60.0;

class AdManagerFixture : public testsupport::ServicesFixture {
protected:
    // Steps `seconds` and returns the times at which `count()` rose.
    template <typename Count>
    std::vector<double> RecordRises(float seconds, Count count) {
        std::vector<double> times;
        // Not count(): a request made by Start() may or may not have reached its service
        // thread yet, so its rise would go missing on a busy machine. The fixture's services
        // are new, so every count starts at zero.
        int last = 0;
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int i = 0; i < frames; ++i) {
            Step();
            if (const int now = count(); now != last) {
                times.push_back(Now());
                last = now;
            }
        }
        return times;
    }

    AdManager& Start() {
        AdManager& manager = Make<AdManager>("AdManager");
        manager.Initialize();
        return manager;
    }
};

TEST_F(AdManagerFixture, ConsentRetriesWaitLongerEachTimeUpToAMinute) {
    engine::ConsentConfig consent;
    consent.failuresBeforeSuccess = -1;  // every consent request fails
    ConfigureConsent(consent);
    engine::LogCapture log;
    Start();
    const auto times =
        RecordRises(200.0f, [] { return ConsentService::Current().InfoUpdateCount(); });
    const double expected[] = {5, 10, 20, 40, 60, 60};
    const auto gaps = Gaps(times);
    ASSERT_GE(gaps.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_NEAR(gaps[i], expected[i], HopSeconds) << "retry " << i + 1;
    }
    EXPECT_FALSE(AdManager::IsInitialized());
    EXPECT_GE(log.Count(engine::LogLevel::Warning, "consent information unavailable"), 6u);
    EXPECT_EQ(AdService::Current().LoadCount(AdKind::Rewarded), 0);
}

TEST_F(AdManagerFixture, ConsentAnswersDecideWhetherTheSdkStarts) {
    struct Case {
        const char* name;
        engine::ConsentStatus answer;
        int failuresBeforeSuccess;
        bool initialized;
    };
    const Case cases[] = {
        {"given", engine::ConsentStatus::Given, 0, true},
        {"not required", engine::ConsentStatus::NotRequired, 0, true},
        {"given after two failures", engine::ConsentStatus::Given, 2, true},
        {"refused", engine::ConsentStatus::Refused, 0, false},
    };
    for (const Case& c : cases) {
        engine::Process::Reset();
        SetUp();
        engine::ConsentConfig consent;
        consent.answer = c.answer;
        consent.failuresBeforeSuccess = c.failuresBeforeSuccess;
        ConfigureConsent(consent);
        Start();
        StepSeconds(20.0f);
        EXPECT_EQ(AdManager::IsInitialized(), c.initialized) << c.name;
        EXPECT_EQ(AdManager::IsRewardedAdReady(), c.initialized) << c.name;
    }
}

TEST_F(AdManagerFixture, FailedLoadsWaitThreeSecondsMoreEachTimeAndASuccessResetsTheWait) {
    engine::AdServiceConfig ads;
    ads.failFirstLoads = 3;
    ConfigureAds(ads);
    Start();
    const auto times =
        RecordRises(40.0f, [] { return AdService::Current().LoadCount(AdKind::Interstitial); });
    ASSERT_EQ(times.size(), 4u);  // three failures, then a fill
    const auto gaps = Gaps(times);
    const double expected[] = {6, 9, 12};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_NEAR(gaps[i], expected[i], HopSeconds) << "after failure " << i + 1;
    }
    EXPECT_FLOAT_EQ(AdManager::InterstitialWaitBeforeRetry(), 3.0f);
    EXPECT_FLOAT_EQ(AdManager::RewardedWaitBeforeRetry(), 3.0f);
    EXPECT_TRUE(AdManager::IsRewardedAdReady());
}

TEST_F(AdManagerFixture, LoadWaitsStopGrowingAtAMinute) {
    engine::AdServiceConfig ads;
    ads.fillRate = 0.0;
    ConfigureAds(ads);
    Start();
    // 3 + 6 + ... + 60: twenty failures take 630 s; the wait stays at 60 s after that.
    StepSeconds(700.0f);
    EXPECT_FLOAT_EQ(AdManager::InterstitialWaitBeforeRetry(), 60.0f);
    EXPECT_FLOAT_EQ(AdManager::RewardedWaitBeforeRetry(), 60.0f);
}

TEST_F(AdManagerFixture, RewardComesOnlyForAnAdvertWatchedToTheEnd) {
    struct Case {
        const char* name;
        float closeAfterSeconds;  // < 0: left to its countdown (headless auto-close)
        int rewards;
    };
    const Case cases[] = {{"closed early", 4.0f, 0}, {"watched to the end", -1.0f, 1}};
    for (const Case& c : cases) {
        engine::Process::Reset();
        SetUp();
        Start();
        StepSeconds(4.0f);
        ASSERT_TRUE(AdManager::IsRewardedAdReady()) << c.name;
        const int loadsBefore = AdService::Current().LoadCount(AdKind::Rewarded);
        int rewards = 0;
        AdManager::DisplayRewardedAd([&] { ++rewards; });
        EXPECT_FALSE(AdManager::IsRewardedAdReady()) << c.name;  // on screen now
        if (c.closeAfterSeconds >= 0.0f) {
            StepSeconds(c.closeAfterSeconds);
            AdService::Current().Close();
        }
        StepSeconds(20.0f);
        EXPECT_EQ(rewards, c.rewards) << c.name;
        EXPECT_NE(AdManager::LastFullScreenDisplayedAt(), 0) << c.name;
        // The next rewarded advert loads 3 s after the close.
        EXPECT_EQ(AdService::Current().LoadCount(AdKind::Rewarded), loadsBefore + 1) << c.name;
        EXPECT_TRUE(AdManager::IsRewardedAdReady()) << c.name;
    }
}

TEST_F(AdManagerFixture, NothingReadyMeansNoRewardAndNoAdvert) {
    int rewards = 0;
    AdManager::DisplayRewardedAd([&] { ++rewards; });  // before the SDK started
    Start();
    AdManager::DisplayRewardedAd([&] { ++rewards; });  // before the first load
    StepSeconds(20.0f);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(AdService::Current().Showing().has_value());
}

// [Section] Interstitial rules

class InterstitialRules : public AdManagerFixture {
protected:
    static constexpr std::int64_t Day = 86400;

    // Remote settings from a file, the cloud services started, install time `installedAgo`
    // seconds before the clock's now, and the adverts loaded.
    void StartWith(const char* remoteJson, std::int64_t installedAgo) {
        std::ofstream(dir / "remote_config.json") << remoteJson;
        auto& cloud = Make<game::CloudServicesManager>("CloudServicesManager");
        cloud.InitializeApp();
        Step(2);
        game::CloudServicesManager::InitializeRemoteConfig();
        Step(5);
        ASSERT_TRUE(game::CloudServicesManager::IsReady());
        ASSERT_TRUE(engine::Prefs::Obscured().SetInt(
            "installTimestampv2", static_cast<std::int32_t>(Start0 - installedAgo)));
        Start();
        StepSeconds(4.0f);
        ASSERT_TRUE(AdService::Current().CanShow(1) || AdService::Current().CanShow(2));
    }

    bool TryInterstitial() {
        AdManager::DisplayInterstitialAd();
        const bool shown = AdService::Current().Showing().has_value() &&
                           AdService::Current().Showing()->kind == AdKind::Interstitial;
        if (shown)
            AdService::Current().Close();
        Step(2);
        return shown;
    }

    static constexpr std::int64_t Start0 = 1798000000;  // 2026-12-23 UTC
    testsupport::ManualClock clock{engine::DateTime::FromSecondsSinceEpoch(Start0), 0};
};

TEST_F(InterstitialRules, NoneDuringTheDelayAfterInstallation) {
    StartWith(R"({"interstitial_delay": 86400})", 0);
    EXPECT_FALSE(TryInterstitial());
    clock.AdvanceSeconds(Day - 1);
    EXPECT_FALSE(TryInterstitial());
    clock.AdvanceSeconds(1);
    EXPECT_TRUE(TryInterstitial());
}

TEST_F(InterstitialRules, NoneWithinTheIntervalAfterAFullScreenAdvertClosed) {
    StartWith(R"({"interstitial_interval": 90})", Day);
    AdManager::DisplayRewardedAd([] {});
    AdService::Current().Close();
    Step(2);
    const std::int32_t closedAt = AdManager::LastFullScreenDisplayedAt();
    EXPECT_NE(closedAt, 0);
    clock.AdvanceSeconds(89);
    EXPECT_FALSE(TryInterstitial());
    clock.AdvanceSeconds(1);
    EXPECT_TRUE(TryInterstitial());
    // Its own close starts the interval again.
    StepSeconds(4.0f);
    EXPECT_FALSE(TryInterstitial());
}

TEST_F(InterstitialRules, TheFirstOfALaunchIsLimitedOnlyByTheDelay) {
    StartWith(R"({})", 0);  // delay 0, interval 60
    EXPECT_TRUE(TryInterstitial());
}

// [Section] Banner

TEST(BannerLayout, WidthAndAnchorFollowTheSafeArea) {
    struct Case {
        const char* name;
        float screenPx, dpi, safeLeft, safeRight;
        int widthDp;
        engine::BannerPosition position;
    };
    using P = engine::BannerPosition;
    const Case cases[] = {
        {"no insets at 160 dpi", 1280, 160, 0, 1280, 1280, P::Bottom},
        {"40 px left inset", 1280, 320, 40, 1280, 600, P::BottomLeft},  // (1280 - 80) / 2
        {"right inset larger", 1280, 320, 10, 1240, 600, P::BottomRight},
        {"no usable dpi", 1280, 0, 40, 1280, 777, P::Bottom},
        {"infinite dpi", 1280, std::numeric_limits<float>::infinity(), 0, 1280, 777, P::Bottom},
        {"insets eat the screen", 100, 160, 60, 100, 777, P::BottomLeft},
    };
    for (const Case& c : cases) {
        const auto layout =
            AdManager::ComputeBannerLayout(c.screenPx, c.dpi, c.safeLeft, c.safeRight, 777);
        EXPECT_EQ(layout.widthDp, c.widthDp) << c.name;
        EXPECT_EQ(layout.position, c.position) << c.name;
    }
}

TEST_F(AdManagerFixture, BannerIsMadeOnlyAfterTheSdkStarts) {
    AdManager::ShowBanner();  // the pause screen before the SDK started
    Step(2);
    EXPECT_FALSE(AdService::Current().Banner().has_value());
    AdManager::HideBanner();
    Start();
    StepSeconds(1.0f);
    EXPECT_FALSE(AdService::Current().Banner().has_value());
    AdManager::ShowBanner();
    Step(3);
    ASSERT_TRUE(AdService::Current().Banner().has_value());
    EXPECT_TRUE(AdService::Current().Banner()->visible);
    AdManager::HideBanner();
    EXPECT_FALSE(AdService::Current().Banner()->visible);
    AdManager::ShowBanner();
    EXPECT_TRUE(AdService::Current().Banner()->visible);
    EXPECT_EQ(AdService::Current().LoadCount(AdKind::Banner), 1);
}

TEST_F(AdManagerFixture, FailedBannerIsForgottenUntilNextWanted) {
    engine::AdServiceConfig ads;
    ads.fillRate = 0.0;
    ConfigureAds(ads);
    Start();
    StepSeconds(1.0f);
    AdManager::ShowBanner();
    AdManager::ShowBanner();  // while the first is loading: no second banner
    StepSeconds(10.0f);       // no automatic retry
    EXPECT_EQ(AdService::Current().LoadCount(AdKind::Banner), 1);
    AdManager::ShowBanner();
    Step(3);
    EXPECT_EQ(AdService::Current().LoadCount(AdKind::Banner), 2);
}

}  // namespace
