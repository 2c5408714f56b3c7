// The store's free offers: building the cards from the remote settings, paying an advert at the
// value in force when its reward comes, and paying the social-page offer on a long enough return.
#include "game/rewards/StoreController.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Time.h"
#include "engine/services/NativeCalls.h"
#include "engine/services/Settings.h"
#include "engine/ui/Text.h"
#include "game/audio/MenuSoundController.h"
#include "game/data/DataController.h"
#include "game/data/Utilities.h"
#include "game/menus/PopupController.h"
#include "game/run/GameColors.h"
#include "game/services/AdManager.h"
#include "game/services/CloudServicesManager.h"

namespace game {
namespace {

void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

void PlaySound(AudioType type) {
    if (MenuSoundController* sound = MenuSoundController::Instance()) {
        sound->playFromPool(type);
    }
}

double RealNow() {
    return engine::Time::realtimeSinceStartupAsDouble();
}

// Only web pages leave the game: the links are deployment settings, and the desktop's opener
// would as readily run a file or another scheme.
bool OpenWebLink(std::string_view setting) {
    const std::string link = engine::Settings::Current().GetString(setting, "");
    if (!link.starts_with("https://") && !link.starts_with("http://")) {
        engine::Log::Warning("store: the link \"{}\" ({}) is not a web page; not opened", link,
                             setting);
        return false;
    }
    engine::NativeCalls::OpenUrl(link);
    return true;
}

void RewardCoinsWhenWatched() {
    // Read when the reward comes: the remote value may change while the advert plays.
    AdManager::DisplayRewardedAd(
        [] { DataController::AddCoins(CloudServicesManager::GetRewardedCoins()); });
}

}  // namespace

void StoreController::Awake() {
    _instance.Claim(*this);
}

void StoreController::OnEnable() {
    Subscribe(engine::Application::applicationPaused,
              [this](bool paused) { OnApplicationPause(paused); });
}

bool StoreController::IsOpen() {
    const StoreController* store = Instance();
    return store != nullptr && store->container != nullptr && store->container->ActiveInHierarchy();
}

void StoreController::Display(StoreTypes type) {
    Show(container, true);
    UpdateOffers();
    if (type == StoreTypes::Free) {
        TabFreeClicked(true);
    }
}

void StoreController::Hide(bool force) {
    if (!force) {
        PlaySound(AudioType::UI_BACK);
    }
    Show(container, false);
    engine::Time::SetTimeScale(1.0f);
}

void StoreController::TabFreeClicked(bool state) {
    if (!state) {
        return;
    }
    PlaySound(AudioType::UI_CLICK);
    Show(freeTabGo, true);
    if (freeTabLabel != nullptr) {
        freeTabLabel->color = GameColors::coinColor;
    }
    DataController::SetLastFreeStoreVisitTime(Utilities::CurrentTimestamp());
}

void StoreController::UpdateOffers() {
    _offers.clear();
    _offersBuilt = true;
    if (freeOffersContainer != nullptr) {
        for (std::size_t i = 0; i < freeOffersContainer->ChildCount(); ++i) {
            engine::Destroy(freeOffersContainer->Child(i));
        }
    }
    const auto add = [this](FreeOfferType type, int coins) {
        if (!freeOfferTemplate || freeOffersContainer == nullptr) {
            return;
        }
        FreeOffer& offer = freeOfferTemplate(*freeOffersContainer);
        offer.NewOffer(type, coins);
        _offers.emplace_back(&offer);
    };
    if (CloudServicesManager::GetFbCoinsEnabled() && !DataController::OfferFacebookCompleted()) {
        add(FreeOfferType::Fblike, CloudServicesManager::GetFbCoins());
    }
    if (CloudServicesManager::GetRewardedCoinsEnabled()) {
        add(FreeOfferType::Rewarded, CloudServicesManager::GetRewardedCoins());
    }
    Show(noOffersLeftGo, _offers.empty());
    OffersChanged.Raise();
}

FreeOffer* StoreController::GetOfferWithType(FreeOfferType type) {
    if (!_offersBuilt) {
        UpdateOffers();
    }
    for (const engine::Ref<FreeOffer>& offer : _offers) {
        if (FreeOffer* card = offer.Get(); card != nullptr && card->offerType == type) {
            return card;
        }
    }
    return nullptr;
}

void StoreController::ButtonOfferClicked(FreeOffer& offer) {
    PlaySound(AudioType::UI_CLICK);
    switch (offer.offerType) {
        case FreeOfferType::Rewarded:
            RewardCoinsWhenWatched();
            break;
        case FreeOfferType::Fblike:
            offer.SetOfferStarted(true);
            DisplayFacebookPage();
            break;
    }
}

void StoreController::ButtonWatchAndEarnClicked() {
    PlaySound(AudioType::UI_CLICK);
    RewardCoinsWhenWatched();
    UpdateOffers();
}

void StoreController::DisplayFacebookPage() {
    if (!OpenWebLink(SocialPageSetting)) {
        return;
    }
    _pageOpenedAt = RealNow();
    // Real time: the store may stand over a ride whose clock is stopped. A link that took the
    // player out of the game holds this frame for the time away, so more than 3 s have passed.
    (void)InvokeRealtime(LinkCheckDelaySeconds, [this] {
        // A desktop keeps running while the window is away: a trip out since the page opened
        // counts as having left the game, however short this check found it.
        const bool wentAway = engine::Application::IsPaused() || _timePaused >= _pageOpenedAt;
        if (!wentAway && RealNow() - _pageOpenedAt < LinkLeftGameSeconds) {
            (void)OpenWebLink(StoreCommentsSetting);
        }
    });
}

void StoreController::OnApplicationPause(bool paused) {
    if (paused) {
        _timePaused = RealNow();
        return;
    }
    if (_timePaused > 0.0 && RealNow() - _timePaused > ReturnPaysAfterSeconds) {
        PayStartedOffers();
    }
    UpdateOffers();
}

void StoreController::PayStartedOffers() {
    for (const engine::Ref<FreeOffer>& ref : _offers) {
        FreeOffer* offer = ref.Get();
        if (offer == nullptr || offer->offerType != FreeOfferType::Fblike ||
            !offer->OfferStarted()) {
            continue;
        }
        offer->SetOfferStarted(false);
        offer->SetOfferCompleted(true);
        DataController::AddCoins(offer->coins);
        PopupController::Display("thankyou", "coinsadded");
        PopupController::AddButton("ok", {}, PopupButtonColor::Yellow);
    }
}

void StoreController::ResetState() {
    _instance.Reset();
    OffersChanged.Clear();
}

LANESPLIT_REGISTER_RESET(StoreController, &StoreController::ResetState);

}  // namespace game
