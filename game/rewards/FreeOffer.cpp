// A free offer card: its look per kind and the started and completed states of the social-page
// offer.
#include "game/rewards/FreeOffer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/data/DataController.h"
#include "game/data/Utilities.h"
#include "game/menus/Localize.h"
#include "game/rewards/StoreController.h"

namespace game {
namespace {

// Dresses a card for either kind of offer and keeps the social-page offer's progress. NewOffer
// stores the type and coins and restyles the card; clicks go on to StoreController, which marks
// the social-page offer started and, on the player's return, completed. The started mark is one
// static flag shared by the cards, so it outlives a rebuild of them, while completion is kept by
// DataController. Both states read false for an advert card.
void SetTerm(engine::Text* label, std::string term) {
    if (label != nullptr) {
        Localize::On(*label).SetTerm(std::move(term));
    }
}

}  // namespace

void FreeOffer::NewOffer(FreeOfferType type, std::int32_t offerCoins) {
    offerType = type;
    coins = offerCoins;
    Prepare();
}

// Whatever is not Rewarded gets the social-page look. Each widget is optional and skipped when
// null.
void FreeOffer::Prepare() {
    const bool watch = offerType == FreeOfferType::Rewarded;
    const glm::vec4 color = watch ? watchColor : facebookColor;
    if (containerImage != nullptr) {
        containerImage->color = color;
    }
    if (buttonImage != nullptr) {
        buttonImage->color = color;
    }
    SetTerm(buttonText, watch ? "watch" : "likeus");
    if (buttonText != nullptr) {
        buttonText->color = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    SetTerm(description, watch ? "watchavideo" : "followpage");
    if (iconImage != nullptr) {
        iconImage->sprite = engine::Sprites::Get(watch ? watchIcon : likeIcon);
        // Resized after the sprite is set, so that the size is the new icon's.
        iconImage->SetNativeSize();
    }
    if (coinText != nullptr) {
        coinText->text = Utilities::FormatThousands(coins);
    }
}

bool FreeOffer::OfferStarted() const {
    return offerType == FreeOfferType::Fblike && _fbOfferStarted;
}

void FreeOffer::SetOfferStarted(bool started) {
    // The flag belongs to the social-page offer alone, so an advert card must not touch it.
    if (offerType != FreeOfferType::Fblike) {
        engine::Log::Error("store: an advert offer cannot be started");
        return;
    }
    _fbOfferStarted = started;
}

bool FreeOffer::OfferCompleted() const {
    return offerType == FreeOfferType::Fblike && DataController::OfferFacebookCompleted();
}

void FreeOffer::SetOfferCompleted(bool completed) {
    if (offerType != FreeOfferType::Fblike) {
        engine::Log::Error("store: an advert offer cannot be completed");
        return;
    }
    DataController::SetOfferFacebookCompleted(completed);
}

void FreeOffer::buttonClicked() {
    if (StoreController* store = StoreController::Instance()) {
        store->ButtonOfferClicked(*this);
    }
}

// Goes to the advert whatever offerType holds, unlike buttonClicked, where the store chooses by
// type.
void FreeOffer::buttonCoinOfferClicked() {
    if (StoreController* store = StoreController::Instance()) {
        store->ButtonWatchAndEarnClicked();
    }
}

void FreeOffer::ResetState() {
    _fbOfferStarted = false;
}

LANESPLIT_REGISTER_RESET(FreeOffer, &FreeOffer::ResetState);

}  // namespace game
