// Layout of the career's and free ride's menu screens on the 720-unit-high canvas: the gangs in
// two rows under the menu frame, the career map filling the screen with the race panel on its
// right, the free ride maps in one row.
//
// Index: [Section] Helpers · Gangs · Career map · Race panel · Free ride · Assembly
#include "content/screens/CareerScreens.h"

#include <array>
#include <string>

#include "content/screens/CareerPictures.h"
#include "content/screens/UiKit.h"
#include "content/screens/Widgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusLayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "game/career/FreeRideController.h"
#include "game/career/GangsController.h"
#include "game/career/MapController.h"
#include "game/career/RaceData.h"
#include "game/career/RacerLook.h"
#include "game/career/RacingController.h"
#include "game/menus/MenuController.h"
#include "game/menus/SharedMenusController.h"
#include "game/menus/SliderColor.h"

namespace content::ui {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using glm::vec2;
using glm::vec4;

constexpr vec4 Caption{0.75f, 0.78f, 0.84f, 1.0f};
constexpr vec4 CoinYellow{1.0f, 0.84f, 0.2f, 1.0f};
constexpr vec4 Shade{0.0f, 0.0f, 0.0f, 0.55f};
// Labels that hold money keep a plain C in their text, such as "0C" or "+0C". CoinLetters tells
// the label to draw that letter with this code point instead, so code that fills in an amount goes
// on writing an ordinary C.
constexpr char32_t CoinSign = U'\u00A9';

// [Section] Helpers

engine::Text& CoinLetters(engine::Text& label) {
    label.DrawLetterAs(U'C', CoinSign);
    return label;
}

// Places a picture by its middle: position is the offset of the centre from the anchor, not of a
// corner. The race icon's disc, 72 wide at {52, -52} from the top left, therefore covers 16 to 88
// on both axes. Raycasts are off, so a press on the picture reaches the button or toggle it
// decorates.
engine::Image& Sprite(GameObject& parent, std::string name, std::string_view sprite, vec2 anchor,
                      vec2 position, vec2 size, vec4 color = White) {
    auto& image = Picture(parent, std::move(name), sprite, color, anchor, position, size);
    image.rectTransform().pivot = Center;
    image.raycastTarget = false;
    return image;
}

// Gives a label the same centre placement and press-through as Sprite. It returns the label it was
// given, so it can wrap a Label call in the middle of an expression, as in the BindTerm calls
// below.
engine::Text& Centred(engine::Text& label) {
    label.rectTransform().pivot = Center;
    label.raycastTarget = false;
    return label;
}

// The handle from Add is dropped, so nothing here can take a handler off again. The handlers below
// capture controllers and buttons by reference, so these objects have to live as long as the
// button can be pressed.
template <typename Call>
void OnClick(engine::Button& button, Call call) {
    (void)button.onClick.Add(std::move(call));
}

// Makes a screen a focus layer of its own, with the object that is selected first. Call it once
// that object exists: the builders do so near their end, and on the map screen the race button
// only comes into being inside BuildRacePanel.
engine::FocusLayer& AddLayer(GameObject& container, GameObject* first) {
    auto& layer = container.AddComponent<engine::FocusLayer>();
    layer.priority = CareerFocusPriority;
    layer.defaultSelection = first;
    return layer;
}

// The career order of the maps, as the gangs stand on their screen.
constexpr std::array<game::MapType, 7> GangOrder{
    game::MapType::Village, game::MapType::Desert, game::MapType::Winter, game::MapType::City,
    game::MapType::Winter2, game::MapType::City2,  game::MapType::Desert2};

// [Section] Gangs

GameObject& BuildGangButton(GameObject& parent, game::MapType map, vec2 position,
                            game::GangsController& gangs) {
    // The size fits the grid in BuildGangs: columns 290 apart leave 20 between buttons 270 wide,
    // and rows at -190 and -450 leave 20 between buttons 240 high. Change the two places together.
    constexpr vec2 Size{270.0f, 240.0f};
    // The button object is named after its map, and the click handler passes on just that object,
    // so the name is what tells one gang's button from another.
    const std::string name(game::ToString(map));
    auto& face = Picture(parent, name, BoxSprite, Panel, TopCenter, position, Size);
    // With the pivot on the top edge, position.y is where the button's top lies, whatever its
    // height.
    face.rectTransform().pivot = {0.5f, 1.0f};
    GameObject& button = face.gameObject();
    auto& press = button.AddComponent<engine::Button>();
    press.targetGraphic = &face;
    OnClick(press, [&gangs, &button] { gangs.OnButtonMapClicked(button); });

    // The map's picture behind the leader, and the grey veil a locked gang wears instead.
    auto& art = Picture(button, "half_transparent", MapSpritePath(map), {1, 1, 1, 0.8f}, Center,
                        {0, 10}, {258, 160});
    // The art is centred 10 above the middle of a button 240 high, so it runs from 30 below the
    // top edge to 50 above the bottom one. The title strip reaches up to 62 and so overlaps it by
    // 12.
    art.rectTransform().pivot = Center;
    art.raycastTarget = false;
    auto& veil = Picture(button, "half_transparent_bw", BoxSprite, {0.2f, 0.2f, 0.22f, 0.85f},
                         Center, {0, 10}, {258, 160});
    veil.rectTransform().pivot = Center;
    veil.raycastTarget = false;
    // The button is built in its open look: veil, leader, lock and lock title all start hidden.
    // The controller is handed the button alone and no pointers to these children, so check any
    // renaming or re-nesting here against GangsController.
    veil.gameObject().SetActive(false);
    Sprite(button, "leader", game::RacerLook::AvatarPath(game::RacerLabels::Racer1), Center,
           {0, 18}, {96, 96})
        .gameObject()
        .SetActive(false);

    auto& percentBack =
        Picture(button, "percentBack", PillSprite, Dark, TopRight, {-8, -8}, {84, 34});
    percentBack.raycastTarget = false;
    Centred(Label(percentBack.gameObject(), "percent", "%0", 20.0f, Center, {0, 0}, {76, 28},
                  TextAnchor::MiddleCenter, Yellow));

    auto& titleBack = Picture(button, "titleBack", BoxSprite, {0.1f, 0.1f, 0.12f, 0.9f},
                              BottomCenter, {0, 6}, {258, 56});
    titleBack.rectTransform().pivot = {0.5f, 0.0f};
    titleBack.raycastTarget = false;
    auto& bar = Element(button, "bottomBar", BottomCenter, {0, 6}, {258, 56});
    bar.pivot = {0.5f, 0.0f};
    auto& title = Centred(Label(bar.gameObject(), "title", "", 26.0f, Center, {0, 0}, {240, 40}));
    BindTerm(title, game::MapController::MapTerm(map), true);
    Sprite(bar.gameObject(), "lock", LockSprite, {0.0f, 0.5f}, {34, 0}, {34, 34})
        .gameObject()
        .SetActive(false);
    // Shifted 18 to the right to make room for the lock. In the bar of 258 the lock covers 17 to
    // 51, and this label, centred at 129 + 18 = 147 and 190 wide, covers 52 to 242. It shares the
    // bar with the title, so the two are alternatives.
    auto& lockTitle = Centred(Label(bar.gameObject(), "lockTitle", "", 24.0f, Center, {18, 0},
                                    {190, 40}, TextAnchor::MiddleCenter, Caption));
    lockTitle.gameObject().SetActive(false);
    return button;
}

// Builds the whole screen while its container is still active and hides it as the last step. The
// returned controller is a component of that container and lives as long as it does.
game::GangsController& BuildGangs(GameObject& canvas) {
    GameObject& container = Filler(canvas, "Gangs").gameObject();
    auto& gangs = container.AddComponent<game::GangsController>();
    gangs.container = &container;
    auto& title = Label(container, "title", "", 44.0f, TopLeft, {40, -122}, {600, 60},
                        TextAnchor::MiddleLeft, Yellow);
    title.font = "Condensed-Bold";
    BindTerm(title, "menu_career", true);

    constexpr float Step = 290.0f;
    for (std::size_t i = 0; i < GangOrder.size(); ++i) {
        // The first four gangs fill the upper row at columns -1.5 to 1.5, which is x = -435, -145,
        // 145 and 435. The other three take columns -1 to 1, so x = -290, 0 and 290, and each row
        // is centred by itself. An eighth map would land at column 2 and leave the lower row off
        // centre.
        const bool firstRow = i < 4;
        const float column =
            firstRow ? static_cast<float>(i) - 1.5f : static_cast<float>(i - 4) - 1.0f;
        const vec2 position{column * Step, firstRow ? -190.0f : -450.0f};
        // Buttons are added in GangOrder, the same order in which BuildLevels fills map.levels, so
        // an index means the same map in both lists. The first one also becomes the screen's
        // default selection.
        gangs.mapButtons.push_back(&BuildGangButton(container, GangOrder[i], position, gangs));
    }
    AddLayer(container, gangs.mapButtons.front());
    container.SetActive(false);
    return gangs;
}

// [Section] Career map

// A race point: the coloured face, the ring while it is chosen, the line that joins it to the
// road, the mode icon or, for a boss, the boss's avatar in a round mask; a toggle of the map's
// group that chooses its race.
GameObject& BuildRacePoint(GameObject& points, int id, vec2 at, engine::ToggleGroup& group,
                           game::MapController& map) {
    // The object's name is the race's index from zero, while the number shown above the point is
    // one higher: the point named "0" reads 1. The bottom left anchor with a centred pivot matches
    // the origin that RacePointPosition measures from.
    auto& point = Element(points, std::to_string(id), BottomLeft, at, {84, 84});
    point.pivot = Center;
    GameObject& object = point.gameObject();
    auto& line = Picture(object, "line", PillSprite, White, Center, {0, -34}, {10, 40});
    line.rectTransform().pivot = Center;
    line.raycastTarget = false;
    // The face is the one picture here whose raycastTarget is left as it comes. The line and the
    // Sprite pictures turn theirs off, so the face is what takes the press for the toggle.
    auto& bg = Picture(object, "bg", CircleSprite, White, Center, {0, 0}, {70, 70});
    bg.rectTransform().pivot = Center;
    auto& selected = Sprite(object, "selected", RingSprite, Center, {0, 0}, {92, 92});
    Sprite(object, "icon", ModeSpritePath(game::RaceMode::Normal), Center, {0, 0}, {48, 48});
    auto& mask = Element(object, "mask", Center, {0, 0}, {64, 64});
    mask.pivot = Center;
    Sprite(mask.gameObject(), "avatar", game::RacerLook::AvatarPath(game::RacerLabels::Racer1),
           Center, {0, 0}, {64, 64});
    // The mode icon and the boss's avatar sit on the same spot. A point starts as an ordinary race
    // with the icon showing and the avatar hidden.
    mask.gameObject().SetActive(false);
    auto& number =
        Centred(Label(object, "number", std::to_string(id + 1), 20.0f, Center, {0, 48}, {60, 26}));
    number.shadow = true;

    auto& toggle = object.AddComponent<engine::Toggle>();
    toggle.targetGraphic = &bg;
    toggle.graphic = &selected;
    toggle.group = &group;
    (void)toggle.onValueChanged.Add([&map, &object](bool on) {
        // The event also fires when a toggle goes off. Without this test, moving the choice from
        // one point to another would report the point being left as clicked too.
        if (on) {
            map.ButtonRaceClicked(object);
        }
    });
    return object;
}

// Adds one level for each map in GangOrder, even when there is no RacingController or it has no
// races for that map; such a level simply gets no points. The races are read once, here, so the
// controller and its data must be ready before the screens are built, or the points will be
// absent.
void BuildLevels(GameObject& content, game::MapController& map) {
    const game::RacingController* racing = game::RacingController::Instance();
    for (const game::MapType type : GangOrder) {
        game::LevelData level;
        level.type = type;
        level.mapSprite = engine::Sprites::Get(MapSpritePath(type));
        level.mapBackgroundLength = static_cast<int>(MapPictureLength);
        // Every map's points lie over the same scroll content, so each set has its own parent that
        // starts hidden, and showing a map means switching on its set alone. A toggle group for
        // each set keeps the choice on one map apart from that on another.
        GameObject& points =
            Filler(content, "racePoints" + std::string(game::ToString(type))).gameObject();
        auto& group = points.AddComponent<engine::ToggleGroup>();
        const game::Maps* races = racing != nullptr ? racing->GetMapFromLevelType(type) : nullptr;
        const int count = races != nullptr ? static_cast<int>(races->races.size()) : 0;
        for (int id = 0; id < count; ++id) {
            // The count goes along with the index because the points are spread over the whole
            // road: the same index sits elsewhere on a map with a different number of races.
            BuildRacePoint(points, id, RacePointPosition(id, count), group, map);
        }
        points.SetActive(false);
        level.racePoints = &points;
        map.levels.push_back(level);
    }
}

// Declared ahead because BuildMap calls it, while its body stands in a section of its own further
// down.
void BuildRacePanel(GameObject& container, game::MapController& map);

game::MapController& BuildMap(GameObject& canvas) {
    GameObject& container = Filler(canvas, "CareerMap").gameObject();
    container.AddComponent<engine::Image>().color = {0.05f, 0.06f, 0.08f, 1.0f};
    auto& map = container.AddComponent<game::MapController>();
    map.containerGo = &container;

    // The scrolling map: a window over the long picture, which is the scroll's content.
    GameObject& view = Filler(container, "mapScroll").gameObject();
    view.AddComponent<engine::RectMask>();
    auto& content = GameObject::Create("mapImage", view).AddComponent<engine::RectTransform>();
    // The content is placed by its bottom left corner at the picture's full size, so race
    // positions in interface units can be used as they are, with no scaling.
    content.Place(BottomLeft, BottomLeft, {0, 0}, {MapPictureLength, 720.0f});
    auto& picture = content.gameObject().AddComponent<engine::Image>();
    picture.sprite = engine::Sprites::Get(MapSpritePath(game::MapType::Village));
    map.mapImage = &picture;
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.content = &content;
    scroll.viewport = view.GetComponent<engine::RectTransform>();
    // The map moves sideways only and stops at the picture's ends. In a view 1280 wide, for
    // example, 2600 - 1280 = 1320 units are left to scroll.
    scroll.vertical = false;
    scroll.movementType = engine::ScrollRect::MovementType::Clamped;
    map.mapScroll = &scroll;
    // Parked out of sight until the controller moves it: centred at a height of 1000 and 120
    // across, its lower edge is at 940, well above the 720 of the picture, and the view's RectMask
    // cuts it off.
    auto& ring = Sprite(content.gameObject(), "mapRing", RingSprite, BottomLeft, {0, 1000},
                        {120, 120}, Yellow);
    map.mapRing = &ring.rectTransform();
    BuildLevels(content.gameObject(), map);

    // Along the top: the map's name, the garage and the way back to the gangs.
    auto& bar =
        Picture(container, "topBar", ShadeSprite, {0, 0, 0, 0.7f}, TopLeft, {0, 0}, {10, 100});
    // This replaces the placement passed to Picture. Once anchorMax is moved to the right corner
    // the bar spans its parent, and the width counts as an addition to that span, so 0 means
    // exactly as wide as the screen. Place takes a single anchor, so anchorMax has to be set after
    // it.
    bar.rectTransform().Place({0.0f, 1.0f}, {0.5f, 1.0f}, {0, 0}, {0, 100});
    bar.rectTransform().anchorMax = {1.0f, 1.0f};
    bar.raycastTarget = false;
    auto& title = Label(container, "mapTitle", "", 44.0f, TopLeft, {40, -18}, {520, 60},
                        TextAnchor::MiddleLeft, Yellow);
    title.font = "Condensed-Bold";
    map.mapTitle = &title;
    auto back =
        MakeButton(container, "backButton", "\u2716", Panel, TopRight, {-24, -18}, {64, 64}, 30.0f);
    // The button's usual background is swapped for a disc, drawn as a simple image because a
    // circle has no straight edges or corners to slice.
    back.background->sprite = engine::Sprites::Get(CircleSprite);
    back.background->type = engine::Image::Type::Simple;
    OnClick(*back.button, [&map] { map.ButtonBackClicked(); });
    auto garage = TermButton(container, "garageButton", "button_garage", Gray, TopRight,
                             {-104, -22}, {220, 56}, 24.0f);
    OnClick(*garage.button, [] {
        // The menu is looked up at each press rather than captured, so this screen can be built
        // before the menu exists. With no menu the press does nothing.
        if (game::MenuController* menu = game::MenuController::Instance()) {
            menu->ButtonGarageClicked();
        }
    });
    map.mapGarageButton = &garage.background->gameObject();
    // The upgrade mark is a child of the garage button, so hiding the button hides the mark with
    // it, while the mark can still be switched by itself.
    auto& upgrade =
        Picture(*map.mapGarageButton, "upgrade", CircleSprite, Red, TopRight, {6, 6}, {26, 26});
    upgrade.raycastTarget = false;
    map.mapGarageUpgrade = &upgrade.gameObject();
    map.mapGarageUpgrade->SetActive(false);

    // Has to come before AddLayer below, because it is what sets map.raceButton, the layer's
    // default selection.
    BuildRacePanel(container, map);

    map.raceNormalSprite = engine::Sprites::Get(ModeSpritePath(game::RaceMode::Normal));
    map.raceNoNitroSprite = engine::Sprites::Get(ModeSpritePath(game::RaceMode::NoNitro));
    map.raceNoTrafficSprite = engine::Sprites::Get(ModeSpritePath(game::RaceMode::NoTraffic));
    map.raceNoCrashSprite = engine::Sprites::Get(ModeSpritePath(game::RaceMode::NoCrash));
    map.raceTimedSprite = engine::Sprites::Get(ModeSpritePath(game::RaceMode::Timed));
    map.raceEliminationSprite = engine::Sprites::Get(ModeSpritePath(game::RaceMode::Elimination));
    map.raceBossSprite = engine::Sprites::Get(ModeSpritePath(game::RaceMode::Boss));
    map.buttonRedSprite = engine::Sprites::Get(ButtonRedSprite);
    map.buttonYellowSprite = engine::Sprites::Get(ButtonYellowSprite);

    AddLayer(container, map.raceButton);
    container.SetActive(false);
    return map;
}

// [Section] Race panel

void BuildRacePanel(GameObject& container, game::MapController& map) {
    // Widths in the panel are mostly written against this value and follow it. The places of the
    // condition icons and the rival slots are fixed numbers, so a different width means setting
    // those again.
    constexpr float Width = 440.0f;
    auto& panel =
        Picture(container, "raceInfo", BoxSprite, Panel, TopRight, {-20, -112}, {Width, 590});
    GameObject& p = panel.gameObject();
    map.raceInfoContainer = &p;

    auto& iconBg = Sprite(p, "raceIconBg", CircleSprite, TopLeft, {52, -52}, {72, 72});
    map.raceIconBg = &iconBg;
    map.raceIcon = &Sprite(iconBg.gameObject(), "raceIcon", ModeSpritePath(game::RaceMode::Normal),
                           Center, {0, 0}, {48, 48});
    map.raceMode = &Label(p, "raceMode", "", 28.0f, TopLeft, {100, -18}, {Width - 116, 40},
                          TextAnchor::MiddleLeft, Yellow);
    map.raceComment = &Label(p, "raceComment", "", 17.0f, TopLeft, {100, -58}, {Width - 116, 44},
                             TextAnchor::UpperLeft, Caption);
    map.raceComment->font = "Sans";

    // The conditions: time of day, weather, police and traffic, one slot each.
    auto& icons = Element(p, "icons", TopLeft, {20, -108}, {Width - 40, 48});
    map.iconsContainer = &icons.gameObject();
    // The two tables run in parallel: a name here belongs to the sprite ending at the same place
    // in the table below. Keep their order equal and end a short row with nullptr in both, since
    // the loop looks for the end in this one only.
    const std::array<std::array<const char*, 3>, 4> slots{{{"day", "evening", "night"},
                                                           {"sunny", "snow", "rain"},
                                                           {"police", "noPolice", nullptr},
                                                           {"traffic", "noTraffic", nullptr}}};
    const std::array<std::array<const char*, 3>, 4> pictures{{{"Day", "Evening", "Night"},
                                                              {"Sunny", "Snow", "Rain"},
                                                              {"Police", "NoPolice", nullptr},
                                                              {"Traffic", "NoTraffic", nullptr}}};
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        for (std::size_t k = 0; k < 3 && slots[slot][k] != nullptr; ++k) {
            // The alternatives of a condition share one spot, at x = 30, 130, 230 or 330, and none
            // is hidden here. Which of them shows is up to the controller, which gets their parent
            // through iconsContainer.
            Sprite(icons.gameObject(), slots[slot][k],
                   std::string(IconSpritePrefix) + pictures[slot][k], {0.0f, 0.5f},
                   {30.0f + 100.0f * static_cast<float>(slot), 0.0f}, {44, 44});
        }
    }

    BindTerm(Label(p, "difficultyCaption", "", 16.0f, TopLeft, {20, -166}, {160, 24},
                   TextAnchor::MiddleLeft, Caption),
             "map_difficulty", true);
    auto& difficulty =
        BuildColoredSlider(p, "difficultyBar", TopLeft, {190, -166}, {Width - 210, 22});
    // Relies on BuildColoredSlider putting the Slider on the very object it returns. The bar only
    // displays a value, with 10 as full, so it is made non-interactive to keep the player from
    // dragging it.
    auto* slider = difficulty.gameObject().GetComponent<engine::Slider>();
    slider->maxValue = 10.0f;
    slider->SetInteractable(false);
    map.difficultyBar = slider;

    // Unlike the captions bound to a term, this one starts empty and is handed to the controller,
    // which can therefore change the wording along with the value beside it.
    map.distanceLabel = &Label(p, "distanceLabel", "", 16.0f, TopLeft, {20, -198}, {160, 30},
                               TextAnchor::MiddleLeft, Caption);
    map.distance = &Label(p, "distance", "", 26.0f, TopLeft, {190, -198}, {Width - 210, 30},
                          TextAnchor::MiddleLeft);

    // The rivals: three round slots, or the boss's card, or the clock of a timed race.
    auto& rivals = Element(p, "rivals", TopLeft, {20, -240}, {Width - 40, 120});
    GameObject& r = rivals.gameObject();
    for (int k = 0; k < game::MapController::RivalSlots; ++k) {
        // The slots are centred at x = 70, 200 and 330 and are 104 wide, so they cover 18 to 382
        // of the 400 available and leave equal margins. The photo is a child of its disc and hides
        // with it; at 96 across it leaves a rim of 4 for the disc's colour.
        auto& back = Sprite(r, "racerBg" + std::to_string(k), CircleSprite, {0.0f, 0.5f},
                            {70.0f + 130.0f * static_cast<float>(k), 0.0f}, {104, 104});
        map.racerBg[static_cast<std::size_t>(k)] = &back;
        map.racerPhoto[static_cast<std::size_t>(k)] = &Sprite(
            back.gameObject(), "photo", game::RacerLook::AvatarPath(game::RacerLabels::Racer1),
            Center, {0, 0}, {96, 96});
    }
    auto& boss = Sprite(r, "bossBg", BoxSprite, Center, {0, 0}, {Width - 40, 116});
    // Sprite is mostly used for pictures shown whole. This one is a box stretched to 400 by 116,
    // so it is sliced to keep its corners in shape.
    boss.type = engine::Image::Type::Sliced;
    map.bossBg = &boss;
    map.bossPhoto = &Sprite(boss.gameObject(), "bossPhoto",
                            game::RacerLook::AvatarPath(game::RacerLabels::Racer1), {0.0f, 0.5f},
                            {64, 0}, {96, 96});
    map.bossName = &Label(boss.gameObject(), "bossName", "", 28.0f, {0.0f, 0.5f}, {126, 18},
                          {250, 40}, TextAnchor::MiddleLeft);
    // The stars line up under the name: centred at 196 and 140 wide, they begin at 126, the x
    // given to bossName.
    map.bossStars = &Sprite(boss.gameObject(), "bossStars", game::RacerLook::StarsPath(3),
                            {0.0f, 0.5f}, {196, -22}, {140, 28});
    boss.gameObject().SetActive(false);
    auto& timed = Picture(r, "timedBg", BoxSprite, Dark, Center, {0, 0}, {Width - 40, 116});
    timed.rectTransform().pivot = Center;
    Sprite(timed.gameObject(), "clock", std::string(ModeSpritePrefix) + "Timed", {0.0f, 0.5f},
           {60, 0}, {64, 64});
    map.timedLabel = &Centred(
        Label(timed.gameObject(), "timedLabel", "00:00", 48.0f, Center, {40, 0}, {240, 64}));
    map.timedBg = &timed.gameObject();
    // The rival slots, the boss's card and the clock fill the same area. The panel starts with the
    // slots showing and the other two hidden, so whoever shows one must hide the rest.
    map.timedBg->SetActive(false);

    // The prizes.
    BindTerm(Label(p, "prizeCaption", "", 16.0f, TopLeft, {20, -372}, {200, 30},
                   TextAnchor::MiddleLeft, Caption),
             "race_prize", true);
    map.prizeCoin = &CoinLetters(Label(p, "prizeCoin", "0C", 28.0f, TopLeft, {220, -372},
                                       {Width - 240, 30}, TextAnchor::MiddleRight, CoinYellow));
    map.bonusComment = &Label(p, "bonusComment", "", 17.0f, TopLeft, {20, -410}, {Width - 170, 44},
                              TextAnchor::MiddleLeft, Caption);
    map.bonusComment->font = "Sans";
    // The comment's place and width, 20 + 270, end at 290, exactly where this amount begins. Widen
    // one only by narrowing the other.
    map.bonusCoin = &CoinLetters(Label(p, "bonusCoin", "+0C", 24.0f, TopLeft, {Width - 150, -410},
                                       {130, 44}, TextAnchor::MiddleRight, CoinYellow));

    // The race button, or the lock of a race still to come, or the mark of one fully done.
    auto race =
        TermButton(p, "raceButton", "map_race", White, BottomCenter, {0, 24}, {300, 80}, 34.0f);
    race.background->rectTransform().pivot = {0.5f, 0.0f};
    race.background->sprite = engine::Sprites::Get(ButtonRedSprite);
    OnClick(*race.button, [&map] { map.GotoRace(); });
    // This pointer shows or hides the button and serves as the map's first selection, while
    // raceButtonBg gives access to the image whose red or yellow sprite can be exchanged.
    map.raceButton = &race.background->gameObject();
    map.raceButtonBg = race.background;
    auto& locked = Element(p, "raceLocked", BottomCenter, {0, 24}, {300, 80});
    locked.pivot = {0.5f, 0.0f};
    Sprite(locked.gameObject(), "lock", LockSprite, {0.0f, 0.5f}, {40, 0}, {48, 48});
    BindTerm(Centred(Label(locked.gameObject(), "label", "", 28.0f, Center, {30, 0}, {220, 50},
                           TextAnchor::MiddleCenter, Caption)),
             "map_locked", true);
    map.raceLocked = &locked.gameObject();
    auto& done = Element(p, "raceDone", BottomCenter, {0, 24}, {300, 80});
    done.pivot = {0.5f, 0.0f};
    Sprite(done.gameObject(), "mark", BonusSuccessfulSprite, {0.0f, 0.5f}, {40, 0}, {56, 56});
    BindTerm(Centred(Label(done.gameObject(), "label", "", 28.0f, Center, {30, 0}, {220, 50},
                           TextAnchor::MiddleCenter, Green)),
             "map_done", true);
    map.raceDone = &done.gameObject();
    // Button, lock and done mark stand on the same 300 by 80 spot, so one of them is to show at a
    // time. The button is the one left on.
    map.raceLocked->SetActive(false);
    map.raceDone->SetActive(false);
    // The panel starts hidden inside its screen, so showing the map does not bring it up;
    // raceInfoContainer has to be switched on as well.
    p.SetActive(false);
}

// [Section] Free ride

game::FreeRideController& BuildFreeRide(GameObject& canvas) {
    GameObject& container = Filler(canvas, "FreeRide").gameObject();
    auto& freeRide = container.AddComponent<game::FreeRideController>();
    freeRide.container = &container;
    auto& title = Label(container, "title", "", 44.0f, TopLeft, {40, -122}, {600, 60},
                        TextAnchor::MiddleLeft, Yellow);
    title.font = "Condensed-Bold";
    BindTerm(title, "menu_freeride", true);

    // The array's length comes from the controller. If MapCount grew and no map were added here,
    // the code would still compile, and the extra entry would silently be the MapType whose value
    // is zero.
    constexpr std::array<game::MapType, game::FreeRideController::MapCount> Maps{
        game::MapType::Village, game::MapType::Desert, game::MapType::Winter, game::MapType::City};
    constexpr vec2 Size{280.0f, 400.0f};
    for (std::size_t i = 0; i < Maps.size(); ++i) {
        const game::MapType type = Maps[i];
        // Four cards at x = -450, -150, 150 and 450. Being 280 wide, they stand 20 apart and take
        // up 1180 units in all.
        const vec2 position{(static_cast<float>(i) - 1.5f) * 300.0f, -200.0f};
        auto& face = Picture(container, std::string(game::ToString(type)), BoxSprite, Panel,
                             TopCenter, position, Size);
        face.rectTransform().pivot = {0.5f, 1.0f};
        GameObject& button = face.gameObject();
        auto& press = button.AddComponent<engine::Button>();
        press.targetGraphic = &face;
        OnClick(press, [&freeRide, &button] { freeRide.OnButtonStartRace(button); });
        auto& art = Picture(button, "art", MapSpritePath(type), White, Center, {0, 30}, {268, 290});
        art.rectTransform().pivot = Center;
        art.raycastTarget = false;
        // The long map picture is squeezed to fill the upright card. Keeping its shape of 2600 by
        // 720 would leave a strip only about 74 high at this width.
        art.preserveAspect = false;

        auto& titleBack =
            Picture(button, "titleBack", PillSprite, Dark, TopCenter, {0, -14}, {220, 46});
        titleBack.rectTransform().pivot = {0.5f, 1.0f};
        titleBack.raycastTarget = false;
        Centred(Label(titleBack.gameObject(), "title", "0.0 KM", 26.0f, Center, {0, 0}, {200, 40}));
        Sprite(titleBack.gameObject(), "lock", LockSprite, {0.0f, 0.5f}, {26, 0}, {30, 30})
            .gameObject()
            .SetActive(false);
        // Takes the title's place on a locked map. In the pill of 220 the lock covers 11 to 41,
        // and this text, centred at 110 + 14 = 124, starts at 44.
        Centred(Label(titleBack.gameObject(), "lockTitle", "", 22.0f, Center, {14, 0}, {160, 40},
                      TextAnchor::MiddleCenter, Caption))
            .gameObject()
            .SetActive(false);

        auto& bottomBar = Picture(button, "bottomBar", BoxSprite, {0.1f, 0.1f, 0.12f, 0.9f},
                                  BottomCenter, {0, 6}, {268, 60});
        bottomBar.rectTransform().pivot = {0.5f, 0.0f};
        bottomBar.raycastTarget = false;
        BindTerm(
            Centred(Label(bottomBar.gameObject(), "name", "", 28.0f, Center, {0, 0}, {250, 44})),
            game::MapController::MapTerm(type), true);
        // The slot is the map's index in Maps, so the controller's buttons keep that order.
        freeRide.mapButtons[i] = &button;
    }
    AddLayer(container, freeRide.mapButtons[0]);
    container.SetActive(false);
    return freeRide;
}

}  // namespace

// [Section] Assembly

CareerScreens BuildCareerScreens(GameObject& parent) {
    // The sprites have to be registered before anything is built, because the builders look them
    // up by path as they go, for instance for the level pictures and the mode icons.
    RegisterSprites();
    RegisterWidgetLooks();
    RegisterCareerPictures();
    CareerScreens screens;
    auto& canvas = GameObject::Create("CareerCanvas", parent);
    canvas.AddComponent<engine::RectTransform>().Stretch();
    canvas.AddComponent<engine::Canvas>().sortingOrder = CareerSortingOrder;
    // The currency bar's own layouts come with the rewards; the screens already switch it.
    screens.currencyBar = &canvas.AddComponent<game::SharedMenusController>();
    // The result only points at the controllers; they are components in the canvas under parent,
    // so the pointers are good for as long as that canvas exists. All three screens come back
    // hidden, and it is left to the caller or the controllers to show one.
    screens.gangs = &BuildGangs(canvas);
    screens.map = &BuildMap(canvas);
    screens.freeRide = &BuildFreeRide(canvas);
    return screens;
}

}  // namespace content::ui
