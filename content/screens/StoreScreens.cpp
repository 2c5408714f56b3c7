// Lays out the store in code: the overlay, its free tab, the offer cards and their two looks.
#include "content/screens/StoreScreens.h"

#include <cmath>
#include <string>

#include "content/screens/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusLayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuController.h"
#include "game/rewards/FreeOffer.h"
#include "game/rewards/StoreController.h"

namespace content::ui {
namespace {

using engine::GameObject;

// Builds the store as a tree of UI objects and wires its buttons to the controllers; which offers
// appear, and how each looks, is left to those controllers. BuildStoreScreen registers the sprites
// first, then makes an active root with the StoreController on it and a hidden container holding
// everything visible. No card is made here: the controller receives BuildCard as a factory, and
// each call appends one card to the list it is given. Clicks run the other way, from the buttons
// into the store, the card's offer or the menu.
constexpr glm::vec2 CardSize{360.0f, 380.0f};
constexpr float CardGap = 40.0f;

constexpr std::string_view LikeIconSprite = "Store/Like";
constexpr std::string_view WatchIconSprite = "Store/Watch";
constexpr glm::vec4 PageBlue{0.22f, 0.36f, 0.66f, 1.0f};
constexpr glm::vec4 WatchGreen{0.24f, 0.62f, 0.12f, 1.0f};

// Both icons are registered together, so finding the like icon means the watch icon is there too,
// and a second call returns without painting again.
void RegisterStoreSprites() {
    if (engine::Sprites::Contains(LikeIconSprite)) {
        return;
    }
    // A raised thumb: a rounded fist and its upright thumb.
    engine::Sprites::Register(
        std::string(LikeIconSprite), PaintCoverage(96, 96, [](float x, float y) {
            const bool fist = x > 34 && x < 84 && y > 44 && y < 88;
            const bool cuff = x > 12 && x < 30 && y > 48 && y < 88;
            // A circle of radius 13 caps a stem 24 wide; the stem runs down to y 50, past the
            // fist's top at 44, so the two join without a gap.
            const bool thumb =
                std::hypot(x - 50.0f, y - 26.0f) < 13.0f || (x > 38 && x < 62 && y > 26 && y < 50);
            return fist || cuff || thumb ? 1.0f : 0.0f;
        }));
    // A play sign in a screen.
    engine::Sprites::Register(
        std::string(WatchIconSprite), PaintCoverage(112, 84, [](float x, float y) {
            const bool frame = x > 4 && x < 108 && y > 4 && y < 80;
            const bool inside = x > 12 && x < 100 && y > 12 && y < 72;
            // The triangle points right: its half-height is 18 at x 44 and shrinks to 0 at x 74,
            // centred on y 42, the middle of the 84-high image.
            const bool play = x > 44 && x < 74 && std::abs(y - 42.0f) < (74.0f - x) * 0.6f;
            return (frame && !inside) || play ? 1.0f : 0.0f;
        }));
}

// One card: a coloured panel with its icon, text and coins, and the button that takes it.
game::FreeOffer& BuildCard(GameObject& parent) {
    // Read before the card is added, so the count is the number of earlier siblings: the first
    // card starts at x 0, the second at 400. Any other child of the list would shift the cards
    // along.
    const auto index = static_cast<float>(parent.ChildCount());
    auto& panel = Picture(parent, "offer", BoxSprite, White, {0.0f, 0.5f},
                          {index * (CardSize.x + CardGap), 0.0f}, CardSize);
    // With the pivot on the left edge, the x offset is where the card begins, not its middle.
    panel.rectTransform().pivot = {0.0f, 0.5f};
    GameObject& object = panel.gameObject();
    auto& offer = object.AddComponent<game::FreeOffer>();
    offer.containerImage = &panel;
    offer.container = &object;
    // The card carries the icon and colour of both looks; its pictures start white and its labels
    // empty.
    offer.likeIcon = std::string(LikeIconSprite);
    offer.facebookColor = PageBlue;
    offer.watchIcon = std::string(WatchIconSprite);
    offer.watchColor = WatchGreen;

    // Raised by 10, the 344 by 344 inner box leaves 8 units of the card's colour at the top and
    // sides and 28 at the bottom.
    auto& inner = Picture(object, "inner", BoxSprite, Dark, Center, {0.0f, 10.0f},
                          CardSize - glm::vec2(16.0f, 36.0f));
    inner.raycastTarget = false;
    auto& icon =
        Picture(object, "icon", WhiteSprite, White, {0.5f, 1.0f}, {0.0f, -80.0f}, {96.0f, 96.0f});
    icon.raycastTarget = false;
    offer.iconImage = &icon;
    auto& description =
        Label(object, "description", "", 22.0f, Center, {0.0f, -10.0f}, {320.0f, 60.0f});
    description.font = "Sans";
    offer.description = &description;
    auto& coins = Label(object, "coins", "", 34.0f, Center, {0.0f, -62.0f}, {320.0f, 44.0f},
                        engine::TextAnchor::MiddleCenter, Yellow);
    offer.coinText = &coins;
    auto button =
        MakeButton(object, "button", "", White, {0.5f, 0.0f}, {0.0f, 24.0f}, {260.0f, 60.0f});
    button.background->rectTransform().pivot = {0.5f, 0.0f};
    offer.buttonImage = button.background;
    offer.buttonText =
        &Label(button.background->gameObject(), "text", "", 26.0f, Center, {0, 0}, {250.0f, 56.0f});
    (void)button.button->onClick.Add([&offer] { offer.buttonClicked(); });
    return offer;
}

}  // namespace

game::StoreController& BuildStoreScreen(GameObject& parent, game::MenuController* menu) {
    RegisterSprites();
    RegisterStoreSprites();
    auto& root = GameObject::Create("Store", parent);
    root.AddComponent<engine::RectTransform>().Stretch();
    root.AddComponent<engine::Canvas>().sortingOrder = StoreSortingOrder;
    auto& store = root.AddComponent<game::StoreController>();
    // The lambda captures nothing, so it stays valid after this function returns.
    store.freeOfferTemplate = [](GameObject& list) -> game::FreeOffer& { return BuildCard(list); };

    // The controller sits on the root, outside this container, so hiding the container does not
    // deactivate it.
    GameObject& overlay = Filler(root, "container").gameObject();
    overlay.AddComponent<engine::Image>().color = {0.0f, 0.0f, 0.0f, 0.75f};
    store.container = &overlay;
    auto& box = Picture(overlay, "box", BoxSprite, Dark, Center, {0, 0}, {1000.0f, 600.0f});
    GameObject& frame = box.gameObject();
    BindTerm(Label(frame, "title", "", 38.0f, {0.5f, 1.0f}, {0.0f, -20.0f}, {700.0f, 50.0f},
                   engine::TextAnchor::MiddleCenter, Yellow),
             "popup_store", true);
    auto tab =
        MakeButton(frame, "freeToggle", "", Panel, {0.0f, 1.0f}, {24.0f, -80.0f}, {200.0f, 50.0f});
    tab.background->rectTransform().pivot = {0.0f, 1.0f};
    store.freeTabLabel = &BindTerm(
        Label(tab.background->gameObject(), "label", "", 24.0f, Center, {0, 0}, {190.0f, 46.0f}),
        "store_free", true);
    (void)tab.button->onClick.Add([&store] { store.TabFreeClicked(true); });

    GameObject& page =
        Element(frame, "freeTabGo", Center, {0.0f, -40.0f}, {960.0f, 440.0f}).gameObject();
    store.freeTabGo = &page;
    // Exactly two cards and their gap, 760 units; a third card would start at 800, beyond the
    // right edge.
    auto& list = Element(page, "freeOffersContainer", Center, {0, 0},
                         {2 * CardSize.x + CardGap, CardSize.y});
    store.freeOffersContainer = &list.gameObject();
    auto& none = Label(page, "noOffersLeftGo", "", 28.0f, Center, {0, 0}, {800.0f, 80.0f});
    BindTerm(none, "nooffersleft");
    store.noOffersLeftGo = &none.gameObject();
    none.gameObject().SetActive(false);

    auto close = MakeButton(frame, "closeButton", "\u2716", Panel, {1.0f, 1.0f}, {-16.0f, -16.0f},
                            {56.0f, 56.0f});
    (void)close.button->onClick.Add([&store] { store.Hide(); });
    auto& layer = overlay.AddComponent<engine::FocusLayer>();
    layer.priority = StoreFocusPriority;
    // The list has no cards yet, so the focus starts on the close button, which exists whatever
    // offers there are.
    layer.defaultSelection = &close.background->gameObject();
    overlay.SetActive(false);

    // The menu is optional: without it, or without its container, the store is still built but
    // gets no plus button.
    if (menu != nullptr && menu->containerGo != nullptr) {
        // Beside the coins: more coins are here.
        auto more = MakeButton(*menu->containerGo, "storeButton", "+", Yellow, {1.0f, 1.0f},
                               {-170.0f, -30.0f}, {42.0f, 42.0f}, 30.0f);
        (void)more.button->onClick.Add([menu] { menu->ButtonStoreClicked(); });
    }
    return store;
}

}  // namespace content::ui
