// With an advert network that never fills, a ride goes on as usual and no
// rewarded offer ever has an advert to show.
#include <gtest/gtest.h>

#include "engine/services/AdService.h"
#include "game/run/GameController.h"
#include "game/services/AdManager.h"
#include "tests/game/services/ServicesFixture.h"
#include "tests/support/RideFixture.h"

namespace {

using game::AdManager;

class NoAdvertsRide : public testsupport::ServicesFixture {};

TEST_F(NoAdvertsRide, EveryLoadFailsAndTheGameKeepsRunning) {
    engine::AdServiceConfig ads;
    ads.failureRate = 1.0;
    ConfigureAds(ads);
    testsupport::RideOptions options;
    options.traffic = false;
    testsupport::RideFixture ride(options);
    Make<AdManager>("AdManager").Initialize();
    ride.StepUntilInGame();
    int rewards = 0;
    bool everReady = false;
    for (int second = 0; second < 120; ++second) {
        ride.StepSeconds(1.0f);
        everReady = everReady || AdManager::IsRewardedAdReady();
        // What each rewarded button does when pressed: the second chance, doubled
        // coins, watch-and-earn, free offers, the advert case.
        AdManager::DisplayRewardedAd([&] { ++rewards; });
        AdManager::DisplayInterstitialAd();
        EXPECT_FALSE(engine::AdService::Current().Showing().has_value());
    }
    EXPECT_FALSE(everReady);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(game::GameController::Status, game::GameStatus::InGame);
    EXPECT_GT(engine::AdService::Current().LoadCount(engine::AdKind::Rewarded), 3);
}

}  // namespace
