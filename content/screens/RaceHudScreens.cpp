// Layout of the career race's HUD and race end on the 720-unit-high canvas: the racer list down
// the left under the distance, the title and timer under the score, the position under the
// speed, the bonus panel on the right, the progress bar along the bottom; the race end's result
// cards side by side across the middle.
//
// Index: [Section] Helpers · Race HUD · Race end · Assembly
#include "content/screens/RaceHudScreens.h"

#include <algorithm>
#include <string>

#include "content/screens/CareerPictures.h"
#include "content/screens/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusLayer.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "game/career/RaceData.h"
#include "game/career/RacingController.h"
#include "game/career/RacingUIController.h"
#include "game/run/GameColors.h"

namespace content {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using glm::vec2;
using glm::vec4;
using ui::BottomCenter;
using ui::Center;
using ui::LeftMiddle;
using ui::TopCenter;
using ui::TopLeft;
using ui::TopRight;

constexpr vec4 Caption{0.75f, 0.78f, 0.84f, 1.0f};
// The floor for the pools of entries, points, cursors and cards, used when no catalogue is loaded
// or its races are small.
constexpr int MinimumRacers = 6;
// The race end's cards, side by side: at most this wide, with this gap.
constexpr float CardWidth = 190.0f;
constexpr float CardGap = 14.0f;
// The list's entries: width, height; each slot lies a step lower.
constexpr vec2 EntrySize{250.0f, 36.0f};
// With entries 36 units high, a step of 40 leaves 4 units between neighbours. The controller
// receives the same step, so the two must not drift apart.
constexpr float EntryStep = 40.0f;
// The progress bar is drawn twice its own units wide.
constexpr float ProgressScale = 2.0f;

// Moves the pivot to the middle, so `position` is the offset of the picture's centre from the
// anchor, whatever corner the anchor names. Touches pass through, which keeps decorations from
// blocking the controls below them.
engine::Image& Sprite(GameObject& parent, std::string name, std::string_view sprite, vec2 anchor,
                      vec2 position, vec2 size, vec4 color = ui::White) {
    auto& image = ui::Picture(parent, std::move(name), sprite, color, anchor, position, size);
    image.rectTransform().pivot = Center;
    image.raycastTarget = false;
    return image;
}

// Does for labels what Sprite does for pictures: the given position becomes the label's centre and
// touches pass through. It returns the same label so that it can wrap the creating call.
engine::Text& Centred(engine::Text& label) {
    label.rectTransform().pivot = Center;
    label.raycastTarget = false;
    return label;
}

// Finds the longest racer list among the catalogue's races and the current race, which is counted
// separately in case it is longer than any listed one. One place is added on top of the list: 7
// racers give 8 places, while 3 give 4 and are raised to 6. Without a racing controller the result
// is 6 as well.
int LargestRace() {
    std::size_t largest = 0;
    if (const game::RacingController* racing = game::RacingController::Instance()) {
        for (const game::Maps& map : racing->maps) {
            for (const game::RaceData& race : map.races) {
                largest = std::max(largest, race.racers.size());
            }
        }
        largest = std::max(largest, racing->currentRace.racers.size());
    }
    return std::max(MinimumRacers, static_cast<int>(largest) + 1);
}

// [Section] Race HUD

GameObject& ListEntry(GameObject& list, int index) {
    // A dark plate; the coloured parts (the position's outline, the bar under the name and both
    // texts) take the racer's colour: yellow for the player, red once out.
    auto& entry = ui::Picture(list, "entry" + std::to_string(index), ui::BoxSprite, ui::Dark,
                              TopLeft, {0.0f, -EntryStep * static_cast<float>(index)}, EntrySize);
    // The plate and its parts ignore touches, since the list lies over the playing area.
    entry.raycastTarget = false;
    GameObject& e = entry.gameObject();
    e.AddComponent<engine::LayoutElement>();
    auto& left =
        ui::Picture(e, "left_bg", ui::FocusRingSprite, ui::White, LeftMiddle, {2, 0}, {38, 36});
    // With the pivot on its left edge the outline runs from 2 to 40 across the entry, and the
    // position text after it from 3 to 39, so the number sits inside the outline.
    left.rectTransform().pivot = LeftMiddle;
    left.raycastTarget = false;
    auto& position = ui::Label(e, "position", "1", 24.0f, LeftMiddle, {3, 0}, {36, 34},
                               TextAnchor::MiddleCenter);
    position.rectTransform().pivot = LeftMiddle;
    position.raycastTarget = false;
    auto& right = ui::Picture(e, "right_bg", ui::PillSprite, ui::White, {0.0f, 0.0f}, {48, 3},
                              {EntrySize.x - 56.0f, 3});
    right.raycastTarget = false;
    // Centred at 66 and 34 wide, the photo covers 49 to 83, which leaves room for the position
    // before it and for the name, which starts at 88.
    Sprite(e, "photo", "", LeftMiddle, {66, 0}, {34, 34});
    auto& name =
        ui::Label(e, "name", "", 20.0f, LeftMiddle, {88, 0}, {120, 32}, TextAnchor::MiddleLeft);
    name.rectTransform().pivot = LeftMiddle;
    name.raycastTarget = false;
    // The flag and the cross below share one spot, centred at 250 - 20 = 230, so they are meant to
    // be shown one at a time. The name ends at 88 + 120 = 208 and the icon starts at 216, so they
    // never touch.
    Sprite(e, "flag", ui::BonusSuccessfulSprite, LeftMiddle, {EntrySize.x - 20.0f, 0}, {28, 28})
        .gameObject()
        .SetActive(false);
    Sprite(e, "cross", ui::BonusFailedSprite, LeftMiddle, {EntrySize.x - 20.0f, 0}, {28, 28})
        .gameObject()
        .SetActive(false);
    // Entries are built for the largest race and start hidden; a smaller race simply leaves the
    // spare ones off.
    e.SetActive(false);
    return e;
}

// Fills the controller's HUD fields. The list entries, progress points and cursors are each made
// `racers` times, so one index is valid in all three lists.
void BuildHud(GameObject& canvas, game::RacingUIController& racing, int racers) {
    GameObject& container = ui::Filler(canvas, "RacingHUD").gameObject();
    racing.racingContainer = &container;

    // The title's centre lies 112 below the top, so its 34 units end at 129. The timer then hangs
    // from 150 to 200 and the bonus panel from 210 to 270, which keeps the three stacked without
    // overlap.
    racing.titleLabel = &Centred(ui::Label(container, "title", "", 24.0f, TopCenter, {0, -112},
                                           {520, 34}, TextAnchor::MiddleCenter, ui::Yellow));
    auto& timer =
        ui::Picture(container, "timer", ui::PillSprite, ui::Dark, TopCenter, {0, -150}, {220, 50});
    timer.rectTransform().pivot = {0.5f, 1.0f};
    timer.raycastTarget = false;
    racing.timerContainer = &timer.gameObject();
    racing.timerLabel = &Centred(
        ui::Label(timer.gameObject(), "label", "00:00:00", 32.0f, Center, {0, 0}, {200, 44}));
    racing.timerContainer->SetActive(false);

    // The list of racers, in race order, down the left.
    // Below the pause button, clear of the distance.
    auto& list = ui::Element(container, "racers", TopLeft, {20, -186},
                             {EntrySize.x, EntryStep * static_cast<float>(racers)});
    for (int i = 0; i < racers; ++i) {
        racing.listItems.push_back(&ListEntry(list.gameObject(), i));
    }
    // Hands over the spacing used by ListEntry, so an entry moved to another slot can land exactly
    // where one was built: slot 3 is 120 units below slot 0.
    racing.listSlotStep = EntryStep;

    // The position, under the speed and left of the camera button.
    auto& position = ui::Picture(container, "position", ui::BoxSprite, ui::Dark, TopRight,
                                 {-110, -116}, {130, 90});
    position.raycastTarget = false;
    racing.positionGo = &position.gameObject();
    ui::BindTerm(Centred(ui::Label(position.gameObject(), "caption", "", 15.0f, TopCenter, {0, -14},
                                   {120, 20}, TextAnchor::MiddleCenter, Caption)),
                 "race_position", true);
    racing.playerPosition = &Centred(
        ui::Label(position.gameObject(), "value", "0", 50.0f, Center, {0, -10}, {120, 60}));

    // The bonus task under the title and timer, clear of the controls down the sides.
    auto& bonus =
        ui::Picture(container, "bonus", ui::BoxSprite, ui::Dark, TopCenter, {0, -210}, {340, 60});
    bonus.rectTransform().pivot = {0.5f, 1.0f};
    bonus.raycastTarget = false;
    racing.bonusContainer = &bonus.gameObject();
    // The comment is held by its left edge and spans 14 to 264 of the 340-unit panel. The time and
    // the state icon share the place centred at 304, and the wider of them starts at 274, clear of
    // the text.
    racing.bonusCommentLabel = &ui::Label(bonus.gameObject(), "comment", "", 16.0f, LeftMiddle,
                                          {14, 0}, {250, 54}, TextAnchor::MiddleLeft);
    racing.bonusCommentLabel->rectTransform().pivot = LeftMiddle;
    racing.bonusCommentLabel->font = "Sans";
    racing.bonusTimeLabel =
        &Centred(ui::Label(bonus.gameObject(), "time", "", 34.0f, {1.0f, 0.5f}, {-36, 0}, {60, 50},
                           TextAnchor::MiddleCenter, ui::Yellow));
    racing.bonusStateIcon = &Sprite(bonus.gameObject(), "state", ui::BonusNoNitroSprite,
                                    {1.0f, 0.5f}, {-36, 0}, {48, 48});
    racing.bonusContainer->SetActive(false);

    // The progress bar along the bottom: the racers' points, the finish at its right end.
    auto& bar = ui::Picture(container, "progress", ui::PillSprite, {0, 0, 0, 0.55f}, BottomCenter,
                            {0, 30}, {game::RacingUIController::ProgressBarSize, 8});
    bar.rectTransform().pivot = {0.5f, 0.0f};
    bar.raycastTarget = false;
    // The scale applies to the children too: the 8-unit bar is drawn 16 high and a 14-unit point
    // 28 wide. Positions along the bar therefore stay in its own units, from 0 to ProgressBarSize,
    // and must not be doubled by hand.
    bar.gameObject().transform().SetLocalScale({ProgressScale, ProgressScale, 1.0f});
    racing.racingProgress = &bar.gameObject();
    racing.progressEnd =
        &Sprite(bar.gameObject(), "end", ui::ModeSpritePath(game::RaceMode::Normal), LeftMiddle,
                {game::RacingUIController::ProgressBarSize, 8}, {16, 16})
             .gameObject();
    // An element without size at the bar's left end, so a point's x is directly its distance along
    // the bar.
    auto& points = ui::Element(bar.gameObject(), "points", LeftMiddle, {0, 0}, {0, 0});
    for (int i = 0; i < racers; ++i) {
        // The first point gets the player's colour and the others white, so index 0 has to stand
        // for the player.
        auto& point =
            Sprite(points.gameObject(), "point" + std::to_string(i), ui::CircleSprite, LeftMiddle,
                   {0, 0}, {14, 14}, i == 0 ? game::GameColors::racePlayerColor : ui::White);
        Sprite(point.gameObject(), "photo", "", Center, {0, 0}, {12, 12});
        point.gameObject().SetActive(false);
        racing.progressPoints.push_back(&point.gameObject());
    }
    racing.playerPointer = engine::Sprites::Get(ui::PlayerPointerSprite);

    // The cursors over the rivals: placed by their rival's place in the camera's view.
    auto& cursors = ui::Filler(container, "cursors");
    for (int i = 0; i < racers; ++i) {
        // The cursor is parked 5000 units below the screen, transparent and inactive, so it cannot
        // flash in a wrong place before it is first positioned. Its anchor is the lower left
        // corner, which makes positions plain canvas coordinates.
        auto& cursor = Sprite(cursors.gameObject(), "cursor" + std::to_string(i), ui::CircleSprite,
                              {0, 0}, {0, -5000}, {72, 72}, ui::Red);
        // With the pivot at the bottom, the given point is the disc's foot and not its middle, so
        // the cursor stands over the rival.
        cursor.rectTransform().pivot = {0.5f, 0.0f};
        cursor.gameObject().AddComponent<engine::CanvasGroup>().alpha = 0.0f;
        Centred(ui::Label(cursor.gameObject(), "rank", "1", 40.0f, Center, {0, 0}, {64, 54}));
        // Centred 8 below the disc's foot and 16 high, the arrow hangs directly from the disc's
        // edge.
        Sprite(cursor.gameObject(), "arrow", ui::ShadeSprite, BottomCenter, {0, -8}, {12, 16},
               ui::Red);
        cursor.gameObject().SetActive(false);
        racing.racerCursors.push_back(&cursor.gameObject());
    }

    racing.messageLabel = &Centred(ui::Label(container, "message", "", 40.0f, Center, {0, 140},
                                             {900, 60}, TextAnchor::MiddleCenter, ui::Yellow));
    racing.bonusNoNitroSprite = engine::Sprites::Get(ui::BonusNoNitroSprite);
    racing.bonusNoCrashSprite = engine::Sprites::Get(ui::BonusNoCrashSprite);
    racing.bonusSuccessfulSprite = engine::Sprites::Get(ui::BonusSuccessfulSprite);
    racing.bonusFailedSprite = engine::Sprites::Get(ui::BonusFailedSprite);
    container.SetActive(false);
}

// [Section] Race end

GameObject& ResultRow(GameObject& parent, int index, float width) {
    // The card's own picture is fully transparent; it gives the row its size for the layout, while
    // the glow, frame and face made below supply the look. Their order matters, as each lies over
    // the one before.
    auto& card = ui::Picture(parent, "row" + std::to_string(index), ui::BoxSprite, {0, 0, 0, 0},
                             Center, {0, 0}, {width, 400});
    card.rectTransform().pivot = Center;
    card.raycastTarget = false;
    GameObject& row = card.gameObject();
    auto& glow = Sprite(row, "glow", ui::BoxSprite, Center, {0, 0}, {width + 24, 424},
                        {1.0f, 0.8f, 0.2f, 0.35f});
    glow.type = engine::Image::Type::Sliced;
    // The frame is 6 units larger than the face each way, so a rim of 3 shows on every side; the
    // glow, 24 larger, reaches 12 beyond the card.
    auto& frame = Sprite(row, "frame", ui::BoxSprite, Center, {0, 0}, {width + 6, 406});
    frame.type = engine::Image::Type::Sliced;
    // Under the card's face, so only its rim shows.
    auto& face = Sprite(row, "face", ui::BoxSprite, Center, {0, 0}, {width, 400}, ui::Panel);
    face.type = engine::Image::Type::Sliced;
    Sprite(row, "numberbg", ui::CircleSprite, TopCenter, {0, -44}, {72, 72});
    // The picture for position 1 is just the starting value; the sprites collected in
    // numberSprites offer the other positions.
    Sprite(row, "number", ui::PositionSpritePath(1), TopCenter, {0, -44}, {88, 72}, ui::DarkLabel);
    Sprite(row, "photo", "", TopCenter, {0, -130}, {96, 96});
    Centred(ui::Label(row, "name", "", 22.0f, TopCenter, {0, -196}, {width - 12, 30}));
    Centred(ui::Label(row, "time", "00:00:00", 24.0f, TopCenter, {0, -226}, {width - 12, 30},
                      TextAnchor::MiddleCenter, ui::Yellow));
    auto& info = ui::Element(row, "info", TopCenter, {0, -262}, {width - 12, 40});
    info.pivot = Center;
    // The stars cover -6 to 22 around the info's middle and the flag below them -22 to -6, so both
    // lines fit without overlap.
    Sprite(info.gameObject(), "stars", "", Center, {0, 8}, {140, 28});
    Sprite(info.gameObject(), "flag", "", LeftMiddle, {14, -14}, {24, 16});
    Centred(ui::Label(info.gameObject(), "level", "", 15.0f, Center, {14, -14}, {120, 20},
                      TextAnchor::MiddleCenter, Caption));
    Sprite(row, "car", "", BottomCenter, {0, 92}, {160, 80});
    Centred(ui::Label(row, "pr", "0", 22.0f, BottomCenter, {0, 40}, {width - 12, 28},
                      TextAnchor::MiddleCenter, Caption));
    // The two verdicts take the same place at the card's foot, so at most one of them may be
    // visible on a card.
    auto& win = Centred(ui::Label(row, "youwin", "", 22.0f, BottomCenter, {0, 12}, {width, 28},
                                  TextAnchor::MiddleCenter, ui::Green));
    ui::BindTerm(win, "youwin", true);
    auto& lose = Centred(ui::Label(row, "youlose", "", 22.0f, BottomCenter, {0, 12}, {width, 28},
                                   TextAnchor::MiddleCenter, ui::Red));
    ui::BindTerm(lose, "youlose", true);
    row.SetActive(false);
    return row;
}

// Builds the race end on the dialog canvas. The callbacks keep a reference to `racing`, so the
// controller must live as long as these buttons can be pressed.
void BuildRaceEnd(GameObject& canvas, game::RacingUIController& racing, int racers) {
    GameObject& container = ui::Filler(canvas, "RaceEnd").gameObject();
    container.AddComponent<engine::Image>().color = {0.0f, 0.0f, 0.0f, 0.7f};
    racing.raceEndContainer = &container;

    // The whole screen continues, as does the back key.
    GameObject& clickArea = ui::Filler(container, "clickArea").gameObject();
    // The invisible picture gives the button a surface to receive touches over the whole screen.
    // The area is made before the other parts, so that the continue button lies above it.
    clickArea.AddComponent<engine::Image>().color = {0, 0, 0, 0};
    auto& press = clickArea.AddComponent<engine::Button>();
    (void)press.onClick.Add([&racing] { racing.ButtonContinueClicked(); });
    racing.raceEndClickArea = &clickArea;

    racing.particles = &ui::Filler(container, "particles").gameObject();
    for (int i = 0; i < 24; ++i) {
        // The 24 sparks are spread from -600 to 596 across. The factor 7 modulo 5 scatters the
        // heights without random numbers: the first five lie at 250, 370, 490, 310 and 430, and
        // then the pattern repeats.
        const float x = -600.0f + 52.0f * static_cast<float>(i);
        const float y = 250.0f + 60.0f * static_cast<float>((i * 7) % 5);
        Sprite(*racing.particles, "spark" + std::to_string(i), ui::CircleSprite, Center, {x, y},
               {10, 10}, i % 2 == 0 ? ui::Yellow : ui::White);
    }
    auto& winner = Centred(ui::Label(container, "winnerLabel", "", 64.0f, TopCenter, {0, -60},
                                     {800, 80}, TextAnchor::MiddleCenter, ui::Yellow));
    winner.font = "Condensed-Bold";
    ui::BindTerm(winner, "youwin", true);
    racing.winnerLabel = &winner.gameObject();
    auto& loser = Centred(ui::Label(container, "loserLabel", "", 64.0f, TopCenter, {0, -60},
                                    {800, 80}, TextAnchor::MiddleCenter, ui::Red));
    loser.font = "Condensed-Bold";
    ui::BindTerm(loser, "youlose", true);
    racing.loserLabel = &loser.gameObject();

    // The shown cards line up in the middle, however many race.
    GameObject& rows = ui::Filler(container, "racers").gameObject();
    // One group over all the cards lets them be faded together.
    racing.raceEndRacers = &rows.AddComponent<engine::CanvasGroup>();
    auto& line = rows.AddComponent<engine::HorizontalLayoutGroup>();
    line.spacing = CardGap;
    line.childAlignment = TextAnchor::MiddleCenter;
    // Narrows the cards when many race. Six racers would allow 1240 / 6 - 14, about 192, so the
    // limit of 190 holds; eight get 155 - 14 = 141 each, which makes 1226 with the gaps. The count
    // is at least 6, so the division is sound.
    const float width = std::min(CardWidth, 1240.0f / static_cast<float>(racers) - CardGap);
    for (int i = 0; i < racers; ++i) {
        racing.raceResults.push_back(&ResultRow(rows, i, width));
    }
    racing.vsGo = &Centred(ui::Label(container, "vs", "VS", 48.0f, Center, {0, 0}, {120, 60},
                                     TextAnchor::MiddleCenter, ui::Yellow))
                       .gameObject();
    racing.vsGo->SetActive(false);
    const ui::ButtonParts next = ui::TermButton(container, "continueButton", "continue", ui::Yellow,
                                                BottomCenter, {0, 28}, {300, 70}, 30.0f);
    next.background->rectTransform().pivot = {0.5f, 0.0f};
    (void)next.button->onClick.Add([&racing] { racing.ButtonContinueClicked(); });

    // Positions count from 1 and the vector from 0, so the picture for position 3 is at index 2.
    for (int k = 1; k <= ui::MaxPosition; ++k) {
        racing.numberSprites.push_back(engine::Sprites::Get(ui::PositionSpritePath(k)));
    }
    racing.starSprite = engine::Sprites::Get(ui::PlayerStarSprite);
    auto& layer = container.AddComponent<engine::FocusLayer>();
    // The continue button has the focus when the race end opens, so a keyboard or game pad can go
    // on at once.
    layer.defaultSelection = &next.background->gameObject();
    container.SetActive(false);
}

}  // namespace

// [Section] Assembly

void BuildRaceHud(GameObject& hudCanvas, GameObject& dialogCanvas,
                  game::RacingUIController& racing) {
    ui::RegisterSprites();
    ui::RegisterCareerPictures();
    // Counted once and used for both screens, so the HUD's lists and the race end's cards have the
    // same length. A catalogue loaded later with a larger race would not enlarge them.
    const int racers = LargestRace();
    BuildHud(hudCanvas, racing, racers);
    BuildRaceEnd(dialogCanvas, racing, racers);
}

}  // namespace content
