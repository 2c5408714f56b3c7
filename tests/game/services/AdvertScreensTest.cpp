// The advertising's screens against the stand-in service: the consent form as a dialog that
// the player answers, the full-screen advert while it shows, closed early without a reward,
// and the banner at its adaptive width.
#include <gtest/gtest.h>

#include <string>

#include "content/screens/AdvertScreens.h"
#include "engine/core/Process.h"
#include "engine/core/Time.h"
#include "engine/services/AdService.h"
#include "engine/services/ConsentService.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/AdManager.h"
#include "game/services/AdvertScreens.h"
#include "tests/game/services/ServicesFixture.h"

namespace {

using engine::ConsentStatus;

class AdvertScreensFixture : public testsupport::ServicesFixture {};

TEST_F(AdvertScreensFixture, ConsentFormWaitsForThePlayersAnswer) {
    struct Case {
        bool accept;
        ConsentStatus status;
        bool initialized;
    };
    for (const Case c :
         {Case{true, ConsentStatus::Given, true}, Case{false, ConsentStatus::Refused, false}}) {
        engine::Process::Reset();
        SetUp();
        game::AdvertScreens& screens = content::BuildAdvertScreens();
        Make<game::AdManager>("AdManager").Initialize();
        StepSeconds(1.0f);
        ASSERT_TRUE(screens.IsConsentDialogOpen());
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);  // the game waits beneath the form
        StepSeconds(2.0f);                           // nothing happens until the player answers
        EXPECT_FALSE(game::AdManager::IsInitialized());
        c.accept ? screens.AcceptConsent() : screens.RefuseConsent();
        StepSeconds(1.0f);
        EXPECT_FALSE(screens.IsConsentDialogOpen());
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_EQ(engine::ConsentService::Current().Status(), c.status);
        EXPECT_EQ(game::AdManager::IsInitialized(), c.initialized);
    }
}

TEST_F(AdvertScreensFixture, RewardedAdvertShowsItsCountdownAndPaysNothingWhenClosedEarly) {
    engine::AdServiceConfig ads;
    ads.autoClose = false;
    ConfigureAds(ads);
    engine::ConsentConfig consent;
    consent.answer = ConsentStatus::NotRequired;
    ConfigureConsent(consent);
    game::AdvertScreens& screens = content::BuildAdvertScreens();
    Make<game::AdManager>("AdManager").Initialize();
    StepSeconds(4.0f);
    ASSERT_TRUE(game::AdManager::IsRewardedAdReady());
    int rewards = 0;
    game::AdManager::DisplayRewardedAd([&] { ++rewards; });
    StepSeconds(1.0f);
    ASSERT_TRUE(screens.IsOverlayShown());
    // Counting down from the configured 15 s.
    const int shownSeconds = std::stoi(screens.countdownLabel->text);
    EXPECT_GE(shownSeconds, 13);
    EXPECT_LE(shownSeconds, 15);
    screens.CloseAdvert();
    StepSeconds(0.5f);
    EXPECT_FALSE(screens.IsOverlayShown());
    EXPECT_EQ(rewards, 0);

    // The next one, watched to the end, pays.
    StepSeconds(4.0f);
    ASSERT_TRUE(game::AdManager::IsRewardedAdReady());
    game::AdManager::DisplayRewardedAd([&] { ++rewards; });
    StepSeconds(16.0f);
    EXPECT_TRUE(screens.IsOverlayShown());  // waits for the player's close
    screens.CloseAdvert();
    StepSeconds(0.5f);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdvertScreensFixture, BannerShowsAtTheBottomOnlyWhileWanted) {
    engine::ConsentConfig consent;
    consent.answer = ConsentStatus::NotRequired;
    ConfigureConsent(consent);
    game::AdvertScreens& screens = content::BuildAdvertScreens();
    Make<game::AdManager>("AdManager").Initialize();
    StepSeconds(2.0f);
    EXPECT_FALSE(screens.IsBannerShown());
    game::AdManager::ShowBanner();
    StepSeconds(3.0f);
    ASSERT_TRUE(screens.IsBannerShown());
    EXPECT_GT(screens.banner->sizeDelta.x, 0.0f);
    EXPECT_FLOAT_EQ(screens.banner->anchorMin.y, 0.0f);
    game::AdManager::HideBanner();
    StepSeconds(0.5f);
    EXPECT_FALSE(screens.IsBannerShown());
}

}  // namespace
