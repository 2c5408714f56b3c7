// Layout of the garage on the 720-unit-high canvas: the top bar across the top, the browse
// arrows at mid height on both sides, the stats panel on the right over the free space beside
// the bike, the tabs along the bottom left with their lists and upgrade cards above them, and
// the purchase bar (price, buy and cancel) or the next button at the bottom right.
//
// Index: [Section] Helpers · Item templates · Top bar · Stats panel · Tabs · Purchase bar ·
//        Assembly
#include "content/screens/GarageScreens.h"

#include <array>
#include <string>

#include "content/screens/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/FocusLayer.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/garage/GarageController.h"
#include "game/menus/MenuController.h"
#include "game/run/GameColors.h"

namespace content::ui {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using glm::vec2;
using glm::vec4;

constexpr vec4 Caption{0.75f, 0.78f, 0.84f, 1.0f};
constexpr vec4 Track{1.0f, 1.0f, 1.0f, 0.12f};
constexpr vec4 ItemBack{0.2f, 0.22f, 0.26f, 1.0f};
constexpr vec4 DecalBack{0.55f, 0.57f, 0.62f, 1.0f};
// An item, its list and its panel are sized together: ListHeight is ItemHeight plus 16, and
// TabPanel adds another 16 around the list. Change one and the others have to follow, or the items
// are clipped by the list's mask.
constexpr float ItemWidth = 150.0f;
constexpr float ItemHeight = 124.0f;
constexpr float ListHeight = 140.0f;
constexpr float TabWidth = 150.0f;
constexpr float TabHeight = 80.0f;
constexpr float BottomMargin = 20.0f;

// Takes the callable by value and moves it into the button's click event, dropping what Add
// returns, so a handler added here cannot be removed later. Anything captured by reference has to
// live as long as the button.
template <typename Call>
void OnClick(engine::Button& button, Call call) {
    (void)button.onClick.Add(std::move(call));
}

// Stops a label from catching the pointer, so a press on the text reaches the button behind it.
// Returning the same label lets callers wrap the creating call and go on to set its pivot or
// shadow in one expression.
engine::Text& Plain(engine::Text& label) {
    label.raycastTarget = false;
    return label;
}

// [Section] Item templates

// An item button: the swatch ("image", with the decal's picture on "image/decal"), the price
// under it, a small cart badge on items for sale and the marker round the item in use.
GameObject& BuildItem(engine::Scene& scene, const char* name, bool withDecal) {
    // The object is made in the scene without a parent; whoever instantiates the template puts it
    // under a list's content.
    GameObject& root = scene.CreateObject(name);
    auto& rect = root.AddComponent<engine::RectTransform>();
    // Placed by the list's row from its top-left corner.
    rect.anchorMin = {0.0f, 1.0f};
    rect.anchorMax = {0.0f, 1.0f};
    rect.pivot = {0.0f, 1.0f};
    rect.sizeDelta = {ItemWidth, ItemHeight};
    auto& back = root.AddComponent<engine::Image>();
    back.sprite = engine::Sprites::Get(BoxSprite);
    // Sliced keeps the box's corners at their own size while the middle stretches to the item's
    // width and height.
    back.type = engine::Image::Type::Sliced;
    back.color = ItemBack;
    root.AddComponent<engine::Button>();
    // The list's layout reads preferred sizes rather than the rectangle set above, so both are
    // given the same numbers. Without this element the fitter could not work out how wide the
    // content must be.
    auto& layout = root.AddComponent<engine::LayoutElement>();
    layout.preferredWidth = ItemWidth;
    layout.preferredHeight = ItemHeight;

    auto& image = Picture(root, "image", BoxSprite, withDecal ? DecalBack : White, {0.5f, 1.0f},
                          {0.0f, -6.0f}, game::GarageController::OwnedItemImageSize);
    // With the pivot on the same edge as the anchor, the -6 offset is exactly the gap between the
    // button's top and the swatch's top, whatever height the swatch is given later.
    image.rectTransform().pivot = {0.5f, 1.0f};
    image.raycastTarget = false;
    if (withDecal) {
        auto& decal = Picture(image.gameObject(), "decal", "", White, Center, {0, 0}, {10, 10});
        // The 10 by 10 size passed to Picture is only a placeholder: Stretch replaces it, leaving
        // the decal 4 units inside the swatch on each side.
        decal.rectTransform().Stretch(4.0f, 4.0f, 4.0f, 4.0f);
        decal.raycastTarget = false;
        // Disabled until a picture is set, so a fresh item shows only the grey backing and not a
        // blank white square.
        decal.SetEnabled(false);
    }
    Plain(Label(root, "price", "", 20.0f, {0.5f, 0.0f}, {0.0f, 6.0f}, {ItemWidth - 10.0f, 26.0f},
                TextAnchor::MiddleCenter, game::GameColors::coinColor))
        .rectTransform()
        .pivot = {0.5f, 0.0f};
    auto& purchase =
        Picture(root, "purchase", CircleSprite, Yellow, TopRight, {-4.0f, -4.0f}, {28.0f, 28.0f});
    purchase.raycastTarget = false;
    Plain(Label(purchase.gameObject(), "mark", "+", 22.0f, Center, {0, 0}, {28.0f, 28.0f},
                TextAnchor::MiddleCenter, DarkLabel))
        .shadow = false;
    // The cart badge and the selection ring both start hidden, so a new item reads as neither for
    // sale nor in use until its state is applied.
    purchase.gameObject().SetActive(false);
    auto& selected = Picture(root, "selected", FocusRingSprite, Yellow, Center, {0, 0}, {10, 10});
    // Negative margins push the ring 4 units outside the item on each side, so a 150 by 124 item
    // gets a ring of 158 by 132. The list's padding has to leave room for this.
    selected.rectTransform().Stretch(-4.0f, -4.0f, -4.0f, -4.0f);
    selected.raycastTarget = false;
    selected.gameObject().SetActive(false);
    return root;
}

// Registers a factory under each template name; the items themselves are built when a template is
// instantiated. The three names are registered together, so finding the first one is enough to
// know that a repeated call has nothing to do.
void RegisterItemTemplates() {
    if (engine::Resources::Contains(ColorItemTemplate)) {
        return;
    }
    engine::Resources::Register(ColorItemTemplate, [](engine::Scene& scene) -> GameObject& {
        return BuildItem(scene, "ColorItem", false);
    });
    engine::Resources::Register(DecalItemTemplate, [](engine::Scene& scene) -> GameObject& {
        return BuildItem(scene, "DecalItem", true);
    });
    engine::Resources::Register(TireItemTemplate, [](engine::Scene& scene) -> GameObject& {
        return BuildItem(scene, "TireItem", false);
    });
}

// [Section] Top bar

void BuildTopBar(GameObject& root, game::GarageController& garage) {
    auto& bar =
        Picture(root, "topBar", ShadeSprite, {0.0f, 0.0f, 0.0f, 0.75f}, TopLeft, {0, 0}, {10, 112});
    // Place takes a single anchor point, so the right anchor is moved out to the far corner
    // afterwards. With the anchors spanning the parent, a width of 0 means exactly as wide as the
    // parent; the 10 given to Picture has no effect.
    bar.rectTransform().Place({0.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, 112.0f});
    bar.rectTransform().anchorMax = {1.0f, 1.0f};
    bar.raycastTarget = false;

    auto& title = Plain(Label(root, "title", "", 22.0f, TopLeft, {36.0f, -14.0f}, {300.0f, 30.0f},
                              TextAnchor::MiddleLeft, Caption));
    BindTerm(title, "button_garage", true);
    garage.carNameLabel = &Plain(Label(root, "carName", "", 40.0f, TopLeft, {36.0f, -44.0f},
                                       {520.0f, 52.0f}, TextAnchor::MiddleLeft, Yellow));
    garage.carNameLabel->font = "Condensed-Bold";
    // The name's box starts at 36 and is 520 wide, so it ends at 556; the badge at 560 just clears
    // it. Widening the name means moving the badge as well.
    auto& life = Picture(root, "extraLife", CircleSprite, game::GameColors::valueIncreaseColor,
                         TopLeft, {560.0f, -50.0f}, {40.0f, 40.0f});
    life.raycastTarget = false;
    Plain(Label(life.gameObject(), "mark", "\u2665", 24.0f, Center, {0, 0}, {40.0f, 40.0f}));
    garage.extraLifeSprite = &life;

    // The back button takes up the 24 to 88 units nearest the right edge, so a pill ending at 110
    // leaves a gap of 22 beside it.
    auto& coins =
        Picture(root, "coins", PillSprite, Dark, TopRight, {-110.0f, -24.0f}, {230.0f, 54.0f});
    coins.raycastTarget = false;
    auto& coin = Picture(coins.gameObject(), "icon", CircleSprite, game::GameColors::coinColor,
                         {0.0f, 0.5f}, {6.0f, 0.0f}, {44.0f, 44.0f});
    coin.rectTransform().pivot = {0.0f, 0.5f};
    coin.raycastTarget = false;
    Plain(Label(coin.gameObject(), "mark", "\u00A9", 24.0f, Center, {0, 0}, {44.0f, 44.0f},
                TextAnchor::MiddleCenter, DarkLabel))
        .shadow = false;
    garage.coinsLabel = &Plain(Label(coins.gameObject(), "value", "0", 26.0f, {1.0f, 0.5f},
                                     {-18.0f, 0.0f}, {160.0f, 44.0f}, TextAnchor::MiddleRight));
    // Pinned on the right, the amount grows leftwards. Its 160-unit box starts 52 units into the
    // 230-unit pill (230 - 18 - 160), just past the coin, which ends at 50.
    garage.coinsLabel->rectTransform().pivot = {1.0f, 0.5f};

    ButtonParts back = MakeButton(root, "backButton", "\u2716", Panel, TopRight, {-24.0f, -20.0f},
                                  {64.0f, 64.0f}, 29.0f);
    back.background->sprite = engine::Sprites::Get(CircleSprite);
    // The image type is changed along with the sprite: the circle is drawn whole, not cut into
    // slices like a stretched box.
    back.background->type = engine::Image::Type::Simple;
    // The menu is looked up at the moment of the press, not captured while building, so the garage
    // can be built before the menu exists. With no menu the press does nothing.
    OnClick(*back.button, [] {
        if (game::MenuController* menu = game::MenuController::Instance()) {
            menu->ButtonBackClicked();
        }
    });
}

// A browse arrow at the middle of one side.
GameObject& BrowseArrow(GameObject& root, const char* name, const char* glyph, vec2 anchor,
                        vec2 position) {
    auto& face = Picture(root, name, CircleSprite, Panel, anchor, position, {84.0f, 84.0f});
    face.type = engine::Image::Type::Simple;
    // BuildGarageScreen fetches this component by type and dereferences the result without a
    // check, so each arrow must carry it.
    face.gameObject().AddComponent<game::BrowseButton>();
    Plain(Label(face.gameObject(), "label", glyph, 44.0f, Center, {0, 0}, {84.0f, 84.0f}))
        .rectTransform()
        .pivot = Center;
    return face.gameObject();
}

// [Section] Stats panel

struct StatRow {
    // Ties one stat to its three uses: the enum value picks the slot in the garage's arrays, the
    // term names it on screen, and the type string is what ButtonUpgradeClicked receives.
    game::UpgradeStat stat;
    const char* term;
    const char* upgradeType;
};
// The order here sets only the order on screen, top to bottom for rows and left to right for
// cards; array slots come from the enum value. The count is written out, so a sixth entry needs it
// raised, and an entry taken out without lowering it would leave null strings for the loops below
// to read.
constexpr std::array<StatRow, 5> StatRows{{
    {game::UpgradeStat::MaxSpeed, "garage_maxspeed", "maxSpeed"},
    {game::UpgradeStat::Acceleration, "garage_acceleration", "acceleration"},
    {game::UpgradeStat::Handling, "garage_handling", "handling"},
    {game::UpgradeStat::Braking, "garage_braking", "braking"},
    {game::UpgradeStat::Nitro, "garage_nitro", "nitro"},
}};

void BuildStatsPanel(GameObject& root, game::GarageController& garage) {
    // The panel's resting and raised places are measured from the bottom of this holder.
    auto& holder =
        Element(root, "propertiesHolder", BottomRight, {-120.0f, 140.0f}, {400.0f, 330.0f});
    // The holder's right edge is 120 units in from the screen's side, clear of the next arrow,
    // which reaches 114 (30 + 84). Its bottom at 140 lies below the top of an open tab panel, at
    // 268, so a panel resting low would be overlapped by the tab's list.
    holder.pivot = {1.0f, 0.0f};
    // The resting place is the controller's own constant, so the panel starts exactly where the
    // controller expects it to be at rest.
    auto& panel = Picture(holder.gameObject(), "carProperties", BoxSprite, Dark, {0.5f, 0.0f},
                          game::GarageController::PropertiesAtRest, {400.0f, 300.0f});
    panel.rectTransform().pivot = {0.5f, 0.0f};
    panel.raycastTarget = false;
    // Lets the panel be faded as a whole, with its labels and bars, through a single alpha.
    panel.gameObject().AddComponent<engine::CanvasGroup>();
    GameObject& p = panel.gameObject();
    garage.carProperties = &p;

    auto& pr = Plain(Label(p, "prCaption", "PR", 22.0f, TopLeft, {20.0f, -12.0f}, {60.0f, 32.0f},
                           TextAnchor::MiddleLeft, Caption));
    (void)pr;
    garage.carPrValue = &Plain(Label(p, "prValue", "", 26.0f, TopLeft, {80.0f, -12.0f},
                                     {300.0f, 32.0f}, TextAnchor::MiddleLeft, Yellow));
    // Rows are 44 high and 46 apart, going down from -58: the fifth starts at -242 and ends at
    // -286, inside the 300-unit panel. A sixth row would need a taller panel.
    float y = -58.0f;
    for (const StatRow& row : StatRows) {
        const std::size_t i = static_cast<std::size_t>(row.stat);
        auto& line =
            Element(p, std::string("stat_") + row.upgradeType, TopLeft, {0.0f, y}, {400.0f, 44.0f});
        GameObject& l = line.gameObject();
        BindTerm(Plain(Label(l, "name", "", 18.0f, {0.0f, 0.5f}, {20.0f, 0.0f}, {120.0f, 30.0f},
                             TextAnchor::MiddleLeft, Caption)),
                 row.term, true)
            .rectTransform()
            .pivot = {0.0f, 0.5f};
        auto& track =
            Picture(l, "track", PillSprite, Track, {0.0f, 0.5f}, {140.0f, 0.0f}, {170.0f, 14.0f});
        track.rectTransform().pivot = {0.0f, 0.5f};
        track.raycastTarget = false;
        // Builds a fill pinned to the track's left edge. Both anchors share x = 0, so sizeDelta.x
        // is the width in units and the fill grows rightwards only: 85 covers half of the 170-unit
        // track. It starts at 0, so the bar is empty until the garage sets it.
        const auto bar = [&](const char* name, vec4 colour) -> engine::RectTransform& {
            auto& fill =
                Picture(track.gameObject(), name, PillSprite, colour, {0, 0}, {0, 0}, {0, 0});
            fill.raycastTarget = false;
            engine::RectTransform& r = fill.rectTransform();
            r.anchorMin = {0.0f, 0.0f};
            r.anchorMax = {0.0f, 1.0f};
            r.pivot = {0.0f, 0.5f};
            r.anchoredPosition = {0.0f, 0.0f};
            r.sizeDelta = {0.0f, 0.0f};
            return r;
        };
        // The upgraded fill is created before the base one and so lies beneath it: where both
        // reach, the white base covers it, and only the gain past the base shows in colour.
        // Swapping these two lines would hide the base value.
        garage.upgradeBars[i] = &bar("upgraded", game::GameColors::valueIncreaseColor);
        garage.bars[i] = &bar("base", White);
        garage.barValues[i] = &Plain(Label(l, "value", "", 20.0f, {1.0f, 0.5f}, {-16.0f, 0.0f},
                                           {80.0f, 30.0f}, TextAnchor::MiddleRight));
        garage.barValues[i]->rectTransform().pivot = {1.0f, 0.5f};
        // The garage gets a handle on the whole nitro row, so it can be switched off by itself.
        // Nitro comes last in StatRows, so hiding it leaves no hole between the others.
        if (row.stat == game::UpgradeStat::Nitro) {
            garage.propertiesNitroGo = &l;
        }
        y -= 46.0f;
    }
}

// [Section] Tabs

// A tab's panel above the tabs, across the screen's bottom.
GameObject& TabPanel(GameObject& root, const char* name) {
    // The anchors span the parent's width, so the negative sizeDelta.x is a margin: -40 leaves 20
    // units on each side. Vertically the panel starts at 112 (20 + 80 + 12), just over the tabs,
    // and its 156 units end at 268. It starts closed.
    auto& panel = Picture(root, name, BoxSprite, Dark, BottomLeft, {0, 0}, {10, 10});
    engine::RectTransform& r = panel.rectTransform();
    r.anchorMin = {0.0f, 0.0f};
    r.anchorMax = {1.0f, 0.0f};
    r.pivot = {0.5f, 0.0f};
    r.anchoredPosition = {0.0f, BottomMargin + TabHeight + 12.0f};
    r.sizeDelta = {-2.0f * BottomMargin, ListHeight + 16.0f};
    panel.gameObject().SetActive(false);
    return panel.gameObject();
}

// A side-scrolling list inside a tab panel; returns the scroll view (its content holds the
// item buttons, laid out left to right).
engine::ScrollRect& ItemList(GameObject& panel) {
    auto& viewport = Filler(panel, "viewport", 8.0f);
    // Cuts off the items scrolled past the viewport's edges, which would otherwise be drawn
    // outside the panel.
    viewport.gameObject().AddComponent<engine::RectMask>();
    auto& content = engine::GameObject::Create("content", viewport.gameObject())
                        .AddComponent<engine::RectTransform>();
    // The content is pinned to the viewport's left edge and takes its full height. With the pivot
    // at x = 0 it widens to the right as items are added, so the first item stays in place.
    content.anchorMin = {0.0f, 0.0f};
    content.anchorMax = {0.0f, 1.0f};
    content.pivot = {0.0f, 0.5f};
    content.sizeDelta = {0.0f, 0.0f};
    // The fitter first: the row then sizes the content from its items and places them (the
    // interface walk runs an element's last layout controller).
    auto& fitter = content.gameObject().AddComponent<engine::ContentSizeFitter>();
    fitter.horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    auto& row = content.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    // The content's width follows from the items: ten of them need 10 x 150 for the buttons, 9 x
    // 12 for the gaps and 8 for the padding, 1616 units in all.
    row.spacing = 12.0f;
    // The padding of 4 matches how far the selection ring sticks out, so the ring of the first or
    // last item is not cut by the mask.
    row.padding.left = 4;
    row.padding.right = 4;
    row.padding.top = 4;
    row.padding.bottom = 4;
    row.childAlignment = TextAnchor::MiddleLeft;
    // The scroll view sits on the panel, not on the viewport, so it goes inactive together with
    // its tab.
    auto& scroll = panel.AddComponent<engine::ScrollRect>();
    scroll.content = &content;
    scroll.viewport = &viewport;
    scroll.vertical = false;
    return scroll;
}

// The upgrades tab: one card per stat with its level, the price of the next step (or "done")
// and the press that buys it.
void BuildUpgradeCards(GameObject& panel, game::GarageController& garage) {
    // Cards are 200 wide with 12 between them, at 12, 224, 436, 648 and 860, so the last ends at
    // 1060. This tab has no scroll view: the cards have to fit the panel's width.
    float x = 12.0f;
    for (const StatRow& row : StatRows) {
        // The same enum index as in the stats panel, so slot i means the same stat in the bars,
        // the levels and the prices.
        const std::size_t i = static_cast<std::size_t>(row.stat);
        auto& card = Picture(panel, std::string("upgrade_") + row.upgradeType, BoxSprite, ItemBack,
                             {0.0f, 0.5f}, {x, 0.0f}, {200.0f, ListHeight - 8.0f});
        card.rectTransform().pivot = {0.0f, 0.5f};
        auto& press = card.gameObject().AddComponent<engine::Button>();
        // The handler keeps its own copy of the type string, while the garage is captured by
        // reference and must outlive the card.
        const std::string type = row.upgradeType;
        OnClick(press, [&garage, type] { garage.ButtonUpgradeClicked(type); });
        GameObject& c = card.gameObject();
        BindTerm(Plain(Label(c, "name", "", 18.0f, {0.5f, 1.0f}, {0.0f, -10.0f}, {190.0f, 28.0f},
                             TextAnchor::MiddleCenter, Caption)),
                 row.term, true)
            .rectTransform()
            .pivot = {0.5f, 1.0f};
        garage.upgradePercents[i] =
            &Plain(Label(c, "level", "", 26.0f, Center, {0.0f, 4.0f}, {190.0f, 34.0f}));
        garage.upgradePercents[i]->rectTransform().pivot = Center;
        auto& pricePill =
            Picture(c, "priceBack", PillSprite, Dark, {0.5f, 0.0f}, {0.0f, 10.0f}, {176.0f, 38.0f});
        pricePill.rectTransform().pivot = {0.5f, 0.0f};
        // The pill and the labels let the pointer through, which makes the whole card a single
        // press area.
        pricePill.raycastTarget = false;
        garage.upgradeCoinLabels[i] =
            &Plain(Label(pricePill.gameObject(), "price", "", 22.0f, Center, {0, 0},
                         {170.0f, 34.0f}, TextAnchor::MiddleCenter, game::GameColors::coinColor));
        garage.upgradeCoinLabels[i]->rectTransform().pivot = Center;
        // As with the stats row, the nitro card can be hidden alone, and being last it leaves no
        // gap.
        if (row.stat == game::UpgradeStat::Nitro) {
            garage.upgradeNitroGo = &c;
        }
        x += 212.0f;
    }
}

// Builds the four tab buttons with their closed panels, then fills the panels. The rows point
// straight at the garage's own GarageTab members, so the loop writes its results into the
// controller and the local table can go away afterwards.
void BuildTabs(GameObject& root, game::GarageController& garage) {
    struct TabRow {
        game::GarageTab* tab;
        const char* name;
        const char* term;
        const char* glyph;
    };
    const TabRow rows[] = {
        {&garage.colorsTab, "tabColor", "garage_paint", "\u25C6"},
        {&garage.decalsTab, "tabDecal", "garage_decals", "\u2605"},
        {&garage.upgradesTab, "tabUpgrades", "garage_upgrades", "\u25B2"},
        {&garage.tiresTab, "tabTires", "garage_tires", "\u25CE"},
    };
    // Tabs step by 160 (150 wide plus 10), at 20, 180, 340 and 500, so the row ends at 650.
    float x = BottomMargin;
    for (const TabRow& row : rows) {
        game::GarageTab& tab = *row.tab;
        auto& face = Picture(root, row.name, BoxSprite, Panel, BottomLeft, {x, BottomMargin},
                             {TabWidth, TabHeight});
        auto& press = face.gameObject().AddComponent<engine::Button>();
        GameObject* button = &face.gameObject();
        // The handler passes the tab's own button object, the same pointer stored in tab.button
        // below, so TabClicked can tell which tab was pressed. The pointer is captured by value
        // because the local variable is gone by then.
        OnClick(press, [&garage, button] { garage.TabClicked(button); });
        auto& highlight = Picture(face.gameObject(), "highlight", PillSprite, Yellow, {0.5f, 0.0f},
                                  {0.0f, 4.0f}, {TabWidth - 30.0f, 5.0f});
        highlight.rectTransform().pivot = {0.5f, 0.0f};
        highlight.raycastTarget = false;
        highlight.gameObject().SetActive(false);
        auto& icon = Plain(Label(face.gameObject(), "icon", row.glyph, 30.0f, {0.5f, 1.0f},
                                 {0.0f, -6.0f}, {TabWidth, 36.0f}));
        icon.rectTransform().pivot = {0.5f, 1.0f};
        BindTerm(Plain(Label(face.gameObject(), "caption", "", 16.0f, {0.5f, 0.0f}, {0.0f, 12.0f},
                             {TabWidth - 8.0f, 24.0f})),
                 row.term, true)
            .rectTransform()
            .pivot = {0.5f, 0.0f};
        tab.button = button;
        tab.highlight = &highlight.gameObject();
        tab.container = &TabPanel(root, (std::string(row.name) + "Panel").c_str());
        // The glyph stands for the tab's icon: tinted by the garage as the tab opens.
        auto& tint = icon.gameObject().AddComponent<engine::Image>();
        tint.color = garage.normalTabColor;
        // Kept disabled so that it holds the colour without drawing a filled box over the glyph.
        tint.SetEnabled(false);
        tab.icon = &tint;
        x += TabWidth + 10.0f;
    }
    // These lines need the loop to have finished: they use the button and the container pointers
    // it stored, and the containers are dereferenced.
    garage.upgradesButtonGo = garage.upgradesTab.button;
    garage.colorDragScrollView = &ItemList(*garage.colorsTab.container);
    garage.decalDragScrollView = &ItemList(*garage.decalsTab.container);
    garage.tireDragScrollView = &ItemList(*garage.tiresTab.container);
    BuildUpgradeCards(*garage.upgradesTab.container, garage);
    // Only the template names are handed over. They resolve because BuildGarageScreen registers
    // the templates before it builds the tabs.
    garage.carColorTemplate = ColorItemTemplate;
    garage.carDecalTemplate = DecalItemTemplate;
    garage.carTireTemplate = TireItemTemplate;
}

// [Section] Purchase bar

void BuildPurchaseBar(GameObject& root, game::GarageController& garage) {
    auto& price = Picture(root, "purchasePrice", PillSprite, Dark, {0.5f, 0.0f},
                          {0.0f, BottomMargin}, {320.0f, TabHeight});
    price.rectTransform().pivot = {0.5f, 0.0f};
    price.raycastTarget = false;
    // The container and the label are stored separately: one shows or hides the whole pill, the
    // other carries the amount. The pill starts hidden, since nothing is being bought yet.
    garage.purchasePriceContainerGo = &price.gameObject();
    garage.purchasePrice =
        &Plain(Label(price.gameObject(), "price", "", 38.0f, Center, {0, 0}, {300.0f, 60.0f},
                     TextAnchor::MiddleCenter, game::GameColors::coinColor));
    garage.purchasePrice->rectTransform().pivot = Center;
    price.gameObject().SetActive(false);

    // The 440-unit bar holds cancel (200) at its left end and buy (220) at its right end, which
    // leaves 20 between them.
    auto& bar =
        Element(root, "buyBar", BottomRight, {-BottomMargin, BottomMargin}, {440.0f, TabHeight});
    bar.pivot = {1.0f, 0.0f};
    ButtonParts cancel = TermButton(bar.gameObject(), "cancelButton", "cancel", Gray, BottomLeft,
                                    {0.0f, 0.0f}, {200.0f, TabHeight}, 28.0f);
    OnClick(*cancel.button, [&garage] { garage.ButtonCancelClicked(); });
    ButtonParts buy = TermButton(bar.gameObject(), "buyButton", "garage_buy", Yellow, BottomRight,
                                 {0.0f, 0.0f}, {220.0f, TabHeight}, 30.0f);
    OnClick(*buy.button, [&garage] { garage.ButtonBuyClicked(); });
    // Despite its name this is the whole bar, so switching it shows or hides cancel together with
    // buy.
    garage.buyButtonGo = &bar.gameObject();
    bar.gameObject().SetActive(false);

    // The next button takes the same corner as the purchase bar, so only one of them should be
    // active at a time. The bar starts hidden and this one visible; code that shows one has to
    // hide the other.
    ButtonParts next = TermButton(root, "nextButton", "button_next", Yellow, BottomRight,
                                  {-BottomMargin, BottomMargin}, {240.0f, TabHeight}, 30.0f);
    OnClick(*next.button, [&garage] { garage.ButtonNextClicked(); });
    garage.nextButtonGo = &next.background->gameObject();
}

}  // namespace

// [Section] Assembly

game::GarageController& BuildGarageScreen(GameObject& parent, GameObject& set,
                                          GameObject& carContainer) {
    // Sprites come first because the builders below look them up by name as they go, and the item
    // templates must be known before the garage fills its lists.
    RegisterSprites();
    RegisterItemTemplates();
    // The controller gets an object of its own beside the canvas, so it stays active while the
    // screen's root is switched off.
    auto& object = GameObject::Create("GarageController", parent);
    auto& garage = object.AddComponent<game::GarageController>();
    // The set and the bike's container belong to the caller. The garage keeps plain pointers to
    // them, so both must outlive it.
    garage.sceneGO = &set;
    garage.carContainer = &carContainer;

    auto& canvas = GameObject::Create("GarageCanvas", parent);
    canvas.AddComponent<engine::RectTransform>().Stretch();
    canvas.AddComponent<engine::Canvas>().sortingOrder = GarageSortingOrder;
    GameObject& root = Filler(canvas, "Garage").gameObject();
    // The garage opens and closes this root, not the canvas above it, so the canvas with its
    // sorting order stays in place.
    garage.containerGo = &root;

    BuildTopBar(root, garage);
    garage.previousCarGo =
        &BrowseArrow(root, "previousCar", "\u2039", {0.0f, 0.5f}, {30.0f, 40.0f});
    garage.nextCarGo = &BrowseArrow(root, "nextCar", "\u203A", {1.0f, 0.5f}, {-30.0f, 40.0f});
    // Arrow handlers are attached here because BrowseArrow knows nothing of the garage; it only
    // guarantees the BrowseButton fetched here.
    OnClick(*garage.previousCarGo->GetComponent<game::BrowseButton>(),
            [&garage] { garage.ButtonPreviousCarClicked(); });
    OnClick(*garage.nextCarGo->GetComponent<game::BrowseButton>(),
            [&garage] { garage.ButtonNextCarClicked(); });
    BuildStatsPanel(root, garage);
    BuildTabs(root, garage);
    BuildPurchaseBar(root, garage);

    // Left and right browse while an arrow has the focus, so the keys start there.
    auto& layer = root.AddComponent<engine::FocusLayer>();
    layer.priority = GarageFocusPriority;
    layer.defaultSelection = garage.nextCarGo;
    // The screen and its set are hidden last, once every reference is wired, so the caller gets a
    // closed garage that is complete and ready to open.
    root.SetActive(false);
    set.SetActive(false);
    return garage;
}

}  // namespace content::ui
