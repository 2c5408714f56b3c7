// A ride with the window's adverts: the consent form and a full-screen advert hold the ride's
// clock and its start countdown beneath them, whatever sets the time scale meanwhile, and the
// ride goes on once the player has answered or closed the advert.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/ScopedPollHook.h"
#include "engine/services/AdService.h"
#include "engine/services/ConsentService.h"
#include "engine/storage/SaveDatabase.h"
#include "game/hud/ExtraLifeUIController.h"
#include "game/hud/InGameController.h"
#include "game/hud/PauseController.h"
#include "game/run/GameController.h"
#include "game/services/AdManager.h"
#include "game/services/AdvertScreens.h"
#include "game/vehicle/CarController.h"
#include "tests/game/services/ServicesFixture.h"
#include "tests/support/RideFixture.h"

namespace {

using game::GameController;
using game::GameStatus;

class ModalAdvertsRide : public testsupport::ServicesFixture {
protected:
    // A windowed ride's world: the advert screens and the advertising started with the ride.
    static testsupport::RideOptions WithAdverts() {
        testsupport::RideOptions options;
        options.adverts = true;
        return options;
    }
    // Adverts that always fill, closed by the player (the ride world's stand-in, made certain).
    static void ReliableAdverts() {
        engine::AdServiceConfig ads;
        ads.autoClose = false;
        ConfigureAds(ads);
    }
    static game::AdvertScreens& Screens() {
        auto* screens = engine::SceneManager::FindComponent<game::AdvertScreens>(true);
        if (screens == nullptr) {
            throw std::runtime_error("the ride has no advert screens");
        }
        return *screens;
    }
    template <typename Done>
    static bool StepUntil(Done done, float seconds) {
        for (int i = 0; i < testsupport::RideFixture::FramesFor(seconds) && !done(); ++i) {
            Step();
        }
        return done();
    }
};

TEST_F(ModalAdvertsRide, ConsentFormHoldsTheRideAndItsCountdownUntilAnswered) {
    // The consent service answers a quarter second late, as a phone's does.
    engine::ConsentConfig consent;
    consent.latencySeconds = 0.25;
    engine::ConsentService::Configure(consent);
    testsupport::RideFixture ride(WithAdverts());
    ReliableAdverts();
    // Nothing moves from the ride's first frame on (which makes the bike at the start line):
    // not while the service is asked, nor under the form.
    Step();
    const float gameTime = engine::Time::time();
    const float bikeZ = ride.Bike()->transform().Position().z;
    EXPECT_EQ(gameTime, 0.0f);
    EXPECT_EQ(bikeZ, 0.0f);
    ASSERT_TRUE(StepUntil([] { return Screens().IsConsentDialogOpen(); }, 2.0f));
    EXPECT_EQ(engine::Time::time(), gameTime);
    EXPECT_EQ(ride.Bike()->transform().Position().z, bikeZ);
    const game::InGameController& hud = *game::InGameController::Instance();
    const std::string countdown(hud.TimerText());
    ASSERT_EQ(GameController::Status, GameStatus::Starting);
    ASSERT_EQ(countdown, "3");

    // Five seconds under the form, with the time scale set as the countdown's end and the
    // dialogs set it.
    for (const float scale : {1.0f, 0.0f, 1.0f}) {
        engine::Time::SetTimeScale(scale);
        ride.StepSeconds(5.0f / 3.0f);
    }
    EXPECT_TRUE(Screens().IsConsentDialogOpen());
    EXPECT_EQ(engine::Time::time(), gameTime);
    EXPECT_EQ(hud.TimerText(), countdown);
    EXPECT_EQ(GameController::Status, GameStatus::Starting);
    EXPECT_EQ(ride.Bike()->transform().Position().z, bikeZ);

    Screens().AcceptConsent();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);  // the scale set last
    ASSERT_TRUE(StepUntil([] { return GameController::Status == GameStatus::InGame; }, 5.0f));
    ride.StepSeconds(1.0f);
    EXPECT_GT(engine::Time::time(), gameTime + 1.0f);
    EXPECT_GT(ride.Bike()->transform().Position().z, bikeZ);
    EXPECT_EQ(engine::ConsentService::Current().Status(), engine::ConsentStatus::Given);
}

TEST_F(ModalAdvertsRide, ASilentConsentServiceHoldsTheFirstRideOnlyForAWhile) {
    engine::ConsentConfig consent;
    consent.latencySeconds = 1000.0;
    engine::ConsentService::Configure(consent);
    testsupport::RideFixture ride(WithAdverts());
    // Frames without waiting for the service, which owes its answer for long.
    ride.StepSeconds(static_cast<float>(game::AdvertScreens::AnswerWaitSeconds) - 0.5f);
    EXPECT_EQ(engine::Time::time(), 0.0f);
    for (int i = 0; i < 600 && GameController::Status != GameStatus::InGame; ++i) {
        ride.Step();
    }
    EXPECT_EQ(GameController::Status, GameStatus::InGame);
    EXPECT_FALSE(Screens().IsConsentDialogOpen());
}

TEST_F(ModalAdvertsRide, AnAnsweredInstallationRidesAtOnce) {
    // An earlier launch refused (the answer the form keeps in the plain store).
    ASSERT_TRUE(engine::Prefs::Plain().SetInt("adConsentAnswer", 2));
    testsupport::RideFixture ride(WithAdverts());
    Step(2);
    EXPECT_GT(engine::Time::time(), 0.0f);
    EXPECT_FALSE(engine::Time::IsClockHeld());
    ASSERT_TRUE(StepUntil([] { return GameController::Status == GameStatus::InGame; }, 5.0f));
    EXPECT_FALSE(Screens().IsConsentDialogOpen());
    EXPECT_EQ(engine::ConsentService::Current().Status(), engine::ConsentStatus::Refused);
}

TEST_F(ModalAdvertsRide, SecondChanceOfferWaitsForTheAdvertItAskedFor) {
    engine::ConsentConfig consent;
    consent.answer = engine::ConsentStatus::NotRequired;
    ConfigureConsent(consent);
    testsupport::RideFixture ride(WithAdverts());
    ReliableAdverts();
    ASSERT_TRUE(StepUntil([] { return GameController::Status == GameStatus::InGame; }, 10.0f));
    ASSERT_TRUE(StepUntil([] { return game::AdManager::IsRewardedAdReady(); }, 10.0f));

    ride.Game().PlayerMadeCrash(game::CollisionType::Front);
    game::ExtraLifeUIController& offer = *game::ExtraLifeUIController::Instance();
    ASSERT_TRUE(offer.IsOpen());
    offer.ButtonContinueWithAdClicked();
    ASSERT_TRUE(StepUntil([] { return Screens().IsOverlayShown(); }, 1.0f));
    // The 6 s offer would have run out twice over beneath the advert.
    ride.StepSeconds(12.0f);
    EXPECT_TRUE(offer.IsOpen());
    EXPECT_NE(GameController::Status, GameStatus::GameOver);

    // Watched to the end and closed: the reward continues the run.
    ASSERT_TRUE(StepUntil(
        [] {
            const auto& shown = engine::AdService::Current().Showing();
            return shown && shown->secondsLeft <= 0.0f;
        },
        10.0f));
    Screens().CloseAdvert();
    ASSERT_TRUE(StepUntil([&] { return !offer.IsOpen(); }, 1.0f));
    ride.StepSeconds(2.0f);
    EXPECT_EQ(GameController::Status, GameStatus::InGame);
    EXPECT_EQ(ride.Bike()->carStatus, game::CarStatus::Normal);
}

TEST_F(ModalAdvertsRide, TheBackKeyStopsAtTheFormAndClosesTheAdvertNotTheOfferBeneath) {
    engine::ScopedPollHook keys({});  // key edges roll each frame, as the window's do
    const auto escape = [] {
        engine::Input::SetKey(engine::KeyCode::Escape, true);
        Step();
        engine::Input::SetKey(engine::KeyCode::Escape, false);
        Step();
    };
    engine::ConsentConfig consent;
    consent.latencySeconds = 0.0;
    engine::ConsentService::Configure(consent);
    testsupport::RideFixture ride(WithAdverts());
    ReliableAdverts();
    ASSERT_TRUE(StepUntil([] { return Screens().IsConsentDialogOpen(); }, 2.0f));
    // The form waits for its answer: the key neither answers it nor pauses the ride beneath.
    escape();
    EXPECT_TRUE(Screens().IsConsentDialogOpen());
    EXPECT_FALSE(game::PauseController::IsOpen);
    Screens().AcceptConsent();
    ASSERT_TRUE(StepUntil([] { return GameController::Status == GameStatus::InGame; }, 10.0f));
    ASSERT_TRUE(StepUntil([] { return game::AdManager::IsRewardedAdReady(); }, 10.0f));

    ride.Game().PlayerMadeCrash(game::CollisionType::Front);
    game::ExtraLifeUIController& offer = *game::ExtraLifeUIController::Instance();
    offer.ButtonContinueWithAdClicked();
    ASSERT_TRUE(StepUntil([] { return Screens().IsOverlayShown(); }, 1.0f));
    escape();
    EXPECT_FALSE(Screens().IsOverlayShown());
    EXPECT_TRUE(offer.IsOpen());
    EXPECT_FALSE(game::PauseController::IsOpen);
}

}  // namespace
