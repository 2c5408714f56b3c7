// Layout of the menu's screens on the 720-unit-high canvas: the frame's top bar across the top,
// the title and the mode buttons down the left, the small round buttons along the bottom right
// (the motorbike on display stands in the free space on the right), the exit question in the
// middle.
//
// Index: [Section] Helpers · Frame · Main screen · Exit question · Assembly
#include "content/screens/MenuScreens.h"

#include <string>

#include "content/screens/UiKit.h"
#include "content/screens/Widgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusLayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/ExitController.h"
#include "game/menus/MainMenuController.h"
#include "game/menus/MenuController.h"

namespace content::ui {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using glm::vec2;
using glm::vec4;

// Builds the menu's objects in code and ties them to their controllers. BuildMenuScreens registers
// the shared looks, creates the MenuController, and then has the frame and the main screen built
// on one canvas and the exit question on another. The builders store pointers to labels and
// buttons in the controllers, and connect each press to a controller method through OnClick. Order
// matters: the main screen must exist before the canvas's focus layer can point at its free ride
// button. The handlers hold references to the controllers, so these must live as long as the
// buttons.
constexpr vec4 Caption{0.75f, 0.78f, 0.84f, 1.0f};
constexpr vec4 CoinYellow{1.0f, 0.84f, 0.2f, 1.0f};
constexpr vec4 TicketGreen{0.224f, 0.706f, 0.29f, 1.0f};
constexpr vec4 LevelBlue{0.0f, 0.729f, 1.0f, 1.0f};
constexpr vec4 Purple{0.52f, 0.3f, 0.86f, 1.0f};
constexpr vec4 LockShade{0.05f, 0.06f, 0.08f, 0.55f};
constexpr char32_t CoinSign = U'\u00A9';  // drawn for the letter C of coin texts

// [Section] Helpers

engine::Text& CoinLetters(engine::Text& label) {
    // Letter N is drawn as nothing and C as the coin sign, so a text such as "N250C" shows as 250
    // followed by the sign. The string itself keeps its letters.
    label.DrawLetterAs(U'N', 0);
    label.DrawLetterAs(U'C', CoinSign);
    return label;
}

// A round button with a glyph, a caption under it, `size` across.
ButtonParts RoundButton(GameObject& parent, const char* name, const char* glyph, const char* term,
                        vec4 color, vec2 anchor, vec2 position, float size) {
    // The glyph's font size follows the button's: a 64 unit button gets about 29 and an 88 unit
    // one about 40.
    ButtonParts parts =
        MakeButton(parent, name, glyph, color, anchor, position, {size, size}, size * 0.46f);
    // Replaces the background made by MakeButton with a circle drawn as one plain picture, which
    // stays round because width and height are both `size`.
    parts.background->sprite = engine::Sprites::Get(CircleSprite);
    parts.background->type = engine::Image::Type::Simple;
    parts.label->rectTransform().Stretch(0.0f, 0.0f, 0.0f, 0.0f);
    // A null term means no caption, as for the frame's settings and back buttons. Otherwise the
    // caption hangs outside the button, filling the strip from 28 to 4 units below its lower edge,
    // so the caller must leave that much room under the button.
    if (term != nullptr) {
        auto& caption = Label(parts.background->gameObject(), "caption", "", 15.0f, BottomCenter,
                              {0.0f, -28.0f}, {size + 40.0f, 24.0f});
        caption.rectTransform().pivot = {0.5f, 0.0f};
        // The caption is wider than the button and lies outside it, so it must not catch presses
        // itself.
        caption.raycastTarget = false;
        BindTerm(caption, term, true);
    }
    return parts;
}

// A padlock drawn from the shared shapes: a ring for the shackle over a box for the body.
void Padlock(GameObject& parent, vec2 position, float size) {
    // Both parts are placed by their centres. For size 34 the ring is about 21 across and sits 9.5
    // above `position`, while the body is about 27 by 19 and sits 4 below. The ring's lower edge
    // thus falls behind the body's top, and the two white shapes join into one padlock.
    auto& shackle = Picture(parent, "shackle", RingSprite, White, Center,
                            position + vec2(0.0f, size * 0.28f), {size * 0.62f, size * 0.62f});
    shackle.rectTransform().pivot = Center;
    shackle.raycastTarget = false;
    auto& body = Picture(parent, "body", BoxSprite, White, Center,
                         position - vec2(0.0f, size * 0.12f), {size * 0.8f, size * 0.56f});
    body.rectTransform().pivot = Center;
    body.raycastTarget = false;
}

// A mode button's lock: a shade over the whole button that takes its presses, and at its right
// end a padlock with the level that opens the mode on "Text".
void AddLock(GameObject& button, game::MainMenuController& mainMenu) {
    // The lock is a child stretched over the whole button, so while it is active it receives the
    // press in place of the button below. The position and size given here are fillers.
    auto& lockImage = Picture(button, "Lock", PillSprite, LockShade, Center, {0, 0}, {10, 10});
    lockImage.rectTransform().Stretch();
    GameObject& lock = lockImage.gameObject();
    // The handler passes this very lock object on, so one controller method can serve every locked
    // button and still tell which was pressed.
    auto& press = lock.AddComponent<engine::Button>();
    (void)press.onClick.Add([&mainMenu, &lock] { mainMenu.ButtonLockClicked(lock); });
    auto& badge =
        Picture(lock, "badge", PillSprite, Dark, {1.0f, 0.5f}, {-8.0f, 0.0f}, {104.0f, 56.0f});
    badge.rectTransform().pivot = {1.0f, 0.5f};
    badge.raycastTarget = false;
    Padlock(badge.gameObject(), {-24.0f, 0.0f}, 34.0f);
    // The badge's centre lies 60 units in from the button's right end, so an offset of 20 puts
    // this caption 40 in. That is the same centre line as the level number, which is placed from
    // the button's edge and not from the badge.
    auto& caption = Label(badge.gameObject(), "caption", "", 12.0f, Center, {20.0f, 12.0f},
                          {56.0f, 16.0f}, TextAnchor::MiddleCenter, Caption);
    caption.rectTransform().pivot = Center;
    caption.raycastTarget = false;
    BindTerm(caption, "Level", true);
    // Over the badge's right half; a direct child, where the lock rule writes the level.
    auto& level = Label(lock, "Text", "7", 26.0f, {1.0f, 0.5f}, {-40.0f, -8.0f}, {56.0f, 30.0f},
                        TextAnchor::MiddleCenter, Yellow);
    level.rectTransform().pivot = Center;
    level.raycastTarget = false;
    // Locks start hidden, so a mode counts as open until the lock is switched on. The "7" above is
    // only a starting text.
    lock.SetActive(false);
}

// A coin, ticket or level counter: a dark pill with a coloured badge and a value.
engine::Text& Counter(GameObject& parent, const char* name, const char* badge, vec4 badgeColor,
                      vec2 position, float width) {
    auto& pill = Picture(parent, name, PillSprite, Dark, TopRight, position, {width, 54.0f});
    pill.raycastTarget = false;
    auto& icon = Picture(pill.gameObject(), "icon", CircleSprite, badgeColor, {0.0f, 0.5f},
                         {6.0f, 0.0f}, {44.0f, 44.0f});
    icon.rectTransform().pivot = {0.0f, 0.5f};
    icon.raycastTarget = false;
    auto& mark = Label(icon.gameObject(), "mark", badge, 24.0f, Center, {0, 0}, {44.0f, 44.0f},
                       TextAnchor::MiddleCenter, DarkLabel);
    mark.rectTransform().pivot = Center;
    mark.shadow = false;
    // The value's box always starts 52 units from the pill's left end, whatever the width: width -
    // 18 - (width - 70). The icon ends at 50, so a long number has the rest of the pill but does
    // not reach the icon.
    auto& value = Label(pill.gameObject(), "value", "0", 26.0f, {1.0f, 0.5f}, {-18.0f, 0.0f},
                        {width - 70.0f, 44.0f}, TextAnchor::MiddleRight);
    value.rectTransform().pivot = {1.0f, 0.5f};
    value.raycastTarget = false;
    return value;
}

// Connects a press to any callable. Only the button pointer inside `parts` is used, so the struct
// may be a local that ends with the builder, while the button and its handler live on in the
// scene. The result of Add is dropped on purpose, as the handlers are not removed here.
template <typename Call>
void OnClick(const ButtonParts& parts, Call call) {
    (void)parts.button->onClick.Add(std::move(call));
}

// [Section] Frame

void BuildFrame(GameObject& root, game::MenuController& menu) {
    GameObject& frame = Filler(root, "Frame").gameObject();
    menu.containerGo = &frame;

    auto& bar = Picture(frame, "topBar", ShadeSprite, {0.0f, 0.0f, 0.0f, 0.75f}, TopLeft, {0, 0},
                        {10, 112});
    // Place sets a bar of zero width at the top left, and moving anchorMax to the right corner
    // afterwards stretches it over the full width. The 0 then means no wider or narrower than the
    // frame. Keep this order, since Place sets the anchors itself.
    bar.rectTransform().Place({0.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, 112.0f});
    bar.rectTransform().anchorMax = {1.0f, 1.0f};
    bar.raycastTarget = false;

    // The rider: a round badge with the level, and the profile editor behind it.
    auto profile =
        MakeButton(frame, "profileButton", "", Panel, TopLeft, {20.0f, -16.0f}, {250.0f, 72.0f});
    OnClick(profile, [&menu] { menu.ButtonProfileClicked(); });
    auto& levelBadge = Picture(profile.background->gameObject(), "level", CircleSprite, LevelBlue,
                               {0.0f, 0.5f}, {6.0f, 0.0f}, {60.0f, 60.0f});
    levelBadge.rectTransform().pivot = {0.0f, 0.5f};
    // The badge covers part of the profile button, so it lets presses through to it.
    levelBadge.raycastTarget = false;
    menu.levelLabel =
        &Label(levelBadge.gameObject(), "value", "1", 28.0f, Center, {0, 0}, {54.0f, 44.0f});
    menu.levelLabel->rectTransform().pivot = Center;
    // The texts start at 78, which is 12 past the badge's right edge (6 + 60). The caption sits
    // above the middle line and the player's name below it.
    auto& levelCaption = Label(profile.background->gameObject(), "caption", "", 15.0f, {0.0f, 0.5f},
                               {78.0f, 14.0f}, {150.0f, 22.0f}, TextAnchor::MiddleLeft, Caption);
    levelCaption.rectTransform().pivot = {0.0f, 0.5f};
    BindTerm(levelCaption, "profile_title", true);
    menu.playerNameLabel = &Label(profile.background->gameObject(), "name", "", 24.0f, {0.0f, 0.5f},
                                  {78.0f, -10.0f}, {160.0f, 32.0f}, TextAnchor::MiddleLeft);
    menu.playerNameLabel->rectTransform().pivot = {0.0f, 0.5f};

    // Right to left from the round buttons: coins, then tickets.
    // The counter's own coin badge stands for the letter C, so the figure alone shows.
    menu.coinsLabel = &Counter(frame, "coins", "\u00A9", CoinYellow, {-190.0f, -24.0f}, 230.0f);
    menu.coinsLabel->DrawLetterAs(U'N', 0);
    menu.coinsLabel->DrawLetterAs(U'C', 0);
    menu.ticketsLabel =
        &Counter(frame, "tickets", "\u2605", TicketGreen, {-436.0f, -24.0f}, 150.0f);

    auto settings = RoundButton(frame, "settingsButton", "\u2699", nullptr, Panel, TopRight,
                                {-104.0f, -20.0f}, 64.0f);
    OnClick(settings, [&menu] { menu.ButtonSettingsClicked(); });
    menu.settingsButtonGo = &settings.background->gameObject();
    auto back = RoundButton(frame, "backButton", "\u2716", nullptr, Panel, TopRight,
                            {-24.0f, -20.0f}, 64.0f);
    OnClick(back, [&menu] { menu.ButtonBackClicked(); });
    menu.backButtonGo = &back.background->gameObject();
}

// [Section] Main screen

void BuildMainScreen(GameObject& root, game::MenuController& menu,
                     game::MainMenuController*& mainMenuOut) {
    GameObject& screen = Filler(root, "MainScreen").gameObject();
    menu.mainScreenGo = &screen;
    auto& mainMenu = screen.AddComponent<game::MainMenuController>();
    // Handed back through the reference because the assembly step needs this controller again for
    // the focus layer.
    mainMenuOut = &mainMenu;

    // The game's name over the buttons.
    auto& title = Label(screen, "title", "LANESPLIT", 76.0f, TopLeft, {40.0f, -122.0f},
                        {520.0f, 92.0f}, TextAnchor::MiddleLeft, Yellow);
    title.font = "Condensed-Bold";
    title.shadowOffset = {3.0f, -3.0f};
    title.shadowColor = {0.0f, 0.0f, 0.0f, 0.6f};
    title.raycastTarget = false;
    auto& stripe =
        Picture(screen, "stripe", PillSprite, Yellow, TopLeft, {44.0f, -214.0f}, {300.0f, 6.0f});
    stripe.raycastTarget = false;

    // The modes, biggest first.
    struct Mode {
        const char* name;
        const char* term;
        vec4 color;
        float height;
    };
    // The order is more than looks: the handlers, the locks and the garage pointer below pick the
    // buttons by index. A reordered or added row needs those lines, the array size and the loop
    // count changed as well.
    const Mode modes[] = {
        {"BtnFreeRide", "menu_freeride", Yellow, 86.0f},
        {"BtnOnlineRaces", "menu_online", Blue, 72.0f},
        {"BtnGangs", "menu_career", Red, 72.0f},
        {"BtnGarage", "button_garage", Gray, 72.0f},
    };
    // Tops run down from -240, each step being the row's height plus 16: -342, -430 and -518. The
    // last button ends at -590, inside the 720 unit height.
    float y = -240.0f;
    ButtonParts buttons[4];
    for (int i = 0; i < 4; ++i) {
        const Mode& mode = modes[i];
        buttons[i] = TermButton(screen, mode.name, mode.term, mode.color, TopLeft, {40.0f, y},
                                {400.0f, mode.height}, i == 0 ? 36.0f : 30.0f);
        // Captions start at the left; the right end keeps room for a lock's level badge.
        buttons[i].label->alignment = TextAnchor::MiddleLeft;
        // The right inset of 120 clears the lock's badge, which reaches 112 units in from the
        // button's end (8 + 104).
        buttons[i].label->rectTransform().Stretch(34.0f, 4.0f, 120.0f, 4.0f);
        y -= mode.height + 16.0f;
    }
    OnClick(buttons[0], [&menu] { menu.OnButtonFreeRideClicked(); });
    OnClick(buttons[1], [&menu] { menu.OnButtonOnlineRacesClicked(); });
    OnClick(buttons[2], [&menu] { menu.OnButtonGangsClicked(); });
    OnClick(buttons[3], [&menu] { menu.ButtonGarageClicked(); });
    // Only the first two modes get a lock. It is added after the caption has been laid out, so its
    // shade comes later among the children and covers the caption too.
    GameObject& freeRide = buttons[0].background->gameObject();
    GameObject& online = buttons[1].background->gameObject();
    AddLock(freeRide, mainMenu);
    AddLock(online, mainMenu);
    mainMenu.btnFreeRide = &freeRide;
    mainMenu.btnOnlineRaces = &online;
    menu.garageButtonGo = &buttons[3].background->gameObject();

    // The small round buttons along the bottom right, right to left.
    constexpr float Size = 88.0f;
    constexpr float Step = 144.0f;
    // The x value is a button's centre and not its edge, which is why each button in the row gets
    // a pivot of 0.5 across. Slot 0 is centred at -104, so its right edge is 60 from the screen's
    // side. The 52 below leaves room for the captions, whose lower edge ends 24 above the screen's
    // foot.
    const vec2 first{-60.0f - Size * 0.5f, 52.0f};
    // Slots count leftwards in steps of 144: slot 1 is at -248 and slot 4 at -680. Captions are
    // 128 wide, so 16 units stay free between neighbours. Each slot may be used once: like 0,
    // daily 1, watch 2, case 3, gift 4.
    auto place = [&](int slot) { return first - vec2(Step * static_cast<float>(slot), 0.0f); };

    auto caseGame = RoundButton(screen, "caseOpenIcon", "?", "menu_casegame", Purple, BottomRight,
                                place(3), Size);
    caseGame.background->rectTransform().pivot = {0.5f, 0.0f};
    OnClick(caseGame, [&menu] { menu.ButtonBonusGameClicked(); });
    menu.miniGameIconGo = &caseGame.background->gameObject();
    // Both controllers point at the same icon object, so a change to its active state by one is
    // seen by the other.
    mainMenu.caseOpenIcon = menu.miniGameIconGo;
    // The offset is positive on both axes from the top right corner, so the tag sticks out over
    // the icon's edge.
    auto& ticket = Picture(*menu.miniGameIconGo, "freeTicket", PillSprite, TicketGreen, TopRight,
                           {18.0f, 10.0f}, {78.0f, 30.0f});
    ticket.raycastTarget = false;
    auto& ticketText =
        Label(ticket.gameObject(), "label", "", 16.0f, Center, {0, 0}, {70.0f, 26.0f});
    ticketText.rectTransform().pivot = Center;
    BindTerm(ticketText, "menu_freeticket", true);
    menu.freeTicketGo = &ticket.gameObject();

    auto watch =
        RoundButton(screen, "watchAndEarn", "\u25B6", nullptr, Green, BottomRight, place(2), Size);
    watch.background->rectTransform().pivot = {0.5f, 0.0f};
    // The raised lower edge moves the glyph up and makes room for the reward figure at the
    // button's foot.
    watch.label->rectTransform().Stretch(0.0f, 20.0f, 0.0f, 0.0f);
    OnClick(watch, [&menu] { menu.ButtonWatchAndEarnClicked(); });
    menu.watchAndEarnGo = &watch.background->gameObject();
    menu.watchAndEarnReward =
        &Label(*menu.watchAndEarnGo, "reward", "0", 20.0f, BottomCenter, {0.0f, 10.0f},
               {Size - 10.0f, 26.0f}, TextAnchor::MiddleCenter, White);
    menu.watchAndEarnReward->rectTransform().pivot = {0.5f, 0.0f};
    // RoundButton was given no term here, so the caption is built by hand with the same font size,
    // offset and box as its own. Change both together, or this caption will no longer line up with
    // the rest of the row.
    auto& watchCaption = Label(*menu.watchAndEarnGo, "caption", "", 15.0f, BottomCenter,
                               {0.0f, -28.0f}, {Size + 40.0f, 24.0f});
    watchCaption.rectTransform().pivot = {0.5f, 0.0f};
    BindTerm(watchCaption, "menu_watchandearn", true);

    auto daily = RoundButton(screen, "dailyLoginRewards", "\u2605", "menu_dailyrewards", Yellow,
                             BottomRight, place(1), Size);
    daily.background->rectTransform().pivot = {0.5f, 0.0f};
    // Dark glyph on a yellow button, so the light default colour and the shadow are replaced.
    daily.label->color = DarkLabel;
    daily.label->shadow = false;
    OnClick(daily, [&menu] { menu.ButtonDailyLoginRewardsClicked(); });
    menu.dailyLoginRewardButton = &daily.background->gameObject();

    // The daily gift leads the row.
    auto gift = RoundButton(screen, "dailyGift", "\u2756", "menu_dailygift", Blue, BottomRight,
                            place(4), Size);
    gift.background->rectTransform().pivot = {0.5f, 0.0f};
    OnClick(gift, [&menu] { menu.ButtonDailyGiftClicked(); });
    menu.dailyGiftButton = &gift.background->gameObject();

    auto like =
        RoundButton(screen, "likeIcon", "\u2665", "likeus", Red, BottomRight, place(0), Size);
    like.background->rectTransform().pivot = {0.5f, 0.0f};
    OnClick(like, [&menu] { menu.ButtonLikeClicked(); });
    menu.likeIconGo = &like.background->gameObject();
    auto& likeCoins = Picture(*menu.likeIconGo, "coins", PillSprite, Dark, TopRight, {22.0f, 10.0f},
                              {96.0f, 30.0f});
    likeCoins.raycastTarget = false;
    menu.likeIconCoinsGo = &likeCoins.gameObject();
    // Passing the label through CoinLetters makes "N0C" appear as 0 and the coin sign. A new text
    // needs the same letter form to show the sign.
    menu.likeIconCoinsLabel =
        &CoinLetters(Label(likeCoins.gameObject(), "label", "N0C", 18.0f, Center, {0, 0},
                           {88.0f, 26.0f}, TextAnchor::MiddleCenter, CoinYellow));
    menu.likeIconCoinsLabel->rectTransform().pivot = Center;
    // The coin tag starts hidden while the icon itself stays on, so the tag has to be switched on
    // separately.
    likeCoins.gameObject().SetActive(false);
}

// [Section] Exit question

game::ExitController& BuildExitQuestion(GameObject& parent) {
    auto& root = GameObject::Create("ExitQuestion", parent);
    root.AddComponent<engine::RectTransform>().Stretch();
    root.AddComponent<engine::Canvas>().sortingOrder = ExitQuestionSortingOrder;
    // The controller sits on the root and not on the container, so it stays active while the
    // question is hidden and can open it again.
    auto& exit = root.AddComponent<game::ExitController>();

    GameObject& container = Filler(root, "container").gameObject();
    // The dark shade fills the screen behind the panel and, being an image that takes touches,
    // keeps presses from reaching the menu below.
    container.AddComponent<engine::Image>().color = {0.0f, 0.0f, 0.0f, 0.62f};
    exit.container = &container;
    auto& panel = Picture(container, "panel", BoxSprite, Panel, Center, {0, 0}, {640.0f, 340.0f});
    panel.rectTransform().pivot = Center;
    GameObject& p = panel.gameObject();
    auto& title = Label(p, "title", "", 38.0f, {0.5f, 1.0f}, {0.0f, -26.0f}, {600.0f, 56.0f},
                        TextAnchor::MiddleCenter, Yellow);
    title.rectTransform().pivot = {0.5f, 1.0f};
    BindTerm(title, "exit_title", true);
    auto& message = Label(p, "message", "", 26.0f, Center, {0.0f, 12.0f}, {560.0f, 110.0f});
    message.rectTransform().pivot = Center;
    message.font = "Sans";
    BindTerm(message, "exit_message");

    // The two buttons are centred 140 to each side of the middle and are 240 wide, which leaves 40
    // between them. This relies on the 0.5 pivots set after each is made.
    auto leave = TermButton(p, "exitButton", "exit_leave", Gray, BottomCenter, {-140.0f, 30.0f},
                            {240.0f, 66.0f}, 28.0f);
    leave.background->rectTransform().pivot = {0.5f, 0.0f};
    OnClick(leave, [&exit] { exit.ButtonExitClicked(); });
    auto cancel = TermButton(p, "cancelButton", "cancel", Yellow, BottomCenter, {140.0f, 30.0f},
                             {240.0f, 66.0f}, 28.0f);
    cancel.background->rectTransform().pivot = {0.5f, 0.0f};
    OnClick(cancel, [&exit] { exit.ButtonCancelClicked(); });

    // Staying is the safe answer, so it has the focus first.
    auto& layer = container.AddComponent<engine::FocusLayer>();
    layer.priority = ExitQuestionFocusPriority;
    layer.defaultSelection = &cancel.background->gameObject();
    container.SetActive(false);
    return exit;
}

}  // namespace

// [Section] Assembly

MenuScreens BuildMenuScreens(GameObject& parent) {
    // Runs before any layout, because the builders look up sprites and button looks by name.
    RegisterSprites();
    RegisterWidgetLooks();
    MenuScreens screens;
    // The coordinator first, so it is awake before the panels it coordinates.
    auto& menuObject = GameObject::Create("MenuController", parent);
    screens.menu = &menuObject.AddComponent<game::MenuController>();

    auto& canvas = GameObject::Create("MenuCanvas", parent);
    canvas.AddComponent<engine::RectTransform>().Stretch();
    canvas.AddComponent<engine::Canvas>().sortingOrder = MenuSortingOrder;
    screens.canvas = &canvas;
    BuildFrame(canvas, *screens.menu);
    // Fills screens.mainMenu through its reference parameter. The lines below use that pointer and
    // its btnFreeRide at once, so this call cannot move after them.
    BuildMainScreen(canvas, *screens.menu, screens.mainMenu);
    auto& layer = canvas.AddComponent<engine::FocusLayer>();
    layer.priority = MainScreenFocusPriority;
    layer.defaultSelection = screens.mainMenu->btnFreeRide;
    // The controller gets the layer as well, so it can change the selection later, for example
    // when the free ride button should not be the first choice.
    screens.mainMenu->focusLayer = &layer;

    // Built under `parent` and not under the menu's canvas, so it has its own sorting order and
    // does not vanish when that canvas is switched off.
    screens.exit = &BuildExitQuestion(parent);
    return screens;
}

}  // namespace content::ui
