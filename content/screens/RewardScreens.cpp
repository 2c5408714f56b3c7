// Lays out the rewards' screens in code, and the currency bar's own pieces on the menu frame.
#include "content/screens/RewardScreens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "content/screens/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusLayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuController.h"
#include "game/menus/SharedMenusController.h"
#include "game/rewards/DailyGiftController.h"
#include "game/rewards/DailyLoginBonusController.h"
#include "game/run/GameColors.h"

namespace content::ui {
namespace {

using engine::GameObject;

// Builds a one-shot emitter on a child of `parent`, so the burst follows whatever it is attached
// to. With `loop` off it does not repeat by itself. The numbers agree with each other: 40
// particles a second, each living 0.6 s, means at most 24 alive at once, which is `maxParticles`.
// Raise the rate or the lifetime and the cap starts to cut the burst.
engine::ParticleSystem& Bursts(GameObject& parent, const char* name, glm::vec4 color) {
    auto& object = GameObject::Create(name, parent);
    auto& particles = object.AddComponent<engine::ParticleSystem>();
    particles.loop = false;
    particles.emissionRate = 40.0f;
    particles.startLifetime = 0.6f;
    particles.startSpeed = 2.0f;
    particles.startColor = color;
    particles.maxParticles = 24;
    return particles;
}

// [Section] Daily login bonus

// Calendar icons, one per reward type: coins stacked by amount, tickets as slips, cases as boxes.
constexpr std::string_view CoinIconSprite = "Rewards/Coin";
constexpr std::string_view TicketIconSprite = "Rewards/Ticket";
constexpr std::string_view CaseIconSprite = "Rewards/Case";

// Both screen builders call this, so it has to tolerate repeats. The coin sprite alone stands for
// the whole set in the check, which holds only as long as all the reward sprites are registered
// together in this one function.
void RegisterRewardSprites() {
    if (engine::Sprites::Contains(CoinIconSprite)) {
        return;
    }
    engine::Sprites::Register(std::string(CoinIconSprite),
                              PaintCoverage(64, 64, [](float x, float y) {
                                  // Distance from the centre of the 64 by 64 picture. The disc
                                  // fades over one unit at its edge: d = 29.5 gives 1, d = 30
                                  // gives 0.5 and d = 30.5 gives 0. The ring between 21 and 24 is
                                  // dimmed to 0.55, which separates the rim from the centre.
                                  const float d = std::hypot(x - 32.0f, y - 32.0f);
                                  // A rim and a raised centre.
                                  const float disc = std::clamp(30.5f - d, 0.0f, 1.0f);
                                  const float groove = d > 21.0f && d < 24.0f ? 0.55f : 1.0f;
                                  return disc * groove;
                              }));
    engine::Sprites::Register(
        std::string(TicketIconSprite), PaintCoverage(72, 48, [](float x, float y) {
            const bool body = x > 2 && x < 70 && y > 4 && y < 44;
            // Notches on both ends.
            const bool notch =
                std::hypot(x - 2.0f, y - 24.0f) < 8.0f || std::hypot(x - 70.0f, y - 24.0f) < 8.0f;
            // A dashed vertical line three units wide around x = 50. The row modulo 6 cuts three
            // rows and keeps the next three, so rows 6 to 8 are holes and rows 9 to 11 are solid.
            const bool perforation = std::abs(x - 50.0f) < 1.5f && static_cast<int>(y) % 6 < 3;
            return body && !notch && !perforation ? 1.0f : 0.0f;
        }));
    engine::Sprites::Register(
        std::string(CaseIconSprite), PaintCoverage(64, 64, [](float x, float y) {
            const bool box = x > 6 && x < 58 && y > 14 && y < 58;
            const bool lidLine = y > 28 && y < 31;
            // A 16 by 8 block resting on the box, with its inside (x 28 to 36, y beyond 9) taken
            // out, which leaves an arch with legs four units wide.
            const bool handle = x > 24 && x < 40 && y > 6 && y < 14 && !(x > 28 && x < 36 && y > 9);
            // The lid line is cut from the box only; the handle is added afterwards and is not
            // affected by it.
            return (box && !lidLine) || handle ? 1.0f : 0.0f;
        }));
}

// The icon and its scale for each reward type, in the type's order.
std::array<game::DailyBonusSprites, game::DailyRewardTypeCount> BonusLooks() {
    const glm::vec4 coin = game::GameColors::coinColor;
    const glm::vec4 ticket = game::GameColors::ticketColor;
    const glm::vec4 silver{0.78f, 0.8f, 0.84f, 1.0f};
    const glm::vec4 gold{1.0f, 0.84f, 0.3f, 1.0f};
    // The position in this list is the reward type, so the rows must move together with the enum.
    // The array's size is fixed by `DailyRewardTypeCount`: an extra row fails to compile, but a
    // missing one would silently leave an empty sprite name at the end.
    return {{
        {std::string(CoinIconSprite), 0.6f, coin},      // small coins
        {std::string(CoinIconSprite), 0.75f, coin},     // medium coins
        {std::string(CoinIconSprite), 0.9f, coin},      // big coins
        {std::string(TicketIconSprite), 0.6f, ticket},  // small tickets
        {std::string(TicketIconSprite), 0.7f, ticket},  // medium tickets
        {std::string(TicketIconSprite), 0.8f, ticket},  // big tickets
        {std::string(CaseIconSprite), 0.8f, silver},    // silver case
        {std::string(CaseIconSprite), 0.9f, gold},      // gold case
    }};
}

constexpr glm::vec2 CellSize{118.0f, 104.0f};
constexpr float CellGap = 8.0f;

// Places a zero-based day in rows of seven, going down with negative y. Index 9 lands in column 2,
// row 1, at (252, -112), and is named "cell10" with the number 10 on it. No pointer to the pieces
// is kept: the controller is handed only the grid, so the child names and their order are the only
// way to reach them and should not be changed on their own.
void BuildDayCell(GameObject& grid, int index) {
    const int column = index % 7;
    const int row = index / 7;
    const glm::vec2 at{column * (CellSize.x + CellGap), -row * (CellSize.y + CellGap)};
    auto& cell = Element(grid, fmt::format("cell{}", index + 1), TopLeft, at, CellSize);
    GameObject& object = cell.gameObject();
    // Three backgrounds of the same full size lie on one another, one for each state of a day. All
    // of them are left switched on here, as is the check mark below.
    auto& next = Picture(object, "next_day", BoxSprite, Panel, Center, {0, 0}, CellSize);
    next.raycastTarget = false;
    auto& current = Picture(object, "current_day", BoxSprite, {0.98f, 0.45f, 0.1f, 1.0f}, Center,
                            {0, 0}, CellSize);
    current.raycastTarget = false;
    auto& past = Picture(object, "past_day", BoxSprite, {0.2f, 0.22f, 0.25f, 0.9f}, Center, {0, 0},
                         CellSize);
    past.raycastTarget = false;
    auto& day = Label(object, "day", std::to_string(index + 1), 20.0f, TopLeft, {8.0f, -4.0f},
                      {40.0f, 26.0f}, engine::TextAnchor::MiddleLeft);
    day.rectTransform().pivot = TopLeft;
    // The coin is only a starting picture, the same in each cell, and the reward text starts
    // empty. Keeping the aspect matters for the ticket: its 72 by 48 picture fits this square box
    // as about 64 by 43 instead of being stretched.
    auto& icon =
        Picture(object, "rewardIcon", CoinIconSprite, White, Center, {0.0f, 6.0f}, {64.0f, 64.0f});
    icon.raycastTarget = false;
    icon.preserveAspect = true;
    auto& reward = Label(object, "reward", "", 20.0f, {0.5f, 0.0f}, {0.0f, 4.0f}, {110.0f, 26.0f});
    reward.rectTransform().pivot = {0.5f, 0.0f};
    auto& done = Label(object, "completedIcon", "\u2714", 48.0f, Center, {0, 0}, {80.0f, 60.0f},
                       engine::TextAnchor::MiddleCenter, Green);
    done.raycastTarget = false;
}

// [Section] Daily gift

constexpr glm::vec2 SlotSize{150.0f, 210.0f};
constexpr float SlotGap = 14.0f;

// The row of the day's gifts, in order: only kinds that pay something.
struct GiftLook {
    game::DailyGiftTypes type;
    int amount;
};
// The row's width in `BuildDailyGiftScreen` is written for six slots: these five and the free
// coins. Adding a gift here means widening that row and checking it against the box around it.
constexpr GiftLook GiftRow[] = {
    {game::DailyGiftTypes::Coin, 300},  {game::DailyGiftTypes::Ticket, 1},
    {game::DailyGiftTypes::Coin, 600},  {game::DailyGiftTypes::Ticket, 2},
    {game::DailyGiftTypes::Coin, 1500},
};
// The free coins: every four hours, this many.
constexpr int FreeCoinIntervalSeconds = 4 * 3600;
// Goes both to the controller and to the slot's printed amount, so the two cannot drift apart.
constexpr int FreeCoinAmount = 500;

std::string_view GiftIcon(game::DailyGiftTypes type) {
    switch (type) {
        case game::DailyGiftTypes::Coin:
            return CoinIconSprite;
        case game::DailyGiftTypes::Ticket:
            return TicketIconSprite;
        // Kinds other than coins and tickets fall back to the case icon, while `GiftTint` gives
        // them the coin colour.
        default:
            return CaseIconSprite;
    }
}

glm::vec4 GiftTint(game::DailyGiftTypes type) {
    return type == game::DailyGiftTypes::Ticket ? game::GameColors::ticketColor
                                                : game::GameColors::coinColor;
}

// One slot: its number, icon and amount, and the four looks the controller switches.
game::DailyGiftItem BuildGiftSlot(GameObject& row, const char* name, glm::vec2 at,
                                  game::DailyGiftTypes type, int amount,
                                  std::function<void()> take) {
    // The item is returned by value and holds plain pointers to objects created under `row`, so
    // copying it is cheap, but it is valid only while those objects exist. The take button, the
    // check mark and the waiting dots share one place at the bottom of the slot, so just one of
    // them should be visible at a time. None is switched off here.
    game::DailyGiftItem item;
    item.giftType = type;
    item.giftAmount = amount;
    auto& slot = Picture(row, name, BoxSprite, Panel, TopLeft, at, SlotSize);
    // With the pivot in the corner, `at` is the slot's top left corner, which is what the row's
    // stepping by width plus gap relies on.
    slot.rectTransform().pivot = TopLeft;
    GameObject& object = slot.gameObject();
    auto& index = Picture(object, "indexIcon", CircleSprite, Blue, {0.0f, 1.0f}, {8.0f, -8.0f},
                          {36.0f, 36.0f});
    index.rectTransform().pivot = TopLeft;
    index.raycastTarget = false;
    item.indexIcon = &index.gameObject();
    item.indexTxt = &Label(index.gameObject(), "indexTxt", "", 20.0f, Center, {0, 0}, {36, 30});
    auto& icon = Picture(object, "icon", GiftIcon(type), GiftTint(type), Center, {0.0f, 20.0f},
                         {72.0f, 64.0f});
    icon.preserveAspect = true;
    icon.raycastTarget = false;
    Label(object, "amount", fmt::format("X{}", amount), 24.0f, Center, {0.0f, -34.0f},
          {140.0f, 30.0f});

    // Covers the whole slot, including the area of the take button, so it must not be a raycast
    // target or it could catch the pointer in the button's place.
    auto& dim = Picture(object, "notTakeableBackground", BoxSprite, {0.0f, 0.0f, 0.0f, 0.55f},
                        Center, {0, 0}, SlotSize);
    dim.raycastTarget = false;
    item.notTakeableBackground = &dim.gameObject();
    auto takeButton = TermButton(object, "takeGo", "dailygift_take", Yellow, {0.5f, 0.0f},
                                 {0.0f, 10.0f}, {130.0f, 46.0f}, 22.0f);
    takeButton.background->rectTransform().pivot = {0.5f, 0.0f};
    (void)takeButton.button->onClick.Add(std::move(take));
    item.takeGo = &takeButton.background->gameObject();
    auto& taken = Label(object, "alreadyTakenGo", "\u2714", 44.0f, {0.5f, 0.0f}, {0.0f, 10.0f},
                        {130.0f, 46.0f}, engine::TextAnchor::MiddleCenter, Green);
    taken.rectTransform().pivot = {0.5f, 0.0f};
    item.alreadyTakenGo = &taken.gameObject();
    auto& notYet = Label(object, "notTakeableYetGo", "\u2022 \u2022 \u2022", 20.0f, {0.5f, 0.0f},
                         {0.0f, 10.0f}, {130.0f, 46.0f}, engine::TextAnchor::MiddleCenter, Gray);
    notYet.rectTransform().pivot = {0.5f, 0.0f};
    item.notTakeableYetGo = &notYet.gameObject();
    return item;
}

}  // namespace

// The root stays active throughout; only the dimmer, the panel and the collect button are switched
// off. The controller therefore sits on a live object while its window is closed, and opens it
// through the pointers stored here.
game::DailyLoginBonusController& BuildDailyBonusScreen(GameObject& parent) {
    RegisterSprites();
    RegisterRewardSprites();
    auto& root = GameObject::Create("DailyLoginBonus", parent);
    root.AddComponent<engine::RectTransform>().Stretch();
    root.AddComponent<engine::Canvas>().sortingOrder = RewardSortingOrder;
    auto& bonus = root.AddComponent<game::DailyLoginBonusController>();
    bonus.bonusRewardSprites = BonusLooks();

    // The dimmer is a sibling of the panel, not its parent, so opening or closing the window means
    // switching both.
    auto& dim = Filler(root, "dimmer").gameObject().AddComponent<engine::Image>();
    dim.color = {0.0f, 0.0f, 0.0f, 0.7f};
    bonus.dimmer = &dim.gameObject();
    dim.gameObject().SetActive(false);

    GameObject& panel =
        Picture(root, "containerBonus", BoxSprite, Dark, Center, {0, 0}, {940.0f, 640.0f})
            .gameObject();
    bonus.containerBonus = &panel;
    BindTerm(Label(panel, "title", "", 38.0f, {0.5f, 1.0f}, {0.0f, -20.0f}, {800.0f, 50.0f},
                   engine::TextAnchor::MiddleCenter, Yellow),
             "dailybonus_title", true);
    // Seven cells and six gaps make 874 of the panel's 940 units. Four rows and three gaps make
    // 440, and starting 80 below the top that leaves 120 units under the grid for the collect
    // strip.
    const float gridWidth = 7 * CellSize.x + 6 * CellGap;
    auto& grid = Element(panel, "days", {0.5f, 1.0f}, {0.0f, -80.0f},
                         {gridWidth, 4 * CellSize.y + 3 * CellGap});
    grid.pivot = {0.5f, 1.0f};
    // The grid is sized for four rows, that is 28 cells; a 29th would start a fifth row below its
    // lower edge.
    for (int index = 0; index < game::DailyLoginBonusController::CalendarDays; ++index) {
        BuildDayCell(grid.gameObject(), index);
    }
    bonus.container = &grid.gameObject();

    auto& description = Label(panel, "collectDescription", "", 22.0f, {0.5f, 0.0f},
                              {-170.0f, 40.0f}, {480.0f, 56.0f}, engine::TextAnchor::MiddleLeft);
    description.font = "Sans";
    BindTerm(description, "dailybonus_collect_description");
    bonus.collectDescription = &description.gameObject();
    auto collect = TermButton(panel, "collectButton", "dailybonus_collect", Yellow, {0.5f, 0.0f},
                              {270.0f, 40.0f}, {260.0f, 64.0f});
    (void)collect.button->onClick.Add([&bonus] { bonus.buttonClaimNowClicked(); });
    bonus.collectButton = &collect.background->gameObject();
    // Spans -200 to 200 around the middle, across both the description (-410 to 70) and the
    // collect button (140 to 400). It is meant to replace them, not to stand beside them.
    bonus.waitTimeLeftLabel =
        &Label(panel, "waitTimeLeft", "00:00:00", 34.0f, {0.5f, 0.0f}, {0.0f, 40.0f},
               {400.0f, 56.0f}, engine::TextAnchor::MiddleCenter, Yellow);
    auto close = MakeButton(panel, "closeButton", "\u2716", Panel, {1.0f, 1.0f}, {-16.0f, -16.0f},
                            {56.0f, 56.0f});
    (void)close.button->onClick.Add([&bonus] { bonus.buttonCloseClicked(); });
    auto& layer = panel.AddComponent<engine::FocusLayer>();
    layer.priority = RewardFocusPriority;
    layer.defaultSelection = &collect.background->gameObject();
    panel.SetActive(false);
    // Switched off separately from the panel, so opening the panel alone does not reveal the
    // button.
    collect.background->gameObject().SetActive(false);
    return bonus;
}

game::DailyGiftController& BuildDailyGiftScreen(GameObject& parent) {
    RegisterSprites();
    RegisterRewardSprites();
    auto& root = GameObject::Create("DailyGift", parent);
    root.SetActive(false);  // woken once every field is set
    root.AddComponent<engine::RectTransform>().Stretch();
    root.AddComponent<engine::Canvas>().sortingOrder = RewardSortingOrder;
    auto& gift = root.AddComponent<game::DailyGiftController>();
    gift.freeCoinInterval = FreeCoinIntervalSeconds;
    gift.freeCoinAmount = FreeCoinAmount;

    // Here the full-screen panel carries the dimming image itself, so one switch shows or hides
    // the shade and the box together.
    GameObject& panel = Filler(root, "dailyGiftPanel").gameObject();
    panel.AddComponent<engine::Image>().color = {0.0f, 0.0f, 0.0f, 0.7f};
    gift.dailyGiftPanel = &panel;
    auto& box = Picture(panel, "box", BoxSprite, Dark, Center, {0, 0}, {1100.0f, 420.0f});
    BindTerm(Label(box.gameObject(), "title", "", 38.0f, {0.5f, 1.0f}, {0.0f, -20.0f},
                   {800.0f, 50.0f}, engine::TextAnchor::MiddleCenter, Yellow),
             "dailygift_title", true);
    auto& row = Element(box.gameObject(), "items", {0.5f, 0.5f}, {0.0f, -20.0f},
                        {6 * SlotSize.x + 5 * SlotGap, SlotSize.y});
    row.pivot = {0.5f, 0.5f};
    // Counts the slots and also gives the next free position: after the five gifts it is 5, which
    // puts the free coins at 5 * 164 = 820, ending exactly at the row's width of 970.
    int slot = 0;
    for (const GiftLook& look : GiftRow) {
        const glm::vec2 at{static_cast<float>(slot) * (SlotSize.x + SlotGap), 0.0f};
        // Each gift's button makes the same call without an index, so the controller decides which
        // gift is paid. The handler captures the controller and not the item, since `items` may
        // move its elements as it grows.
        gift.items.push_back(BuildGiftSlot(row.gameObject(),
                                           fmt::format("item{}", slot + 1).c_str(), at, look.type,
                                           look.amount, [&gift] { gift.GiveReward(); }));
        ++slot;
    }
    const glm::vec2 freeAt{static_cast<float>(slot) * (SlotSize.x + SlotGap), 0.0f};
    gift.freeCoinItem =
        BuildGiftSlot(row.gameObject(), "freeCoins", freeAt, game::DailyGiftTypes::Coin,
                      FreeCoinAmount, [&gift] { gift.GiveFreeCoins(); });
    // `BuildGiftSlot` returns the item, not the slot's object, so the slot is fetched as the row's
    // last child. This must come before anything else is added to the row.
    GameObject& freeSlot = row.gameObject().Child(row.gameObject().ChildCount() - 1);
    // The free coins are never "taken": they wait out their interval instead.
    gift.freeCoinItem.alreadyTakenGo->SetActive(false);
    // The object stays in the tree, hidden. It has to be switched off before the pointer is
    // cleared, because afterwards this field can no longer reach it.
    gift.freeCoinItem.alreadyTakenGo = nullptr;
    // Its countdown stands where the other slots show that they wait.
    gift.freeCoinItem.notTakeableYetGo->SetActive(false);
    gift.freeCoinItem.notTakeableYetGo = nullptr;
    // The name must match the one given in `BuildGiftSlot`; after a rename the lookup would find
    // nothing and the badge would simply stay visible.
    if (GameObject* index = freeSlot.Find("indexIcon")) {
        index->SetActive(false);  // the free coins stand beside the row, not in it
    }
    auto& wait = Label(freeSlot, "waitIcon", "\u25F7", 30.0f, {1.0f, 1.0f}, {-10.0f, -8.0f},
                       {36.0f, 36.0f}, engine::TextAnchor::MiddleCenter, Yellow);
    wait.rectTransform().pivot = {1.0f, 1.0f};
    gift.freeCoinItem.waitIcon = &wait.gameObject();
    // Shares its corner and size with the waiting icon, so the two are alternatives.
    auto& check = Label(freeSlot, "checkIcon", "\u2714", 26.0f, {1.0f, 1.0f}, {-10.0f, -8.0f},
                        {36.0f, 36.0f}, engine::TextAnchor::MiddleCenter, Green);
    check.rectTransform().pivot = {1.0f, 1.0f};
    gift.freeCoinItem.checkIcon = &check.gameObject();
    // Occupies heights 18 to 46, inside the take button's 10 to 56, so the countdown and the
    // button cannot be shown together.
    gift.remainingTxtForFreeCoins =
        &Label(freeSlot, "remaining", "", 20.0f, {0.5f, 0.0f}, {0.0f, 18.0f}, {140.0f, 28.0f},
               engine::TextAnchor::MiddleCenter, Yellow);
    gift.remainingTxtForFreeCoins->rectTransform().pivot = {0.5f, 0.0f};

    auto close = MakeButton(box.gameObject(), "closeButton", "\u2716", Panel, {1.0f, 1.0f},
                            {-16.0f, -16.0f}, {56.0f, 56.0f});
    (void)close.button->onClick.Add([&gift] { gift.Hide(); });
    auto& layer = panel.AddComponent<engine::FocusLayer>();
    layer.priority = RewardFocusPriority;
    layer.defaultSelection = &close.background->gameObject();
    // The panel is closed before the root wakes, so waking the root starts the controller without
    // showing the window.
    panel.SetActive(false);
    root.SetActive(true);
    return gift;
}

// Hands the menu's labels over to the bar, then adds the gauge, the glow and the bursts. It is
// meant to run once per menu: the labels are moved out, so a second call would overwrite the bar's
// pointers with null.
void BuildCurrencyBar(game::SharedMenusController& bar, game::MenuController& menu) {
    bar.containerGo = menu.containerGo;
    // The bar writes these from now on; the menu leaves them alone.
    bar.coinsLabel = std::exchange(menu.coinsLabel, nullptr);
    bar.ticketsLabel = std::exchange(menu.ticketsLabel, nullptr);
    bar.levelLabel = std::exchange(menu.levelLabel, nullptr);
    bar.usernameLabel = std::exchange(menu.playerNameLabel, nullptr);
    // Without a frame there is nowhere to put the new pieces. The labels have already changed
    // hands by then, but the gauge, glow and particle fields are left as they were.
    if (menu.containerGo == nullptr) {
        return;
    }
    GameObject& frame = *menu.containerGo;

    // The level gauge under the rider's name: a dark track and the filled share of the level.
    auto& track =
        Picture(frame, "levelTrack", PillSprite, Dark, TopLeft, {98.0f, -74.0f}, {164.0f, 10.0f});
    track.rectTransform().pivot = TopLeft;
    track.raycastTarget = false;
    // A child of the track with the same size, anchored at its left edge. The filled type shows a
    // share of the picture instead of resizing it, so half a level covers 82 of the 164 units.
    auto& fill = Picture(track.gameObject(), "levelBar", WhiteSprite, game::GameColors::levelColor,
                         {0.0f, 0.5f}, {0.0f, 0.0f}, {164.0f, 10.0f});
    fill.rectTransform().pivot = {0.0f, 0.5f};
    fill.type = engine::Image::Type::Filled;
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    fill.raycastTarget = false;
    bar.levelBar = &fill;

    // A soft ring over the level badge that pulses while the level counts; unseen at rest.
    auto& glow = Picture(frame, "levelGlow", RingSprite, {1.0f, 1.0f, 1.0f, 0.0f}, TopLeft,
                         {22.0f, -20.0f}, {68.0f, 68.0f});
    glow.rectTransform().pivot = TopLeft;
    glow.raycastTarget = false;
    bar.levelGlow = &glow;

    // The menu may have had no such label, in which case the bar gets no burst for it. The emitter
    // is parented to the label so that it stays with the number it celebrates.
    if (bar.coinsLabel != nullptr) {
        bar.coinParticles =
            &Bursts(bar.coinsLabel->gameObject(), "coinParticles", game::GameColors::coinColor);
    }
    if (bar.ticketsLabel != nullptr) {
        bar.ticketParticles = &Bursts(bar.ticketsLabel->gameObject(), "ticketParticles",
                                      game::GameColors::ticketColor);
    }
}

}  // namespace content::ui
