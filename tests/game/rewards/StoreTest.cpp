// The store's free offers on the stand-in services and a real save: which cards the remote
// settings make and how they look, the social page paying only on a long enough return and only
// once, its link falling back to the comment page, and an advert paying the value in force.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "backend/null/NullAudio.h"
#include "content/screens/PopupScreen.h"
#include "content/screens/StoreScreens.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/services/AdService.h"
#include "engine/services/NativeCalls.h"
#include "engine/services/Settings.h"
#include "engine/storage/SaveDatabase.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/DataController.h"
#include "game/data/Utilities.h"
#include "game/menus/PopupController.h"
#include "game/rewards/StoreController.h"
#include "game/services/AdManager.h"
#include "game/services/CloudServicesManager.h"
#include "tests/game/services/ServicesFixture.h"
#include "tests/support/MenuGame.h"

namespace {

using game::DataController;
using game::FreeOffer;
using game::FreeOfferType;
using game::StoreController;

class Store : public testsupport::ServicesFixture {
protected:
    // The preferences keep a raw pointer to the save, so they are uninstalled here, before the
    // member that owns it is destroyed.
    ~Store() override {
        engine::Prefs::Uninstall();
        engine::AudioDevice::Install(nullptr);
    }

    // The store on the remote settings of `remoteJson`, opened.
    void Open(const std::string& remoteJson) {
        // Run by hand because Reopen has just reset the process. On a test's first Open this is a
        // second run, after the one the framework makes.
        SetUp();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the remote settings are read from it.
        std::ofstream(dir.Path() / "remote_config.json") << remoteJson;
        save = engine::SaveDatabase::Open(dir.Path());
        ASSERT_NE(save, nullptr);
        engine::Prefs::Install(save.get());
        testsupport::BuildMenuBasics(audio);
        // The links are set to known values so that CallsTo can find them among the recorded
        // calls. Their top-level name is reserved and can never lead to a real page.
        ASSERT_TRUE(engine::Settings::Current().Override(
            "links.social_page=\"https://social.example.invalid/ride\""));
        ASSERT_TRUE(engine::Settings::Current().Override(
            "links.store_comments=\"https://store.example.invalid/ride/comments\""));
        // The cloud services start first and the remote settings after them, with frames in
        // between for each to finish. The store is built only once they report ready, so its first
        // cards already follow the settings under test.
        auto& cloud = Make<game::CloudServicesManager>("CloudServicesManager");
        cloud.InitializeApp();
        Step(2);
        game::CloudServicesManager::InitializeRemoteConfig();
        Step(5);
        ASSERT_TRUE(game::CloudServicesManager::IsReady());
        auto& root = engine::GameObject::Create("Interface");
        content::ui::BuildPopupScreen(root);
        store = &content::ui::BuildStoreScreen(root);
        Step();
        store->Display();
        Step();
    }

    // A fresh process for the next case of a table.
    void Reopen(const std::string& remoteJson) {
        // The order matters: the preferences drop their pointer, the process lets go of its
        // objects, and only then is the save closed, so that Open can open it again. Pointers
        // taken before this call, such as an offer, are no longer valid.
        engine::Prefs::Uninstall();
        engine::Process::Reset();
        save.reset();
        Open(remoteJson);
    }

    // The kinds come back in the order the store holds its offers, so comparing with a list checks
    // the order as well.
    [[nodiscard]] std::vector<FreeOfferType> Cards() const {
        std::vector<FreeOfferType> types;
        for (const auto& offer : store->Offers()) {
            types.push_back(offer->offerType);
        }
        return types;
    }

    // Away from the game for `seconds` of real time, frames running as on a desktop.
    static void Away(float seconds) {
        engine::Application::Pause();
        StepSeconds(seconds);
        engine::Application::Resume();
        // The extra frame after the return gives the store a chance to act on it.
        Step();
    }

    // Counts the recorded calls that open exactly the link held by this setting. A setting without
    // a value is looked up under a placeholder, which does not match a real link.
    [[nodiscard]] static int CallsTo(std::string_view setting) {
        const std::string call = "url:" + engine::Settings::Current().GetString(setting, "<none>");
        const auto& calls = engine::NativeCalls::Calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    backend::NullAudio audio;
    std::unique_ptr<engine::SaveDatabase> save;
    StoreController* store = nullptr;
};

TEST_F(Store, RemoteSettingsChooseTheCardsAndEachKindHasItsLook) {
    struct Case {
        const char* remote;
        bool pageFollowed;
        std::vector<FreeOfferType> cards;
    };
    // Two different reasons lead to no page card: the remote switch is off, or the page was
    // already followed. The last two cases leave the switches out, which shows that both offers
    // are on by default.
    const Case cases[] = {
        {R"({"fb_coins_enabled": false, "rewarded_coins_enabled": false})", false, {}},
        {R"({"fb_coins_enabled": true, "rewarded_coins_enabled": false})", true, {}},
        {R"({"fb_coins": 1200, "rewarded_coins": 34000})",
         false,
         {FreeOfferType::Fblike, FreeOfferType::Rewarded}},
        {R"({"rewarded_coins": 34000})", true, {FreeOfferType::Rewarded}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote);
        Reopen(c.remote);
        DataController::SetOfferFacebookCompleted(c.pageFollowed);
        // Open has already built cards before the flag was set, so they are built again here.
        store->UpdateOffers();
        Step();
        EXPECT_EQ(Cards(), c.cards);
        EXPECT_EQ(store->noOffersLeftGo->ActiveSelf(), c.cards.empty());
        EXPECT_EQ(store->freeOffersContainer->ChildCount(), c.cards.size())
            << "the last build's cards are gone";
        for (const auto& ref : store->Offers()) {
            const FreeOffer& card = *ref;
            const bool watch = card.offerType == FreeOfferType::Rewarded;
            // One pair of values serves every case, since each case that shows a card of either
            // kind sets that kind to 34000 or 1200.
            EXPECT_EQ(card.coins, watch ? 34000 : 1200);
            EXPECT_EQ(card.coinText->text, game::Utilities::FormatThousands(card.coins));
            EXPECT_EQ(card.buttonImage->color, watch ? card.watchColor : card.facebookColor);
            EXPECT_EQ(card.containerImage->color, card.buttonImage->color);
            EXPECT_NE(card.iconImage->sprite, nullptr);
            EXPECT_NE(card.description->text, "");
        }
    }
}

TEST_F(Store, TheSocialPagePaysOnceOnAReturnOfMoreThanFiveSeconds) {
    Open(R"({"fb_coins": 2500})");
    const int coins = DataController::Coins();
    FreeOffer* offer = store->GetOfferWithType(FreeOfferType::Fblike);
    ASSERT_NE(offer, nullptr);
    offer->buttonClicked();
    EXPECT_EQ(CallsTo(StoreController::SocialPageSetting), 1);

    Away(4.0f);
    EXPECT_EQ(DataController::Coins(), coins) << "back within 5 s: nothing yet";
    EXPECT_FALSE(game::PopupController::IsOpen());
    // The offer is looked up again because the return may have rebuilt the cards and left the old
    // pointer stale.
    offer = store->GetOfferWithType(FreeOfferType::Fblike);
    ASSERT_NE(offer, nullptr) << "still on offer, and still started";
    EXPECT_TRUE(offer->OfferStarted());

    // There is no second click: the offer is still started, so a long enough absence is all that
    // is needed for the pay.
    Away(6.0f);
    EXPECT_EQ(DataController::Coins(), coins + 2500);
    EXPECT_TRUE(DataController::OfferFacebookCompleted());
    EXPECT_TRUE(game::PopupController::IsOpen());
    EXPECT_EQ(game::PopupController::Title(), "thankyou");
    // The page card goes once it has paid, and the advert card, which the settings did not
    // mention, stays.
    EXPECT_EQ(Cards(), std::vector{FreeOfferType::Rewarded});

    game::PopupController::Hide();
    // Ten seconds is well over the limit, so only the completed offer can be what stops a second
    // payment.
    Away(10.0f);
    EXPECT_EQ(DataController::Coins(), coins + 2500) << "paid once";
    EXPECT_EQ(CallsTo(StoreController::StoreCommentsSetting), 0)
        << "the page's link took the player away";
}

TEST_F(Store, APageLinkThatKeepsThePlayerHereOpensTheCommentPage) {
    struct Case {
        const char* name;
        float awayAfterClick;  // < 0: never leaves
        int commentPages;
    };
    // Leaving the game, even for 0.2 seconds, shows that the link worked and cancels the fallback.
    // Only a player who never left gets the comment page.
    const Case cases[] = {{"link did nothing", -1.0f, 1}, {"left at once", 0.2f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen("{}");
        store->DisplayFacebookPage();
        if (c.awayAfterClick >= 0.0f) {
            Away(c.awayAfterClick);
        }
        // The two waits stand on either side of the one-second limit. With the 0.2 seconds away,
        // the second case is at about 0.7 seconds here and 1.7 after the next wait.
        StepSeconds(0.5f);
        EXPECT_EQ(CallsTo(StoreController::StoreCommentsSetting), 0) << "not before 1 s";
        StepSeconds(1.0f);
        EXPECT_EQ(CallsTo(StoreController::StoreCommentsSetting), c.commentPages);
    }
}

TEST_F(Store, AnAdvertPaysTheRewardInForceWhenItEnds) {
    engine::AdServiceConfig ads;
    // The advert stays open until the test closes it, so the settings are sure to change while it
    // is still showing.
    ads.autoClose = false;
    ConfigureAds(ads);
    Open(R"({"rewarded_coins": 5000})");
    Make<game::AdManager>("AdManager").Initialize();
    // Time for the first advert to load before it is asked for.
    StepSeconds(4.0f);
    ASSERT_TRUE(game::AdManager::IsRewardedAdReady());
    const int coins = DataController::Coins();
    FreeOffer* offer = store->GetOfferWithType(FreeOfferType::Rewarded);
    ASSERT_NE(offer, nullptr);
    offer->buttonClicked();
    StepSeconds(2.0f);

    // The settings change while it plays.
    std::ofstream(dir.Path() / "remote_config.json") << R"({"rewarded_coins": 7500})";
    // Rewriting the file is not enough: the new value comes into force only when it has been
    // fetched and activated.
    auto& remote = engine::RemoteConfigService::Current();
    remote.SetConfigSettings(1000, 0, [](const std::string&) {});
    remote.FetchAndActivate([](const std::string&) {});
    StepSeconds(16.0f);
    engine::AdService::Current().Close();
    StepSeconds(1.0f);
    // The payment is read when the advert ends, so it is 7500, although the offer was made and
    // clicked at 5000.
    EXPECT_EQ(DataController::Coins(), coins + 7500);
}

}  // namespace
