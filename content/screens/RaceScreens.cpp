// Layout of the race screens on the 720-unit-high canvas.
//
// Index: [Section] Helpers · HUD · Pause · Results · Second chance · Controls hint
#include "content/screens/RaceScreens.h"

#include <array>
#include <string>

#include "content/screens/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/ModalLayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusLayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/controls/InputController.h"
#include "game/hud/BannerClearance.h"
#include "game/hud/ControlsHintController.h"
#include "game/hud/ExtraLifeUIController.h"
#include "game/hud/GameOverController.h"
#include "game/hud/InGameController.h"
#include "game/hud/PauseController.h"
#include "game/menus/Localize.h"

namespace content {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using glm::vec2;
using ui::BottomCenter;
using ui::Center;
using ui::TopCenter;
using ui::TopLeft;
using ui::TopRight;

constexpr glm::vec4 Backdrop{0.0f, 0.0f, 0.0f, 0.62f};
constexpr glm::vec4 Caption{0.75f, 0.78f, 0.84f, 1.0f};
constexpr glm::vec4 CoinYellow{1.0f, 0.84f, 0.2f, 1.0f};
constexpr char32_t CoinSign = U'\u00A9';  // the coin drawn for the letter C of coin texts

// [Section] Helpers

engine::Text& CoinLabel(engine::Text& label) {
    // The text keeps its plain letters and the label swaps them when drawing: "+0C" shows the coin
    // sign in place of C. Code that sets the text can go on writing the letter C.
    label.DrawLetterAs(U'N', 0);
    label.DrawLetterAs(U'C', CoinSign);
    return label;
}

// Each canvas carries its own sorting order, and a higher one is drawn above a lower one. The race
// screens use 0 for the HUD, 10 for the dialogs and 12 for the controls hint.
GameObject& MakeCanvas(GameObject& parent, const char* name, int order) {
    auto& object = GameObject::Create(name, parent);
    object.AddComponent<engine::RectTransform>();
    object.AddComponent<engine::Canvas>().sortingOrder = order;
    return object;
}

// A dimmed full-screen cover that also takes the touches meant for what lies below.
engine::RectTransform& AddBackdrop(GameObject& parent) {
    auto& rect = ui::Filler(parent, "backdrop");
    rect.gameObject().AddComponent<engine::Image>().color = Backdrop;
    return rect;
}

// Lays a dialog's container out in the room above the banner (shrunk to fit it when that room
// is less than `contentSize`); its backdrop reaches far past the container so that it still
// covers the whole screen, banner strip included.
void KeepAboveBanner(GameObject& container, engine::RectTransform& backdrop, vec2 contentSize) {
    container.AddComponent<game::BannerClearance>().contentSize = contentSize;
    constexpr float Reach = 4000.0f;
    // Negative margins push the edges outwards, so the backdrop is 8000 units wider and higher
    // than the container it belongs to.
    backdrop.Stretch(-Reach, -Reach, -Reach, -Reach);
}

// Ties a button to a method of the input controller. The controller is looked up at the moment of
// the click and not stored, so the screens can be built before it exists; without one the click
// does nothing.
void OnClick(const ui::ButtonParts& parts, void (game::InputController::*call)()) {
    (void)parts.button->onClick.Add([call] {
        if (game::InputController* input = game::InputController::Instance()) {
            (input->*call)();
        }
    });
}

// A row of the results and pause screens: caption on the left, value on the right.
engine::Text& Row(GameObject& panel, const char* name, const char* term, float y, float width,
                  engine::Text** coins = nullptr) {
    // The columns are fractions of the panel's width, measured from its middle. On the 560-unit
    // pause panel the caption is centred at -140 and is 260 wide, so it runs from -270 to -10.
    auto& caption =
        ui::Label(panel, std::string(name) + "Caption", "", 24.0f, TopCenter, {-width * 0.25f, y},
                  {width * 0.5f - 20.0f, 40.0f}, TextAnchor::MiddleLeft, Caption);
    caption.rectTransform().pivot = {0.5f, 0.5f};
    ui::BindTerm(caption, term, true);
    // A coin column pushes the value towards the middle. On the 820-unit results panel the value
    // is centred at 82 and ends at about 197, and the coins start at about 205; without coins the
    // value moves out to a quarter of the width.
    const float valueX = coins != nullptr ? width * 0.1f : width * 0.25f;
    auto& value = ui::Label(panel, std::string(name) + "Value", "", 26.0f, TopCenter, {valueX, y},
                            {width * 0.28f, 40.0f}, TextAnchor::MiddleRight);
    value.rectTransform().pivot = {0.5f, 0.5f};
    // The coin label goes back through `coins`, since the return value is already taken by the
    // value label. A null pointer means a row of two columns, as on the pause screen.
    if (coins != nullptr) {
        auto& coinLabel = ui::Label(panel, std::string(name) + "Coins", "+0C", 26.0f, TopCenter,
                                    {width * 0.36f, y}, {width * 0.22f, 40.0f},
                                    TextAnchor::MiddleRight, CoinYellow);
        coinLabel.rectTransform().pivot = {0.5f, 0.5f};
        *coins = &CoinLabel(coinLabel);
    }
    return value;
}

// [Section] HUD

game::InGameController& BuildHud(GameObject& canvas) {
    auto& hudObject = GameObject::Create("InGame", canvas);
    hudObject.AddComponent<engine::RectTransform>().Stretch();
    auto& hud = hudObject.AddComponent<game::InGameController>();
    // The controller starts disabled, so building the HUD does not set it running; it has to be
    // enabled when a ride needs it.
    hud.SetEnabled(false);

    auto& container = ui::Filler(hudObject, "container").gameObject();
    hud.container = &container;

    // Broken glass over each half of the screen, behind the numbers.
    for (int side = 0; side < 2; ++side) {
        // Each pane is centred on a quarter of the screen's width, at 0.25 or 0.75, and slightly
        // above half its height. Both start hidden, and being the container's first children they
        // lie behind everything made after them.
        auto& glass = ui::Picture(container, side == 0 ? "brokenGlassLeft" : "brokenGlassRight",
                                  ui::GlassSprite, {1.0f, 1.0f, 1.0f, 0.85f},
                                  {side == 0 ? 0.25f : 0.75f, 0.55f}, {0, 0}, {520, 520});
        glass.rectTransform().pivot = Center;
        glass.raycastTarget = false;
        glass.gameObject().SetActive(false);
        (side == 0 ? hud.brokenGlassLeftGo : hud.brokenGlassRightGo) = &glass.gameObject();
    }

    // Distance, top left.
    auto& distance =
        ui::Picture(container, "distance", ui::BoxSprite, ui::Dark, TopLeft, {20, -16}, {230, 76});
    distance.raycastTarget = false;
    auto& distanceCaption = ui::Label(distance.gameObject(), "caption", "", 16.0f, TopLeft,
                                      {14, -6}, {200, 22}, TextAnchor::MiddleLeft, Caption);
    ui::BindTerm(distanceCaption, "hud_distance", true);
    hud.distanceValueLabel = &ui::Label(distance.gameObject(), "value", "0.00", 34.0f, TopLeft,
                                        {14, -26}, {150, 44}, TextAnchor::MiddleLeft);
    hud.distanceUnitLabel = &ui::Label(distance.gameObject(), "unit", "KM", 18.0f, TopLeft,
                                       {160, -34}, {60, 30}, TextAnchor::MiddleLeft, Caption);

    // Score and multiplier, top centre: the score slides left to show the multiplier.
    auto& scoreGroup = ui::Element(container, "scoreGroup", TopCenter, {0, -16}, {340, 76});
    // The multiplier is made before the score box so that the box covers part of it. Around the
    // group's middle it spans 35 to 165 and the score -103 to 107, so 72 units lie hidden until
    // the score slides away.
    auto& multiplierBg = ui::Picture(scoreGroup.gameObject(), "multiplier", ui::BoxSprite,
                                     ui::White, Center, {0, 0}, {130, 70});
    // Place sets the anchor, pivot, position and size together and so replaces the position given
    // at creation.
    multiplierBg.rectTransform().Place(Center, Center, {100, 0}, {130, 70});
    multiplierBg.raycastTarget = false;
    hud.multiplierBg = &multiplierBg;
    hud.multiplierValueLabel =
        &ui::Label(multiplierBg.gameObject(), "value", "x2", 34.0f, Center, {8, 6}, {90, 44});
    hud.multiplierValueLabel->rectTransform().pivot = Center;
    auto& barBack = ui::Picture(multiplierBg.gameObject(), "barBack", "", {0, 0, 0, 0.35f},
                                BottomCenter, {8, 8}, {90, 8});
    barBack.rectTransform().pivot = {0.5f, 0.0f};
    auto& barFill =
        ui::Picture(barBack.gameObject(), "fill", "", ui::White, Center, {0, 0}, {90, 8});
    // The fill takes the size of its back, so the size given above does not matter. As a Filled
    // picture it shows the time left by its filled part and not by a changed width.
    barFill.rectTransform().Stretch();
    barFill.type = engine::Image::Type::Filled;
    hud.multiplierFg = &barFill;
    multiplierBg.gameObject().SetActive(false);  // shown while a multiplier runs

    auto& scoreBox = ui::Picture(scoreGroup.gameObject(), "score", ui::BoxSprite, ui::Dark, Center,
                                 {0, 0}, {210, 76});
    scoreBox.rectTransform().Place(Center, Center, {2, 0}, {210, 76});
    scoreBox.raycastTarget = false;
    // The controller gets the rectangle itself, because it is the box that slides; the caption and
    // the value are its children and move along.
    hud.scoreRect = &scoreBox.rectTransform();
    auto& scoreCaption = ui::Label(scoreBox.gameObject(), "caption", "", 16.0f, TopCenter, {0, -6},
                                   {190, 22}, TextAnchor::MiddleCenter, Caption);
    scoreCaption.rectTransform().pivot = {0.5f, 1.0f};
    ui::BindTerm(scoreCaption, "hud_score", true);
    hud.scoreValueLabel =
        &ui::Label(scoreBox.gameObject(), "value", "0", 38.0f, BottomCenter, {0, 6}, {190, 46});
    hud.scoreValueLabel->rectTransform().pivot = {0.5f, 0.0f};

    // Speed and high-speed time, top right.
    auto& speedGroup = ui::Element(container, "speedGroup", TopRight, {-20, -16}, {340, 90});
    // The speed side repeats the score's arrangement: this box spans 35 to 165 and the speed box,
    // made later and drawn above it, -103 to 107.
    auto& highSpeedBg = ui::Picture(speedGroup.gameObject(), "highSpeed", ui::BoxSprite, ui::White,
                                    Center, {0, 0}, {130, 70});
    highSpeedBg.rectTransform().Place(Center, Center, {100, 0}, {130, 70});
    highSpeedBg.raycastTarget = false;
    hud.highSpeedBg = &highSpeedBg;
    auto& highCaption = ui::Label(highSpeedBg.gameObject(), "caption", "", 13.0f, TopCenter,
                                  {8, -5}, {100, 18}, TextAnchor::MiddleCenter);
    highCaption.rectTransform().pivot = {0.5f, 1.0f};
    ui::BindTerm(highCaption, "hud_highspeed", true);
    hud.highSpeedValueLabel =
        &ui::Label(highSpeedBg.gameObject(), "value", "", 24.0f, BottomCenter, {8, 8}, {100, 34});
    hud.highSpeedValueLabel->rectTransform().pivot = {0.5f, 0.0f};
    highSpeedBg.gameObject().SetActive(false);  // shown while riding at high speed

    auto& speedBox = ui::Picture(speedGroup.gameObject(), "speed", ui::BoxSprite, ui::Dark, Center,
                                 {0, 0}, {210, 90});
    speedBox.rectTransform().Place(Center, Center, {2, 0}, {210, 90});
    speedBox.raycastTarget = false;
    // Handed over as a rectangle for the same reason as the score's: the box moves with its number
    // and unit inside.
    hud.speedRect = &speedBox.rectTransform();
    // Right-aligned in a box from -92 to 48, so the last digit stays next to the unit and a speed
    // such as 120 grows to the left.
    hud.speedValueLabel = &ui::Label(speedBox.gameObject(), "value", "0", 54.0f, Center, {-22, 4},
                                     {140, 66}, TextAnchor::MiddleRight);
    hud.speedValueLabel->rectTransform().pivot = Center;
    hud.speedUnitLabel = &ui::Label(speedBox.gameObject(), "unit", "kmh", 18.0f, Center, {72, -14},
                                    {56, 26}, TextAnchor::MiddleLeft, Caption);
    hud.speedUnitLabel->rectTransform().pivot = Center;

    // Near-pass notices float up from the motorbike.
    auto& notices = ui::Filler(container, "nearPass");
    hud.nearPassContainer = &notices;
    // Six labels are made in advance, so several passes in quick succession can each have a notice
    // without creating objects during the ride. Anchored at the lower left corner, they are placed
    // in canvas coordinates by their centre.
    for (int i = 0; i < 6; ++i) {
        auto& notice = ui::Label(notices.gameObject(), "notice" + std::to_string(i), "+100", 46.0f,
                                 {0, 0}, {0, 0}, {260, 64});
        notice.rectTransform().pivot = Center;
        notice.shadowColor = {0, 0, 0, 1};
        // A deep shadow: white on a pale road or snow still reads.
        notice.shadowOffset = {3.5f, -3.5f};
        // Keeps the text at its full size of 46 instead of fitting it to the box, so longer and
        // shorter notices look alike.
        notice.bestFit = false;
        hud.nearPassTexts.push_back(&notice);
    }

    // The countdown, big in the middle.
    auto& timer = ui::Label(container, "timer", "3", 180.0f, Center, {0, 40}, {500, 260});
    timer.rectTransform().pivot = Center;
    // The countdown also keeps its fixed size, so the digits do not change in height from one
    // number to the next.
    timer.bestFit = false;
    timer.shadowColor = {0, 0, 0, 0.35f};
    timer.shadowOffset = {4, -4};
    timer.gameObject().SetActive(false);
    hud.timerLabel = &timer;
    return hud;
}

// [Section] Pause

game::PauseController& BuildPause(GameObject& canvas) {
    // The controller sits on this outer object and the container below it is what opens and
    // closes. Hiding the container thus leaves the controller's object active, so it can open the
    // screen again.
    auto& object = GameObject::Create("Pause", canvas);
    object.AddComponent<engine::RectTransform>().Stretch();
    auto& pause = object.AddComponent<game::PauseController>();
    auto& container = ui::Filler(object, "container").gameObject();
    pause.container = &container;
    // The banner shows beneath the pause.
    KeepAboveBanner(container, AddBackdrop(container), {600, 520});
    constexpr float Width = 560.0f;
    auto& panel =
        ui::Picture(container, "panel", ui::BoxSprite, ui::Panel, Center, {0, 0}, {Width, 470});
    panel.rectTransform().pivot = Center;
    auto& title =
        ui::Label(panel.gameObject(), "title", "", 44.0f, TopCenter, {0, -18}, {Width - 40, 60});
    title.rectTransform().pivot = {0.5f, 1.0f};
    ui::BindTerm(title, "pause_title", true);
    // The rows are 45 units apart, from -110 to -290, and pass no coin pointer, so they have two
    // columns: a pause shows points and pays nothing.
    pause.scorePointsLabel = &Row(panel.gameObject(), "score", "results_score", -110, Width);
    pause.distancePointsLabel =
        &Row(panel.gameObject(), "distance", "results_distance", -155, Width);
    pause.nearpassPointsLabel =
        &Row(panel.gameObject(), "nearpass", "results_nearpasses", -200, Width);
    pause.highspeedPointsLabel =
        &Row(panel.gameObject(), "highspeed", "results_highspeed", -245, Width);
    pause.frontliftPointsLabel =
        &Row(panel.gameObject(), "frontlift", "results_frontlift", -290, Width);

    // Resume stands 80 to 144 units above the panel's foot. The small buttons below it reach from
    // 18 to 68, and the last row ends 160 above the foot, so all three stay apart.
    auto resume = ui::TermButton(panel.gameObject(), "resumeButton", "button_resume", ui::Yellow,
                                 BottomCenter, {0, 80}, {300, 64}, 30.0f);
    resume.background->rectTransform().pivot = {0.5f, 0.0f};
    OnClick(resume, &game::InputController::resumeClicked);
    pause.resumeButton = &resume.background->gameObject();
    // Each entry pairs a name and a term with the input controller's method to call. Centres 180
    // apart and a width of 168 leave 12 units between the buttons.
    const struct {
        const char* name;
        const char* term;
        float x;
        void (game::InputController::*call)();
    } small[] = {{"homeButton", "button_home", -180, &game::InputController::homeClicked},
                 {"settingsButton", "button_settings", 0, &game::InputController::settingsClicked},
                 {"restartButton", "button_restart", 180, &game::InputController::restartClicked}};
    for (const auto& b : small) {
        auto parts = ui::TermButton(panel.gameObject(), b.name, b.term, ui::Gray, BottomCenter,
                                    {b.x, 18}, {168, 50}, 22.0f);
        parts.background->rectTransform().pivot = {0.5f, 0.0f};
        OnClick(parts, b.call);
    }
    // The controls hint again, at the title's right.
    auto controls = ui::MakeButton(panel.gameObject(), "controlsButton", "?", ui::Gray, TopRight,
                                   {-22, -22}, {52, 52}, 30.0f);
    controls.background->rectTransform().pivot = {1.0f, 1.0f};
    (void)controls.button->onClick.Add([] {
        // The hint is looked up at the click because BuildRaceScreens makes it after the pause; it
        // is not there yet when this button is built.
        if (game::ControlsHintController* hint = game::ControlsHintController::Instance()) {
            hint->Show();
        }
    });
    // Closed before the modal and focus layers are added, so they are attached to an inactive
    // object and building the screen does not hold the ride.
    container.SetActive(false);
    // The pause is modal: the ride stays still beneath it whatever sets the time scale, and the
    // back key resumes (after closing any confirmation opened over it).
    container.AddComponent<engine::ModalLayer>();
    container.AddComponent<engine::FocusLayer>().back = [] {
        // The back key takes the same way as the resume button, through the input controller, so
        // both close the pause alike.
        if (game::InputController* input = game::InputController::Instance()) {
            input->resumeClicked();
        }
    };
    return pause;
}

// [Section] Results

game::GameOverController& BuildResults(GameObject& canvas) {
    auto& object = GameObject::Create("GameOver", canvas);
    object.AddComponent<engine::RectTransform>().Stretch();
    auto& screen = object.AddComponent<game::GameOverController>();
    // Like the HUD's controller, this one starts disabled and waits until a ride has ended.
    screen.SetEnabled(false);
    auto& container = ui::Filler(object, "container").gameObject();
    screen.container = &container;
    // The banner shows beneath the results: the panel, the offer below it and the high-score
    // stamp turned over the panel's corner (745 units from the offer's foot to the stamp's top,
    // with margins) keep clear of it and of the screen's top.
    KeepAboveBanner(container, AddBackdrop(container), {880, 745});
    constexpr float Width = 820.0f;
    // Centred 17.5 above the middle, the panel reaches from -262.5 to 297.5. The offer button
    // below it spans -354.5 to -292.5, which leaves a gap of 30, and its foot stays 18 inside the
    // 745-unit content height.
    auto& panel =
        ui::Picture(container, "panel", ui::BoxSprite, ui::Panel, Center, {0, 17.5f}, {Width, 560});
    panel.rectTransform().pivot = Center;
    GameObject& p = panel.gameObject();

    // The title is 240 units narrower than the panel, 120 on each side, which keeps it clear of
    // the cup or prize in the left corner.
    screen.title = &ui::Label(p, "title", "", 44.0f, TopCenter, {0, -14}, {Width - 240, 60});
    screen.title->rectTransform().pivot = {0.5f, 1.0f};
    // The cup and the prize below have the same place and size, so showing both would hide the cup
    // behind the prize.
    auto& cup = ui::Picture(p, "cup", ui::CircleSprite, ui::Yellow, TopLeft, {28, -14}, {60, 60});
    screen.cupGo = &cup.gameObject();
    ui::Label(cup.gameObject(), "mark", "\u2605", 34.0f, Center, {0, 0}, {60, 60})
        .rectTransform()
        .pivot = Center;
    auto& prize =
        ui::Picture(p, "prize", ui::CircleSprite, ui::Green, TopLeft, {28, -14}, {60, 60});
    screen.prizeGo = &prize.gameObject();
    ui::Label(prize.gameObject(), "mark", "\u00A9", 34.0f, Center, {0, 0}, {60, 60})
        .rectTransform()
        .pivot = Center;

    // The score row is laid out here with the same fractions as Row, so its columns line up with
    // the rows below. A change to Row's columns has to be repeated in this block.
    auto& scoreCaption = ui::Label(p, "scoreCaption", "", 24.0f, TopCenter, {-Width * 0.25f, -100},
                                   {Width * 0.5f - 20, 40}, TextAnchor::MiddleLeft, Caption);
    scoreCaption.rectTransform().pivot = Center;
    ui::BindTerm(scoreCaption, "results_score", true);
    screen.scorePointsLabel =
        &ui::Label(p, "scoreValue", "0", 26.0f, TopCenter, {Width * 0.1f, -100},
                   {Width * 0.28f, 40}, TextAnchor::MiddleRight);
    screen.scorePointsLabel->rectTransform().pivot = Center;
    auto& scoreCoins = ui::Label(p, "scoreCoins", "N0C", 26.0f, TopCenter, {Width * 0.36f, -100},
                                 {Width * 0.22f, 40}, TextAnchor::MiddleRight, CoinYellow);
    scoreCoins.rectTransform().pivot = Center;
    screen.scoreCoinsLabel = &CoinLabel(scoreCoins);
    // Row returns the points label and stores the coin label through the last argument, so one
    // call fills two fields. The rows follow the score's at steps of 42: -142, -184, -226 and
    // -268.
    screen.distancePointsLabel =
        &Row(p, "distance", "results_distance", -142, Width, &screen.distanceCoinsLabel);
    screen.nearpassPointsLabel =
        &Row(p, "nearpass", "results_nearpasses", -184, Width, &screen.nearpassCoinsLabel);
    screen.highspeedPointsLabel =
        &Row(p, "highspeed", "results_highspeed", -226, Width, &screen.highspeedCoinsLabel);
    screen.frontliftPointsLabel =
        &Row(p, "frontlift", "results_frontlift", -268, Width, &screen.frontliftCoinsLabel);

    // Race bonus row, career races only.
    auto& bonus = ui::Element(p, "raceBonus", TopCenter, {0, -310}, {Width - 60, 40});
    bonus.pivot = Center;
    // The bonus row takes the next step, -310, and has a container of its own so that it can be
    // shown or hidden as a whole. It starts hidden, and the total below keeps its place either
    // way.
    screen.raceBonusGo = &bonus.gameObject();
    auto& bonusCaption = ui::Label(bonus.gameObject(), "caption", "", 24.0f, {0, 0.5f}, {10, 0},
                                   {300, 40}, TextAnchor::MiddleLeft, Caption);
    bonusCaption.rectTransform().pivot = {0, 0.5f};
    ui::BindTerm(bonusCaption, "results_racebonus", true);
    screen.raceBonusIcon = &ui::Picture(bonus.gameObject(), "icon", ui::CircleSprite, ui::Green,
                                        {0.62f, 0.5f}, {0, 0}, {30, 30});
    screen.raceBonusIcon->rectTransform().pivot = Center;
    // The controller gets sprite names here and not loaded sprites: the filled circle for the
    // tick, the ring for the cross.
    screen.tickIcon = std::string(ui::CircleSprite);
    screen.crossIcon = std::string(ui::RingSprite);
    screen.raceBonusCoinsLabel =
        &CoinLabel(ui::Label(bonus.gameObject(), "coins", "0C", 26.0f, {1, 0.5f}, {-10, 0},
                             {200, 40}, TextAnchor::MiddleRight, CoinYellow));
    screen.raceBonusCoinsLabel->rectTransform().pivot = {1, 0.5f};
    bonus.gameObject().SetActive(false);

    // Total and level.
    auto& totalBox = ui::Picture(p, "total", ui::BoxSprite, {0, 0, 0, 0.35f}, TopCenter, {0, -360},
                                 {Width - 60, 56});
    totalBox.rectTransform().pivot = Center;
    auto& totalCaption = ui::Label(totalBox.gameObject(), "caption", "", 28.0f, {0, 0.5f}, {16, 0},
                                   {300, 48}, TextAnchor::MiddleLeft);
    totalCaption.rectTransform().pivot = {0, 0.5f};
    ui::BindTerm(totalCaption, "results_total", true);
    screen.totalCoinsLabel =
        &CoinLabel(ui::Label(totalBox.gameObject(), "value", "N0C", 34.0f, {1, 0.5f}, {-16, 0},
                             {300, 48}, TextAnchor::MiddleRight, CoinYellow));
    screen.totalCoinsLabel->rectTransform().pivot = {1, 0.5f};
    // The pill lies in the gap between the two texts of the 760-unit box: the caption ends at 316,
    // the value starts at 444, and the pill spans 325 to 435. It starts hidden.
    auto& gain = ui::Picture(totalBox.gameObject(), "gainMultiplier", ui::PillSprite, ui::Green,
                             {0.5f, 0.5f}, {0, 0}, {110, 40});
    gain.rectTransform().pivot = Center;
    screen.gainMultiplierGo = &gain.gameObject();
    screen.gainMultiplierLabel =
        &ui::Label(gain.gameObject(), "value", "+10%", 24.0f, Center, {0, 0}, {100, 36});
    screen.gainMultiplierLabel->rectTransform().pivot = Center;
    gain.gameObject().SetActive(false);

    auto& level =
        ui::Picture(p, "level", ui::CircleSprite, ui::Blue, TopLeft, {40, -400}, {56, 56});
    screen.levelLabel =
        &ui::Label(level.gameObject(), "value", "1", 26.0f, Center, {0, 0}, {50, 40});
    screen.levelLabel->rectTransform().pivot = Center;
    auto& barBack = ui::Picture(p, "levelBarBack", ui::PillSprite, {0, 0, 0, 0.45f}, TopLeft,
                                {110, -416}, {Width - 330, 24});
    auto& bar = ui::Picture(barBack.gameObject(), "fill", "", ui::Blue, Center, {0, 0}, {10, 10});
    // Stretched inside its back with 4 units free on each side, which replaces the size given at
    // creation; progress is shown by the filled part.
    bar.rectTransform().Stretch(4, 4, 4, 4);
    bar.type = engine::Image::Type::Filled;
    screen.levelBar = &bar;
    screen.levelXpLabel = &ui::Label(p, "levelXp", "+0C", 24.0f, TopRight, {-30, -408}, {180, 40},
                                     TextAnchor::MiddleRight);
    // The experience text has the same form as the coin texts, ending in C, but it counts no
    // coins, so the letter is drawn as a blank instead of the coin sign.
    screen.levelXpLabel->DrawLetterAs(U'C', U' ');

    // The badges.
    // Over the panel's top right corner, clear of the rows once turned to its 30 degrees.
    auto& stamp =
        ui::Picture(p, "newHighScore", ui::PillSprite, ui::Red, TopRight, {-40, -6}, {190, 46});
    // With the pivot in the middle, turning the stamp leaves its centre in place at the panel's
    // corner.
    stamp.rectTransform().pivot = Center;
    ui::BindTerm(ui::Label(stamp.gameObject(), "label", "", 19.0f, Center, {0, 0}, {174, 40}),
                 "results_newhighscore", true)
        .rectTransform()
        .pivot = Center;
    screen.newHighScoreGo = &stamp.gameObject();
    stamp.gameObject().SetActive(false);
    // The hint stands 92 to 126 units above the panel's foot, just over the buttons, which end at
    // 81.
    auto& upgrade = ui::Label(p, "upgradeCar", "", 22.0f, BottomCenter, {0, 92}, {Width - 80, 34},
                              TextAnchor::MiddleCenter, CoinYellow);
    upgrade.rectTransform().pivot = {0.5f, 0.0f};
    ui::BindTerm(upgrade, "results_upgradehint", true);
    screen.upgradeCarGo = &upgrade.gameObject();

    // Watch and double, below the panel.
    auto watch = ui::TermButton(container, "watchAndMultiply", "results_watchdouble", ui::Yellow,
                                Center, {-40, -354.5f}, {380, 62}, 24.0f);
    watch.background->rectTransform().pivot = {0.5f, 0.0f};
    // The larger margin at the foot lifts the caption above the two amounts, which share the
    // button's lower edge: the initial one from -115 to -5 and the multiplied one from 5 to 115.
    watch.label->rectTransform().Stretch(16, 22, 16, 4);
    screen.watchAndMultiplyButton = &watch.background->gameObject();
    screen.initialRewardLabel = &CoinLabel(
        ui::Label(watch.background->gameObject(), "initial", "0C", 18.0f, BottomCenter, {-60, 4},
                  {110, 24}, TextAnchor::MiddleCenter, {0.3f, 0.25f, 0.1f, 1.0f}));
    screen.initialRewardLabel->shadow = false;
    screen.multipliedRewardLabel = &CoinLabel(
        ui::Label(watch.background->gameObject(), "multiplied", "0C", 20.0f, BottomCenter, {60, 4},
                  {110, 24}, TextAnchor::MiddleCenter, {0.1f, 0.35f, 0.0f, 1.0f}));
    screen.multipliedRewardLabel->shadow = false;
    (void)watch.button->onClick.Add([&screen] { screen.WatchRewardedVideo(); });
    // Decline is a child of the offer button, although it lies outside its edge, so hiding
    // watchAndMultiplyButton takes both away together.
    auto decline = ui::MakeButton(watch.background->gameObject(), "decline", "\u00D7", ui::Gray,
                                  {1, 0.5f}, {70, 0}, {52, 52}, 30.0f);
    decline.background->rectTransform().pivot = Center;
    (void)decline.button->onClick.Add([&screen] { screen.CloseWatchAndMultiply(); });
    // The notice stands just above the offer, its foot 4 units over the button's top, so both can
    // be read together. It starts hidden.
    auto& notReady = ui::Label(container, "adNotReady", "", 22.0f, Center, {0, -288.5f}, {600, 30},
                               TextAnchor::MiddleCenter, Caption);
    notReady.rectTransform().pivot = {0.5f, 0.0f};
    ui::BindTerm(notReady, "ad_notready", false);
    screen.adNotReadyGo = &notReady.gameObject();
    notReady.gameObject().SetActive(false);

    // The way on.
    const struct {
        const char* name;
        const char* term;
        float x;
        glm::vec4 color;
        void (game::InputController::*call)();
        // The controller's field that receives the button's object, or null where the controller
        // does not need to reach the button.
        engine::GameObject** field;
    } buttons[] = {
        {"homeButton", "button_home", -300, ui::Gray, &game::InputController::homeClicked, nullptr},
        {"garageButton", "button_garage", -120, ui::Gray, &game::InputController::garageClicked,
         nullptr},
        {"restartButton", "button_restart", 250, ui::Yellow, &game::InputController::restartClicked,
         &screen.restartButton},
        {"nextButton", "button_next", 250, ui::Yellow, &game::InputController::nextClicked,
         &screen.nextButton},
    };
    // Restart and next share one place at 250, so the controller needs both objects to show the
    // fitting one. A set field also selects the wide size: these two span 125 to 375, while home
    // and garage are 160 wide and end at -40.
    for (const auto& b : buttons) {
        auto parts = ui::TermButton(p, b.name, b.term, b.color, BottomCenter, {b.x, 24},
                                    {b.field ? 250.0f : 160.0f, 58}, 24.0f);
        parts.background->rectTransform().pivot = Center;
        // Replaces the height of 24 given at creation, since the pivot is now the middle: a centre
        // at 52 with a height of 58 puts the foot at 23.
        parts.background->rectTransform().anchoredPosition.y = 52;
        OnClick(parts, b.call);
        if (b.field != nullptr) {
            *b.field = &parts.background->gameObject();
        }
    }
    container.SetActive(false);
    // The ride is over beneath the results (their rows count up on the game clock, so they hold
    // nothing); the back key goes home.
    container.AddComponent<engine::FocusLayer>().back = [] {
        // Looked up when the key is pressed, as in OnClick, and it calls the same method as the
        // home button.
        if (game::InputController* input = game::InputController::Instance()) {
            input->homeClicked();
        }
    };
    return screen;
}

// [Section] Second chance

game::ExtraLifeUIController& BuildSecondChance(GameObject& canvas) {
    // Builds the offer to go on after a crash. The callbacks hold a reference to the controller,
    // which sits on the outer object, so hiding the dialog does not remove it.
    auto& object = GameObject::Create("ExtraLife", canvas);
    object.AddComponent<engine::RectTransform>().Stretch();
    auto& dialogController = object.AddComponent<game::ExtraLifeUIController>();
    auto& dialog = ui::Filler(object, "dialog").gameObject();
    dialogController.dialog = &dialog;
    // The container is not fitted above the banner here, so the backdrop keeps its plain
    // full-screen size and the returned rectangle is not needed.
    AddBackdrop(dialog);
    auto& panel =
        ui::Picture(dialog, "panel", ui::BoxSprite, ui::Panel, Center, {0, 20}, {620, 360});
    panel.rectTransform().pivot = Center;
    GameObject& p = panel.gameObject();
    auto& title = ui::Label(p, "title", "", 40.0f, TopCenter, {0, -16}, {580, 56});
    title.rectTransform().pivot = {0.5f, 1.0f};
    ui::BindTerm(title, "secondchance_title", true);
    dialogController.messageLabel = &ui::Label(p, "message", "", 26.0f, TopCenter, {0, -78},
                                               {560, 80}, TextAnchor::MiddleCenter, Caption);
    dialogController.messageLabel->rectTransform().pivot = {0.5f, 1.0f};
    auto& barBack = ui::Picture(p, "timerBack", ui::PillSprite, {0, 0, 0, 0.45f}, TopCenter,
                                {0, -172}, {520, 18});
    barBack.rectTransform().pivot = {0.5f, 1.0f};
    auto& bar = ui::Picture(barBack.gameObject(), "fill", "", ui::Yellow, Center, {0, 0}, {10, 10});
    bar.rectTransform().Stretch(3, 3, 3, 3);
    // The remaining time is shown by the filled part of the bar, inside a 3-unit border of its
    // back.
    bar.type = engine::Image::Type::Filled;
    dialogController.timerProgressFG = &bar;

    // The ad button and the ticket button below have the same place and size; the controller holds
    // both objects so that it can show the one that applies.
    auto ad = ui::TermButton(p, "skipWithAd", "secondchance_watch", ui::Yellow, BottomCenter,
                             {0, 96}, {340, 66}, 28.0f);
    ad.background->rectTransform().pivot = {0.5f, 0.0f};
    (void)ad.button->onClick.Add(
        [&dialogController] { dialogController.ButtonContinueWithAdClicked(); });
    dialogController.skipWithAdButton = &ad.background->gameObject();
    auto ticket = ui::TermButton(p, "skipWithTicket", "secondchance_ticket", ui::Yellow,
                                 BottomCenter, {0, 96}, {340, 66}, 28.0f);
    ticket.background->rectTransform().pivot = {0.5f, 0.0f};
    // The wide margin of 90 on the right keeps the caption away from the price, which is
    // right-aligned and ends 22 units before the button's edge.
    ticket.label->rectTransform().Stretch(16, 4, 90, 4);
    dialogController.ticketLabel =
        &ui::Label(ticket.background->gameObject(), "price", "1\u00AE", 28.0f, {1, 0.5f}, {-22, 0},
                   {80, 50}, TextAnchor::MiddleRight, {0.12f, 0.1f, 0.05f, 1.0f});
    dialogController.ticketLabel->rectTransform().pivot = {1, 0.5f};
    dialogController.ticketLabel->shadow = false;
    (void)ticket.button->onClick.Add(
        [&dialogController] { dialogController.ButtonContinueWithTicketClicked(); });
    dialogController.skipWithTicketButton = &ticket.background->gameObject();
    // Cancel reaches from 24 to 76 above the panel's foot and the way on starts at 96, so a gap of
    // 20 guards against pressing the wrong one.
    auto cancel = ui::TermButton(p, "cancel", "results_nothanks", ui::Gray, BottomCenter, {0, 24},
                                 {220, 52}, 22.0f);
    cancel.background->rectTransform().pivot = {0.5f, 0.0f};
    (void)cancel.button->onClick.Add(
        [&dialogController] { dialogController.ButtonCancelClicked(); });
    // The notice lies below the panel: the panel's foot is at 20 - 180 = -160, and the text spans
    // -205 to -175.
    auto& notReady = ui::Label(dialog, "adNotReady", "", 22.0f, Center, {0, -190}, {600, 30},
                               TextAnchor::MiddleCenter, Caption);
    notReady.rectTransform().pivot = Center;
    ui::BindTerm(notReady, "ad_notready", false);
    dialogController.adNotReadyGo = &notReady.gameObject();
    notReady.gameObject().SetActive(false);
    dialog.SetActive(false);
    return dialogController;
}

// [Section] Controls hint

// Over the HUD and the dialogs (the pause shows it again), under the popups; it takes no touch.
constexpr int ControlsHintCanvasOrder = 12;

game::ControlsHintController& BuildControlsHint(GameObject& parent) {
    // The hint has a canvas of its own, beside the HUD's and the dialogs', because the pause at
    // order 10 can call it up and must not cover it.
    auto& canvas = MakeCanvas(parent, "ControlsHintCanvas", ControlsHintCanvasOrder);
    auto& hint = canvas.AddComponent<game::ControlsHintController>();
    // On the left below the pause button, clear of the road ahead of the bike.
    constexpr float Width = 450.0f;
    constexpr float RowHeight = 32.0f;
    constexpr float Top = 52.0f;
    // Inside this function the name Row means this pair of texts and hides the helper function Row
    // above.
    struct Row {
        const char* term;
        const char* keys;
    };
    // Per action, as the keyboard rides (arrows or W/A/S/D, Shift, Space, C, Escape).
    constexpr std::array<Row, game::ControlsHintController::ActionCount> rows{{
        {"hint_steer", "\u2190 \u2192  A D"},
        {"hint_gasbrake", "\u2191 \u2193  W S"},
        {"hint_nitro", "Shift"},
        {"hint_frontlift", "Space"},
        {"hint_camera", "C"},
        {"hint_pause", "Esc"},
    }};
    // The height follows from the table: six rows give 52 + 6 * 32 + 14 = 258 units, so a further
    // row makes the panel grow by itself.
    auto& panel = ui::Picture(canvas, "panel", ui::BoxSprite, ui::Dark, TopLeft, {20, -190},
                              {Width, Top + RowHeight * rows.size() + 14});
    panel.rectTransform().pivot = {0.0f, 1.0f};
    // The group covers the whole panel: touches go through the plate and its texts to whatever
    // lies below, and the controller can fade everything with one value.
    auto& group = panel.gameObject().AddComponent<engine::CanvasGroup>();
    group.blocksRaycasts = false;
    group.interactable = false;
    hint.panel = &panel.gameObject();
    hint.group = &group;
    auto& title = ui::Label(panel.gameObject(), "title", "", 24.0f, TopCenter, {0, -10},
                            {Width - 40, 34}, TextAnchor::MiddleCenter, CoinYellow);
    title.rectTransform().pivot = {0.5f, 1.0f};
    ui::BindTerm(title, "hint_title", true);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The first row starts at -52, below the title, and each further one 32 lower, so row 2 is
        // at -116. The three columns start at 20, 186 and 332, each 6 units after the width of the
        // one before.
        const float y = -Top - RowHeight * static_cast<float>(i);
        const std::string name = "row" + std::to_string(i);
        auto& caption = ui::Label(panel.gameObject(), name + "Action", "", 20.0f, TopLeft, {20, y},
                                  {160, RowHeight}, TextAnchor::MiddleLeft, Caption);
        ui::BindTerm(caption, rows[i].term, true);
        ui::Label(panel.gameObject(), name + "Keys", rows[i].keys, 20.0f, TopLeft, {186, y},
                  {140, RowHeight}, TextAnchor::MiddleLeft);
        // The game-pad column is made empty and left to the controller. The index ties a label to
        // its action, so the table's order must match the order of the controller's actions.
        hint.padLabels[i] =
            &ui::Label(panel.gameObject(), name + "Pad", "", 20.0f, TopLeft, {332, y},
                       {100, RowHeight}, TextAnchor::MiddleLeft, CoinYellow);
    }
    // Made closed: the hint opens with the first ride's countdown or from the pause.
    panel.gameObject().SetActive(false);
    return hint;
}

}  // namespace

// Builds the race's screens under `parent` and returns pointers to them; the objects themselves
// belong to the scene. The sprites are registered first, because the builders refer to them by
// name.
RaceScreens BuildRaceScreens(GameObject& parent) {
    ui::RegisterSprites();
    RaceScreens screens;
    screens.hudCanvas = &MakeCanvas(parent, "HUDCanvas", 0);
    screens.hud = &BuildHud(*screens.hudCanvas);
    // The three dialogs share this canvas, so among themselves the later-built one lies above:
    // second chance over results, results over pause.
    screens.dialogCanvas = &MakeCanvas(parent, "DialogCanvas", 10);
    screens.pause = &BuildPause(*screens.dialogCanvas);
    screens.gameOver = &BuildResults(*screens.dialogCanvas);
    screens.extraLife = &BuildSecondChance(*screens.dialogCanvas);
    screens.controlsHint = &BuildControlsHint(parent);
    return screens;
}

}  // namespace content
