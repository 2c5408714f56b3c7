// The advertising's screens against the stand-in service: the consent form as a dialog that
// the player answers, the full-screen advert while it shows, closed early without a reward,
// and the banner at its adaptive width.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/catalogue/LanguageTables.h"
#include "content/screens/UiKit.h"

#include "content/screens/AdvertScreens.h"
#include "engine/core/Process.h"
#include "engine/core/Time.h"
#include "engine/services/AdService.h"
#include "engine/services/ConsentService.h"
#include "engine/services/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/services/AdManager.h"
#include "game/services/AdvertScreens.h"
#include "tests/game/services/ServicesFixture.h"

namespace {

using engine::ConsentStatus;

// Adds nothing to the shared services fixture, only a suite name. Where a test configures the
// advert or consent service, it does so before it builds the screens and initializes the
// AdManager, and then moves time on with StepSeconds before it looks at the outcome.
class AdvertScreensFixture : public testsupport::ServicesFixture {};

// Runs the same launch twice, once for each answer, and checks that only acceptance lets the
// AdManager finish initializing.
TEST_F(AdvertScreensFixture, ConsentFormWaitsForThePlayersAnswer) {
    struct Case {
        bool accept;
        ConsentStatus status;
        bool initialized;
    };
    for (const Case c :
         {Case{true, ConsentStatus::Given, true}, Case{false, ConsentStatus::Refused, false}}) {
        // GoogleTest has already called SetUp once before the body, so each pass resets the
        // process and calls it again by hand. Otherwise the second launch could start with the
        // first one's answer and manager in place.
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
    // Leaves the advert up until CloseAdvert is called. The second half needs this, because it
    // expects the overlay to be there still after the countdown has run out.
    ads.autoClose = false;
    ConfigureAds(ads);
    engine::ConsentConfig consent;
    // With no consent required, initialization goes on without a form that this test would have to
    // answer.
    consent.answer = ConsentStatus::NotRequired;
    ConfigureConsent(consent);
    game::AdvertScreens& screens = content::BuildAdvertScreens();
    Make<game::AdManager>("AdManager").Initialize();
    StepSeconds(4.0f);
    ASSERT_TRUE(game::AdManager::IsRewardedAdReady());
    int rewards = 0;
    // The callback counts instead of setting a flag, so a reward paid twice would show as well as
    // one paid wrongly.
    game::AdManager::DisplayRewardedAd([&] { ++rewards; });
    StepSeconds(1.0f);
    ASSERT_TRUE(screens.IsOverlayShown());
    // Counting down from the configured 15 s.
    const int shownSeconds = std::stoi(screens.countdownLabel->text);
    // About one second has passed since the request, so 14 is the likely reading. The bounds of 13
    // and 15 leave room for rounding and for a slightly late start.
    EXPECT_GE(shownSeconds, 13);
    EXPECT_LE(shownSeconds, 15);
    screens.CloseAdvert();
    StepSeconds(0.5f);
    EXPECT_FALSE(screens.IsOverlayShown());
    EXPECT_EQ(rewards, 0);

    // The next one, watched to the end, pays.
    StepSeconds(4.0f);
    // The test asks for no new load itself: a second advert has to have become ready after the
    // first was closed.
    ASSERT_TRUE(game::AdManager::IsRewardedAdReady());
    game::AdManager::DisplayRewardedAd([&] { ++rewards; });
    // Sixteen seconds outlast the 15 s countdown, so the close that follows counts as watched to
    // the end.
    StepSeconds(16.0f);
    EXPECT_TRUE(screens.IsOverlayShown());  // waits for the player's close
    screens.CloseAdvert();
    StepSeconds(0.5f);
    // Both callbacks share the counter, so exactly 1 also shows that the advert closed early has
    // not paid belatedly.
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdvertScreensFixture, BannerShowsAtTheBottomOnlyWhileWanted) {
    engine::ConsentConfig consent;
    consent.answer = ConsentStatus::NotRequired;
    ConfigureConsent(consent);
    game::AdvertScreens& screens = content::BuildAdvertScreens();
    Make<game::AdManager>("AdManager").Initialize();
    StepSeconds(2.0f);
    // Initialization alone must not bring up the banner; it appears only after ShowBanner.
    EXPECT_FALSE(screens.IsBannerShown());
    game::AdManager::ShowBanner();
    StepSeconds(3.0f);
    ASSERT_TRUE(screens.IsBannerShown());
    EXPECT_GT(screens.banner->sizeDelta.x, 0.0f);
    // An anchor of 0 in y ties the banner's lower edge to the bottom of its parent.
    EXPECT_FLOAT_EQ(screens.banner->anchorMin.y, 0.0f);
    game::AdManager::HideBanner();
    StepSeconds(0.5f);
    EXPECT_FALSE(screens.IsBannerShown());
}

// Whether the drawn letters of `label` lie inside the shape it sits on: its parent's rectangle,
// or the circle a round picture draws within it.
bool FitsItsShape(engine::Text& label) {
    const auto* shape = label.gameObject().Parent()->GetComponent<engine::RectTransform>();
    // Letter rectangles are in the label's own space. Going through the canvas and back by the
    // inverse of the shape's matrix brings them into the parent's space, so that any offset, scale
    // or rotation between the two is taken into account.
    const glm::mat3 letterToCanvas = label.rectTransform().LocalToCanvas();
    const glm::mat3 canvasToShape = glm::inverse(shape->LocalToCanvas());
    const engine::UiRect bounds = shape->Rect();
    const auto* picture = shape->gameObject().GetComponent<engine::Image>();
    // Only the circle sprite makes a shape round. A parent with no image, or with another sprite,
    // is measured by its rectangle.
    const bool round = picture != nullptr && picture->sprite != nullptr &&
                       picture->sprite == engine::Sprites::Get(content::ui::CircleSprite);
    // Testing the four corners is enough, since a rectangle or circle that holds all the corners
    // of a letter holds the whole letter. A label without letters passes.
    for (const engine::Text::Letter& letter : label.Letters()) {
        for (const glm::vec2 corner :
             {letter.rect.Min(), letter.rect.Max(), glm::vec2(letter.rect.x, letter.rect.Max().y),
              glm::vec2(letter.rect.Max().x, letter.rect.y)}) {
            const glm::vec2 p(canvasToShape * letterToCanvas * glm::vec3(corner, 1.0f));
            // The radius is half the width, so a round picture is taken to be as high as it is
            // wide. With a width of 100, a corner 40 right and 40 up of the centre lies about 56.6
            // away and fails, though the square around the circle would hold it.
            if (round ? glm::length(p - bounds.Center()) > bounds.width * 0.5f
                      : !bounds.Contains(p)) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(AdvertScreensFixture, OnlyARewardedAdvertSpeaksOfARewardAndEveryLabelFitsItsShape) {
    const auto tables = content::LoadLanguageTables();
    ASSERT_TRUE(tables) << tables.Error();
    engine::AdServiceConfig ads;
    ads.autoClose = false;
    ConfigureAds(ads);
    engine::ConsentConfig consent;
    consent.answer = ConsentStatus::NotRequired;
    ConfigureConsent(consent);
    game::AdvertScreens& screens = content::BuildAdvertScreens();
    Make<game::AdManager>("AdManager").Initialize();
    StepSeconds(1.0f);
    const std::string rewardWords = engine::Localization::Get("ad_reward_earned");

    // Every shown label under the overlay fits its shape; true when one reads of a reward.
    const auto check = [&](const std::string& when) {
        std::vector<engine::Text*> labels;
        screens.overlay->GetComponentsInChildren(labels);
        bool speaksOfReward = false;
        for (engine::Text* label : labels) {
            // Hidden and empty labels are passed over, so the result speaks only of what the
            // player can read at that moment.
            if (!label->gameObject().ActiveInHierarchy() || label->text.empty()) {
                continue;
            }
            EXPECT_TRUE(FitsItsShape(*label)) << when << ": \"" << label->text << "\"";
            // The whole text has to equal the reward phrase; a longer sentence containing it would
            // not count.
            speaksOfReward = speaksOfReward || label->text == rewardWords;
        }
        return speaksOfReward;
    };
    // Loads and shows through the service directly, not through the AdManager, so both kinds go
    // through identical steps and differ only in the kind asked for.
    for (const engine::AdKind kind : {engine::AdKind::Interstitial, engine::AdKind::Rewarded}) {
        const bool rewarded = kind == engine::AdKind::Rewarded;
        const std::string name = rewarded ? "rewarded" : "interstitial";
        // Zero stands for no advert here: it stays if the load callback has not run, and the
        // assertion below then stops the test.
        engine::AdvertId advert = 0;
        engine::AdService::Current().Load(
            kind, "unit", [&](const engine::AdLoadResult& result) { advert = result.advert; });
        StepSeconds(0.5f);
        ASSERT_NE(advert, 0u) << name;
        engine::AdService::Current().Show(advert, {});
        // Counting down, then at its end.
        StepSeconds(0.5f);
        ASSERT_TRUE(screens.IsOverlayShown()) << name;
        EXPECT_TRUE(screens.countdown->ActiveInHierarchy()) << name;
        EXPECT_FALSE(check(name + " counting down"));
        StepSeconds(16.0f);
        ASSERT_TRUE(screens.IsOverlayShown()) << name;
        // At the end the reward phrase must be there for the rewarded kind and absent for the
        // interstitial, so the expected value is the kind itself.
        EXPECT_EQ(check(name + " at its end"), rewarded) << name;
        EXPECT_FALSE(screens.countdown->ActiveInHierarchy()) << name;
        screens.CloseAdvert();
        StepSeconds(0.5f);
        EXPECT_FALSE(screens.IsOverlayShown()) << name;
    }
}

}  // namespace
