// The store overlay of the menu: its free offers page (the social-page offer and the advert
// offer, as the remote settings have them) and the return from the social page that pays.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "game/rewards/FreeOffer.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

enum class StoreTypes : std::uint8_t {
    Free = 0,
};

class StoreController : public engine::Behaviour {
public:
    // Real seconds within which the page's link counts as not having left the game, checked
    // this long after it was opened.
    static constexpr float LinkCheckDelaySeconds = 1.0f;
    static constexpr double LinkLeftGameSeconds = 3.0;
    // Real seconds away on the page before a return pays.
    static constexpr double ReturnPaysAfterSeconds = 5.0;
    // Deployment settings: the game's social page and its comment page in the app store.
    static constexpr std::string_view SocialPageSetting = "links.social_page";
    static constexpr std::string_view StoreCommentsSetting = "links.store_comments";

    // [Scene fields]
    engine::GameObject* container = nullptr;
    engine::GameObject* freeTabGo = nullptr;
    engine::Text* freeTabLabel = nullptr;
    engine::GameObject* noOffersLeftGo = nullptr;
    engine::GameObject* freeOffersContainer = nullptr;
    // Makes one card under the given parent, its look fields set.
    std::function<FreeOffer&(engine::GameObject& parent)> freeOfferTemplate;

    // Raised after every rebuild of the offers (the menu's like icon follows it).
    static inline engine::Event<> OffersChanged;

    [[nodiscard]] static StoreController* Instance() { return _instance.Get(); }
    [[nodiscard]] static bool IsOpen();

    void Display(StoreTypes type = StoreTypes::Free);
    // Unforced it plays the back sound. Either way the game's clock runs again.
    void Hide(bool force = false);
    void TabFreeClicked(bool state);

    // The first current card of that type, or none; builds the cards first if never built.
    [[nodiscard]] FreeOffer* GetOfferWithType(FreeOfferType type);
    [[nodiscard]] const std::vector<engine::Ref<FreeOffer>>& Offers() const { return _offers; }

    void ButtonOfferClicked(FreeOffer& offer);
    void ButtonWatchAndEarnClicked();
    // Opens the social page, or the comment page when the page's link kept the player here.
    void DisplayFacebookPage();
    void UpdateOffers();

    static void ResetState();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void OnApplicationPause(bool paused);
    void PayStartedOffers();

    std::vector<engine::Ref<FreeOffer>> _offers;
    bool _offersBuilt = false;
    double _timePaused = 0.0;
    double _pageOpenedAt = 0.0;

    static inline engine::SceneInstance<StoreController> _instance;
};

}  // namespace game
