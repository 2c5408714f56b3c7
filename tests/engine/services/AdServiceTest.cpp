// The advertising stand-in: loads by fill and failure rate, answered on the main
// thread; full-screen adverts count down, and only a rewarded advert watched to
// the end pays.
#include <gtest/gtest.h>

#include <string>

#include "engine/services/AdService.h"
#include "engine/services/MainThreadDispatcher.h"

namespace {

using engine::AdKind;
using engine::AdLoadResult;
using engine::AdService;
using engine::AdServiceConfig;

// Drives AdService through the life of an advert: a load is answered from a worker, the answer
// waits in the MainThreadDispatcher queue, and the id it carries is then shown, ticked, closed or
// destroyed. The tests pass time to the countdown by hand with Tick, so a fifteen-second advert
// takes no real waiting. Handlers given to Show are read after another run of the queue. The
// settings built here are the common start: no load delay, a fifteen-second rewarded advert, and
// no closing by itself; tests change single fields from there.
AdServiceConfig Instant() {
    AdServiceConfig config;
    config.latencySeconds = 0.0;
    config.rewardedSeconds = 15.0f;
    config.autoClose = false;
    return config;
}

// The callback holds references to two locals, so it has to run before this function returns.
// Waiting for the worker and then running the queue brings that about. On a failed load the result
// comes back with its error text set.
AdLoadResult LoadNow(AdService& service, AdKind kind, const std::string& unit = "unit") {
    AdLoadResult answer;
    bool answered = false;
    service.Load(kind, unit, [&](const AdLoadResult& result) {
        answer = result;
        answered = true;
    });
    // Without this wait the queue could still be empty when RunPending looks at it, and the answer
    // would arrive too late.
    service.WaitIdle();
    EXPECT_FALSE(answered);  // never on the worker: only once the main thread runs its queue
    engine::MainThreadDispatcher::RunPending();
    EXPECT_TRUE(answered);
    return answer;
}

TEST(AdService, LoadOutcomesFollowTheRatesAndTheUnit) {
    struct Case {
        const char* name;
        double fillRate;
        double failureRate;
        const char* unit;
        const char* error;
    };
    // Rates of exactly 0 and 1 take chance out of the outcome. The third row has both rates at 1
    // and expects the network error, so a failure wins over a fill. The last row would fill by its
    // rates, yet the empty unit stops it.
    const Case cases[] = {{"filled", 1.0, 0.0, "unit", ""},
                          {"no fill", 0.0, 0.0, "unit", "no fill"},
                          {"network", 1.0, 1.0, "unit", "network error"},
                          {"no unit", 1.0, 0.0, "", "no advert unit set"}};
    for (const Case& c : cases) {
        AdServiceConfig config = Instant();
        config.fillRate = c.fillRate;
        config.failureRate = c.failureRate;
        AdService service(config);
        const AdLoadResult result = LoadNow(service, AdKind::Rewarded, c.unit);
        EXPECT_EQ(result.error, c.error) << c.name;
        // An advert id of 0 stands for no advert: the id is non-zero exactly when the error text
        // is empty.
        EXPECT_EQ(result.advert != 0, std::string(c.error).empty()) << c.name;
        EXPECT_EQ(service.CanShow(result.advert), std::string(c.error).empty()) << c.name;
    }
}

TEST(AdService, FirstLoadsFailThenFill) {
    AdServiceConfig config = Instant();
    // The first two loads answer "no fill" and the third succeeds. Failed loads count too, which
    // is why LoadCount ends at 3 and not 1.
    config.failFirstLoads = 2;
    AdService service(config);
    EXPECT_EQ(LoadNow(service, AdKind::Interstitial).error, "no fill");
    EXPECT_EQ(LoadNow(service, AdKind::Interstitial).error, "no fill");
    EXPECT_EQ(LoadNow(service, AdKind::Interstitial).error, "");
    EXPECT_EQ(service.LoadCount(AdKind::Interstitial), 3);
}

// Counts what the show handlers report. The handlers capture this record's address, so it must
// stay in place, neither moved nor destroyed, until the queue that calls them has run.
struct ShowRecord {
    int rewards = 0;
    int closes = 0;
    std::string failedToShow;

    engine::AdShowHandlers Handlers() {
        return {[this] { ++rewards; }, [this] { ++closes; },
                [this](const std::string& error) { failedToShow = error; }};
    }
};

TEST(AdService, RewardedAdvertPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* name;
        float watchedSeconds;
        int rewards;
    };
    // The rows close in on the fifteen seconds set in Instant: 14.9 pays nothing, 15.0 pays once,
    // and 30.0 still pays once, not a second time.
    const Case cases[] = {{"closed at once", 0.0f, 0},
                          {"closed a moment early", 14.9f, 0},
                          {"watched to the end", 15.0f, 1},
                          {"left open longer", 30.0f, 1}};
    for (const Case& c : cases) {
        AdService service(Instant());
        const AdLoadResult loaded = LoadNow(service, AdKind::Rewarded);
        ShowRecord record;
        service.Show(loaded.advert, record.Handlers());
        ASSERT_TRUE(service.Showing().has_value()) << c.name;
        EXPECT_FALSE(service.CanShow(loaded.advert)) << c.name;  // an advert shows once
        // Watches in steps of 0.05 seconds: no tick for 0.0, 298 for 14.9, 300 for 15.0. The slack
        // of 0.001 is far smaller than a step; it lets the last step through when the float sum
        // has drifted slightly above the target.
        for (float t = 0.0f; t + 0.05f <= c.watchedSeconds + 1e-3f; t += 0.05f) {
            service.Tick(0.05f);
        }
        service.Close();
        engine::MainThreadDispatcher::RunPending();
        EXPECT_EQ(record.rewards, c.rewards) << c.name;
        EXPECT_EQ(record.closes, 1) << c.name;
        EXPECT_FALSE(service.Showing().has_value()) << c.name;
    }
}

TEST(AdService, HeadlessAutoCloseEndsAnAdvertWithItsCountdown) {
    AdServiceConfig config = Instant();
    config.autoClose = true;
    config.interstitialSeconds = 5.0f;
    AdService service(config);
    const AdLoadResult loaded = LoadNow(service, AdKind::Interstitial);
    ShowRecord record;
    service.Show(loaded.advert, record.Handlers());
    // After 4.9 of 5 seconds the advert is still up; the next 0.1 finishes the countdown and
    // closes it with no call to Close.
    service.Tick(4.9f);
    EXPECT_TRUE(service.Showing().has_value());
    service.Tick(0.1f);
    EXPECT_FALSE(service.Showing().has_value());
    engine::MainThreadDispatcher::RunPending();
    EXPECT_EQ(record.closes, 1);
    EXPECT_EQ(record.rewards, 0);  // an interstitial pays nothing
}

TEST(AdService, ShowingAnAdvertThatIsNotReadyReportsAFailureToShow) {
    AdService service(Instant());
    const AdLoadResult loaded = LoadNow(service, AdKind::Rewarded);
    ShowRecord first;
    service.Show(loaded.advert, first.Handlers());
    // With the first advert closed, the second Show is refused because its advert is used up, not
    // because another one fills the screen.
    service.Close();
    ShowRecord again;
    service.Show(loaded.advert, again.Handlers());  // already shown
    ShowRecord unknown;
    service.Show(999, unknown.Handlers());
    engine::MainThreadDispatcher::RunPending();
    EXPECT_EQ(again.failedToShow, "advert not ready");
    EXPECT_EQ(unknown.failedToShow, "advert not ready");
    EXPECT_FALSE(service.Showing().has_value());
}

TEST(AdService, LoadedBannerKeepsItsSizeAndIsShownOnlyWhenAsked) {
    AdService service(Instant());
    AdLoadResult loaded;
    // LoadNow passes no width or position, so the banner load is written out here with the same
    // wait and queue run.
    service.Load(
        AdKind::Banner, "banner", [&](const AdLoadResult& result) { loaded = result; }, 320,
        engine::BannerPosition::BottomLeft);
    service.WaitIdle();
    engine::MainThreadDispatcher::RunPending();
    // A fatal check, because the lines below dereference the optional, which is undefined when it
    // is empty.
    ASSERT_TRUE(service.Banner().has_value());
    EXPECT_EQ(service.Banner()->widthDp, 320);
    EXPECT_EQ(service.Banner()->position, engine::BannerPosition::BottomLeft);
    EXPECT_FALSE(service.Banner()->visible);
    EXPECT_FALSE(service.CanShow(loaded.advert));  // a banner is not a full-screen advert
    service.SetBannerVisible(loaded.advert, true);
    EXPECT_TRUE(service.Banner()->visible);
    service.Destroy(loaded.advert);
    EXPECT_FALSE(service.Banner().has_value());
}

}  // namespace
