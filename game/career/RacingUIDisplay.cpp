// The career race's display: what the referee decided, shown in the race HUD (the racer list in
// race order, the progress bar, the cursors over the rivals just ahead, the position, the race
// and bonus timers, short messages, the bonus panel) and on the race end with its continue.
// Labels are written only when the value they show changes, from prebuilt texts.
//
// Index: [Section] Helpers · Building · Reset · Per frame · Racer events · Messages · Race end ·
//        Figures
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "engine/services/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimation.h"
#include "game/career/RacerLook.h"
#include "game/career/RacingController.h"
#include "game/career/RacingUIController.h"
#include "game/controls/InputController.h"
#include "game/data/DataController.h"
#include "game/menus/GetChild.h"
#include "game/menus/LoadingController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameColors.h"
#include "game/run/GameController.h"
#include "game/traffic/AIController.h"
#include "game/traffic/TrafficController.h"
#include "game/vehicle/CarController.h"

namespace game {
namespace {

// [Section] Helpers

constexpr glm::vec2 CursorOffScreen{0.0f, -5000.0f};
constexpr float PlayerEntryWidth = 350.0f;
constexpr float MetresPerKm = 1000.0f;
constexpr glm::vec4 White{1.0f};

// "0" to "16": the texts of positions and counts, made once.
constexpr int PositionStringCount = 17;
// The lambda fills the array on the first call and later calls return the same strings by
// reference. Callers index it directly, so an index must lie in 0 to 16; ShowCount checks this
// before it looks a value up.
const std::array<std::string, PositionStringCount>& PositionStrings() {
    static const std::array<std::string, PositionStringCount> strings = [] {
        std::array<std::string, PositionStringCount> texts;
        for (int i = 0; i < PositionStringCount; ++i) {
            texts[static_cast<std::size_t>(i)] = std::to_string(i);
        }
        return texts;
    }();
    return strings;
}

// Writes a count into a label only when it differs from what the label shows.
void ShowCount(engine::Text* label, int value, int& shown) {
    // A null label returns before `shown` is updated, so `shown` records only values that were
    // really written. Setting `shown` to -1 beforehand forces the next position or count to be
    // written.
    if (label == nullptr || value == shown) {
        return;
    }
    shown = value;
    if (value >= 0 && value < PositionStringCount) {
        label->text = PositionStrings()[static_cast<std::size_t>(value)];
    } else {
        label->text = std::to_string(value);
    }
}

// Accepts null, so callers can pass optional scene fields straight in, and skips SetActive when
// the object is already in the wanted state.
void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr && object->ActiveSelf() != shown) {
        object->SetActive(shown);
    }
}

// Colours the Image if the object has one and the Text only otherwise; an object with neither
// stays as it is.
void Paint(engine::GameObject* object, glm::vec4 color) {
    if (object == nullptr) {
        return;
    }
    if (auto* graphic = object->GetComponent<engine::Image>()) {
        graphic->color = color;
    } else if (auto* text = object->GetComponent<engine::Text>()) {
        text->color = color;
    }
}

void SetPicture(engine::Image* image, const engine::SpritePtr& sprite) {
    if (image == nullptr) {
        return;
    }
    // Unlike ShowSprite, a null sprite is assigned but the image stays enabled and keeps its
    // former size.
    image->sprite = sprite;
    if (sprite != nullptr) {
        image->SetNativeSize();
    }
}

void SetText(engine::Text* label, std::string text) {
    if (label != nullptr) {
        label->text = std::move(text);
    }
}

// Used to build localisation keys from enum names. The lambda takes unsigned char because
// std::tolower is undefined for a negative char value.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The picture at `path`; none for an empty path or one nobody has made.
engine::SpritePtr SpriteOf(const std::string& path) {
    // Null is a normal result here: ShowSprite turns the image off for it.
    return path.empty() || !engine::Sprites::Contains(path) ? nullptr : engine::Sprites::Get(path);
}

// Shows the picture, or nothing where there is none (an image without a sprite draws white).
void ShowSprite(engine::Image* image, engine::SpritePtr sprite) {
    if (image == nullptr) {
        return;
    }
    // The parameter is empty after the move, so the enabled state must be taken from image->sprite
    // and not from `sprite`.
    image->sprite = std::move(sprite);
    image->SetEnabled(image->sprite != nullptr);
}

// Writes "mm:ss:hh" into `text` in place (it holds 8 characters from the start).
void WriteTimer(std::string& text, int minutes, int seconds, int hundredths) {
    const auto two = [&text](std::size_t at, int value) {
        // The clamp keeps both characters digits: 7 gives "07", and a minute count above 99 stays
        // at "99".
        value = std::clamp(value, 0, 99);
        text[at] = static_cast<char>('0' + value / 10);
        text[at + 1] = static_cast<char>('0' + value % 10);
    };
    two(0, minutes);
    two(3, seconds);
    two(6, hundredths);
}

struct TimerParts {
    int minutes = 0, seconds = 0, hundredths = 0;
};

TimerParts PartsOf(float seconds) {
    // Converting NaN or infinity to an integer is undefined, so such times, like negative ones,
    // become all zeros before the cast.
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        return {};
    }
    // Everything is cut down, never rounded up. 83.5 s is 83500 ms: 83500 / 60000 is 1 minute, 83
    // % 60 is 23 seconds, 8350 % 100 is 50 hundredths, so the label reads "01:23:50". Minutes do
    // not wrap into hours.
    const auto ms = static_cast<long long>(static_cast<double>(seconds) * 1000.0);
    return {static_cast<int>(ms / 60000), static_cast<int>(ms / 1000 % 60),
            static_cast<int>(ms / 10 % 100)};
}

}  // namespace

// [Section] Building

void RacingUIController::BuildDisplay() {
    // Ties racer i to the i-th prebuilt list entry, cursor and progress point, and fills in what
    // stays the same for the whole race. What changes during a race is left to ResetDisplay and
    // UpdateDisplay.
    _mainCamera = engine::Camera::Main();
    const RacingController* catalogue = RacingController::Instance();
    const std::size_t count = racers.size();
    // Too few entries is only logged. The loop below checks each index, so a racer beyond a pool
    // keeps null pointers for that part.
    if (count > listItems.size() || count > racerCursors.size() || count > progressPoints.size()) {
        engine::Log::Error(
            "race HUD: {} racers but entries for {}", count,
            std::min({listItems.size(), racerCursors.size(), progressPoints.size()}));
    }
    // All pool entries are hidden first, because the loop over the racers shows only the ones in
    // use; with 3 racers and 6 entries the last 3 stay hidden.
    for (std::size_t i = 0; i < listItems.size(); ++i) {
        Show(listItems[i], false);
    }
    for (std::size_t i = 0; i < racerCursors.size(); ++i) {
        Show(racerCursors[i], false);
    }
    for (std::size_t i = 0; i < progressPoints.size(); ++i) {
        Show(progressPoints[i], false);
    }
    for (std::size_t i = 0; i < count; ++i) {
        RacerCursor& racer = racers[i];
        RacerDisplay& shown = racer.display;
        // Drops the pointers and shown values of an earlier build, so the counts start again at -1
        // and their first write is not skipped.
        shown = {};
        if (i < listItems.size()) {
            shown.listItem = listItems[i];
            shown.listRect = shown.listItem->GetComponent<engine::RectTransform>();
            shown.listPosition = GetChild<engine::Text>(shown.listItem, "position");
            shown.listFlag = GetChild(shown.listItem, "flag");
            shown.listCross = GetChild(shown.listItem, "cross");
        }
        if (i < racerCursors.size()) {
            shown.cursor = racerCursors[i];
            shown.cursorRect = shown.cursor->GetComponent<engine::RectTransform>();
            shown.cursorGroup = shown.cursor->GetComponent<engine::CanvasGroup>();
            shown.cursorRank = GetChild<engine::Text>(shown.cursor, "rank");
        }
        if (i < progressPoints.size()) {
            shown.progressPoint = progressPoints[i];
            shown.progressRect = shown.progressPoint->GetComponent<engine::RectTransform>();
            if (shown.progressRect != nullptr) {
                shown.progressRect->anchoredPosition = {0.0f, 0.0f};
            }
        }
        // Null when there is no catalogue or it has no data for this label; the photo is then
        // switched off rather than drawn white.
        const RacerData* row =
            catalogue != nullptr ? catalogue->GetRacerDataFromName(racer.label) : nullptr;
        SetText(GetChild<engine::Text>(shown.listItem, "name"), racer.Name);
        ShowSprite(GetChild<engine::Image>(shown.listItem, "photo"),
                   row != nullptr ? SpriteOf(row->avatar.photo) : nullptr);
        if (IsPlayer(racer)) {
            if (auto* width = shown.listItem != nullptr
                                  ? shown.listItem->GetComponent<engine::LayoutElement>()
                                  : nullptr) {
                width->preferredWidth = PlayerEntryWidth;
            }
            if (auto* point = shown.progressPoint != nullptr
                                  ? shown.progressPoint->GetComponent<engine::Image>()
                                  : nullptr) {
                // The player's point changes its own image, while a rival's point carries the
                // portrait in a child named "photo".
                SetPicture(point, playerPointer);
            }
        } else {
            ShowSprite(GetChild<engine::Image>(shown.progressPoint, "photo"),
                       row != nullptr ? SpriteOf(row->avatar.photo) : nullptr);
            SetText(shown.cursorRank, PositionStrings()[1]);
            // Records the "1" just written, so ShowCount leaves the label alone until the rival's
            // rank is something else.
            shown.shownRank = 1;
        }
        Show(shown.listItem, true);
        Show(shown.progressPoint, true);
        Show(shown.cursor, !IsPlayer(racer));
    }

    // Race ids count from 0 and the title from 1, so id 4 is titled "5. " followed by the mode's
    // localised name. The key uses the mode's name in lower case.
    SetText(titleLabel,
            std::to_string(_currentRace.id + 1) + ". " +
                engine::Localization::Get("race_opt_" + Lower(ToString(_currentRace.raceMode))));
    Show(racingContainer, true);
    Show(racingProgress, true);
    Show(progressEnd, true);
    const bool hasBonus = _currentRace.bonusType != RaceBonusType::None;
    if (hasBonus) {
        std::string comment =
            engine::Localization::Get("race_bonus_" + Lower(ToString(_currentRace.bonusType)));
        // Only the first "%1" is replaced, and a text without one is shown unchanged. The format
        // drops trailing zeros: 30 prints as "30", 12.5 as "12.5".
        if (const auto at = comment.find("%1"); at != std::string::npos) {
            comment.replace(at, 2,
                            fmt::format("{:.7g}", static_cast<double>(_currentRace.bonusTime)));
        }
        SetText(bonusCommentLabel, std::move(comment));
    }
    Show(bonusContainer, hasBonus);
    // The timer's text is rewritten in place, so its buffer is made here, once.
    _timerText = "00:00:00";
}

// [Section] Reset

void RacingUIController::ResetDisplay() {
    // Forgetting what the labels show makes the next updates write them even if the new attempt
    // starts with the same figures as the last one ended with.
    _shownPlayerPosition = -1;
    _shownBonusSeconds = -1;
    _shownMinutes = _shownSeconds = _shownHundredths = -1;
    _raceEndShown = false;
    if (playerPosition != nullptr) {
        playerPosition->text = PositionStrings()[0];
        // The label now reads "0", so the shown value must say 0 as well; the first UpdateDisplay
        // then replaces it with the real position.
        _shownPlayerPosition = 0;
    }
    // A restart comes back from the race end, which put the race panel away.
    Show(racingContainer, true);
    const RaceMode mode = _currentRace.raceMode;
    // A timed race shows no position, an elimination race has no finish to mark on the bar, and
    // only these two modes show the race timer.
    Show(positionGo, mode != RaceMode::Timed);
    Show(progressEnd, mode != RaceMode::Elimination);
    Show(timerContainer, mode == RaceMode::Timed || mode == RaceMode::Elimination);
    Show(raceEndContainer, false);
    for (RacerCursor& racer : racers) {
        RacerDisplay& shown = racer.display;
        // Until the race moves, the list shows the grid's order.
        shown.shownPosition = -1;
        // Ids start at 0, so the player takes position 1 and the rivals follow. The shown position
        // had to be cleared first, or an equal number would not be written.
        ShowCount(shown.listPosition, racer.id + 1, shown.shownPosition);
        if (shown.listRect != nullptr) {
            // Slots run downwards, hence the minus: with a step of 44, id 2 sits at -88.
            shown.listRect->anchoredPosition.y = -listSlotStep * static_cast<float>(racer.id);
        }
        if (shown.cursorRect != nullptr) {
            // Both anchors go to the lower left corner and the cursor far below it, so an active
            // cursor is not seen at a stale place before UpdateDisplay positions it.
            shown.cursorRect->anchorMin = shown.cursorRect->anchorMax = {0.0f, 0.0f};
            shown.cursorRect->anchoredPosition = CursorOffScreen;
        }
        Show(shown.listFlag, false);
        Show(shown.listCross, false);
        // Undoes ShowRacerEliminated, which hides the point; the cursor below was likewise
        // switched off for racers who finished or were eliminated.
        Show(shown.progressPoint, true);
        Show(shown.cursor, !IsPlayer(racer));
        // Repaints every entry, which also removes the eliminated colour left from the previous
        // attempt.
        const glm::vec4 color = IsPlayer(racer) ? GameColors::racePlayerColor : White;
        for (const char* part : {"name", "position", "left_bg", "right_bg"}) {
            Paint(GetChild(shown.listItem, part), color);
        }
    }
    // A time bonus uses the panel's label as a countdown with the icon hidden until a verdict; the
    // other bonuses leave the label blank and show the task's icon.
    if (_currentRace.bonusType == RaceBonusType::WhenFinishInTime) {
        if (bonusStateIcon != nullptr) {
            bonusStateIcon->gameObject().SetActive(false);
        }
        ShowCount(bonusTimeLabel, static_cast<int>(_currentRace.bonusTime), _shownBonusSeconds);
    } else if (_currentRace.bonusType != RaceBonusType::None) {
        SetText(bonusTimeLabel, "");
        if (bonusStateIcon != nullptr) {
            bonusStateIcon->gameObject().SetActive(true);
            SetPicture(bonusStateIcon, _currentRace.bonusType == RaceBonusType::WhenDoNotCrash
                                           ? bonusNoCrashSprite
                                           : bonusNoNitroSprite);
        }
    }
    UpdateTimerLabel();
}

// [Section] Per frame

void RacingUIController::UpdateDisplay() {
    // front() on an empty vector is undefined, so nothing may be read before this check.
    if (racers.empty()) {
        return;
    }
    const RacerCursor& player = racers.front();
    const float playerKm = RacerDistance(player);
    // Once the player has finished or been eliminated, the position label keeps its last value.
    if (!player.raceEnded && !player.eliminated) {
        ShowCount(playerPosition, GetRacePosition(player), _shownPlayerPosition);
    }
    const bool elimination = _currentRace.raceMode == RaceMode::Elimination;
    const glm::ivec2 screen = engine::Canvas::ScreenSizePx();
    // Width over height for the viewport projection below; 16:9 stands in when the screen height
    // is 0, which would otherwise divide by zero.
    const float aspect =
        screen.y > 0 ? static_cast<float>(screen.x) / static_cast<float>(screen.y) : 16.0f / 9.0f;
    for (RacerCursor& racer : racers) {
        // Finished and eliminated racers keep their last list slot and what the event hooks gave
        // them; updating them here could bring back a hidden progress point.
        if (racer.raceEnded || racer.eliminated) {
            continue;
        }
        RacerDisplay& shown = racer.display;
        const int p = GetRacePosition(racer);
        const float km = RacerDistance(racer);
        if (p != shown.shownPosition) {
            ShowCount(shown.listPosition, p, shown.shownPosition);
            // ShowCount does not store the value when the label is missing, so it is set here too;
            // otherwise the entry would be moved again on each update.
            shown.shownPosition = p;
            if (shown.listRect != nullptr) {
                shown.listRect->anchoredPosition.y = -listSlotStep * static_cast<float>(p - 1);
            }
        }
        if (!IsPlayer(racer)) {
            ShowCount(shown.cursorRank, p, shown.shownRank);
        }

        if (shown.progressRect != nullptr) {
            // A race without a length leaves the points at the start of the bar, as there is
            // nothing to measure them against.
            if (!elimination && _totalRaceDistance > 0.0f) {
                shown.progressRect->anchoredPosition.x = ProgressPointX(km, _totalRaceDistance);
            } else if (elimination) {
                // In an elimination race the bar is a window around the player, who stays in its
                // middle at 127 while the rivals move relative to that point.
                const float x =
                    IsPlayer(racer) ? ProgressBarSize * 0.5f : EliminationPointX(km, playerKm);
                // A negative x only means "off the bar", so it hides the point and is never used
                // as a place.
                Show(shown.progressPoint, x >= 0.0f);
                if (x >= 0.0f) {
                    shown.progressRect->anchoredPosition.x = x;
                }
            }
        }

        // Only the cursor remains to be done from here on, and the player has none in use.
        if (IsPlayer(racer) || shown.cursorGroup == nullptr || shown.cursorRect == nullptr) {
            continue;
        }
        const AIController* vehicle = racer.aiController.Get();
        // The cursor is hidden through its alpha and stays active, so it can come back without
        // switching the object on.
        if (!IsCursorShown(km, playerKm) || vehicle == nullptr || _mainCamera == nullptr) {
            shown.cursorGroup->alpha = 0.0f;
            continue;
        }
        const glm::vec3 over = vehicle->gameObject().transform().Position() +
                               glm::vec3(0.0f, CursorHeightMetres, 0.0f);
        const glm::vec3 view = _mainCamera->WorldToViewportPoint(over, aspect);
        // Must come before the anchors are set: a point behind the camera has no usable place on
        // the screen.
        if (view.z <= 0.0f) {
            shown.cursorGroup->alpha = 0.0f;  // behind the camera
            continue;
        }
        // Viewport coordinates run from 0 to 1 like anchors, so they are used directly, with both
        // anchors equal to pin a single point. Clamping x holds the cursor at the left or right
        // screen edge; y is not clamped.
        shown.cursorRect->anchorMin = shown.cursorRect->anchorMax =
            glm::vec2(std::clamp(view.x, 0.0f, 1.0f), view.y);
        const float tilt = shown.cursor->transform().LocalEulerAngles().z;
        // Brings the angle into -180 to 180, so 350 degrees counts as a tilt of -10 and left and
        // right tilts are treated alike.
        const float a = std::remainder(tilt, 360.0f);
        // No lift up to a tilt of 45 degrees. At 90 degrees it is 45 * sin(45°), about 31.8 units,
        // and it peaks at 45 units when the tilt reaches 135.
        const float lift = 45.0f * std::sin(glm::radians(std::max(std::abs(a) - 45.0f, 0.0f)));
        shown.cursorRect->anchoredPosition = {0.0f, lift};
        const float scale = CursorScale(view.z);
        shown.cursor->transform().SetLocalScale(glm::vec3(scale, scale, 1.0f));
        shown.cursorGroup->alpha = CursorAlpha(view.z);
    }
    UpdateTimerLabel();
    if (_currentRace.bonusType == RaceBonusType::WhenFinishInTime && !bonusFailed) {
        if (_bonusTimer > 0.0f) {
            // Rounded down, so 9.9 s left shows 9 and the whole last second shows 0.
            ShowCount(bonusTimeLabel, static_cast<int>(std::floor(_bonusTimer)),
                      _shownBonusSeconds);
        } else if (_shownBonusSeconds != -2 && bonusTimeLabel != nullptr) {
            bonusTimeLabel->text.clear();
            // -2 marks the label as blanked. It differs from -1 and from any count, so the text is
            // cleared once and not in each update.
            _shownBonusSeconds = -2;
        }
    }
}

void RacingUIController::UpdateTimerLabel() {
    const RaceMode mode = _currentRace.raceMode;
    // Modes without a race timer stop here, so both ResetDisplay and UpdateDisplay can call this
    // whatever the mode.
    if (timerLabel == nullptr || (mode != RaceMode::Timed && mode != RaceMode::Elimination)) {
        return;
    }
    const TimerParts parts = PartsOf(_raceTimer);
    if (parts.minutes == _shownMinutes && parts.seconds == _shownSeconds &&
        parts.hundredths == _shownHundredths) {
        return;
    }
    _shownMinutes = parts.minutes;
    _shownSeconds = parts.seconds;
    _shownHundredths = parts.hundredths;
    // WriteTimer writes at fixed places up to index 7, so the text must have all 8 characters,
    // colons included, before it is called.
    if (_timerText.size() != 8) {
        _timerText = "00:00:00";
    }
    WriteTimer(_timerText, parts.minutes, parts.seconds, parts.hundredths);
    timerLabel->text = _timerText;
}

// [Section] Racer events

void RacingUIController::ShowRacerFinished(RacerCursor& racer) {
    // The progress point stays on the bar, since UpdateDisplay no longer moves a racer whose race
    // has ended.
    Show(racer.display.listFlag, true);
    if (racer.display.cursorGroup != nullptr) {
        // ResetDisplay switches the cursor on again without touching its alpha; at 0 it stays
        // unseen until UpdateDisplay decides whether it is due.
        racer.display.cursorGroup->alpha = 0.0f;
    }
    Show(racer.display.cursor, false);
}

void RacingUIController::ShowRacerEliminated(RacerCursor& racer) {
    RacerDisplay& shown = racer.display;
    // Lasts until ResetDisplay, because UpdateDisplay passes over eliminated racers and so does
    // not show the point again.
    Show(shown.progressPoint, false);
    Show(shown.listCross, true);
    Show(shown.cursor, false);
    for (const char* part : {"name", "position", "left_bg", "right_bg"}) {
        Paint(GetChild(shown.listItem, part), GameColors::raceEliminatedColor);
    }
}

void RacingUIController::ShowBonusVerdict(bool isSuccess) {
    if (_currentRace.bonusType == RaceBonusType::WhenFinishInTime && bonusTimeLabel != nullptr) {
        bonusTimeLabel->text.clear();
        // The countdown makes way for the verdict icon; -2 is the same "blanked" mark that
        // UpdateDisplay uses.
        _shownBonusSeconds = -2;
    }
    if (bonusStateIcon != nullptr) {
        bonusStateIcon->gameObject().SetActive(true);
        SetPicture(bonusStateIcon, isSuccess ? bonusSuccessfulSprite : bonusFailedSprite);
    }
}

// [Section] Messages

void RacingUIController::ShowMessage(std::string_view text, float seconds) {
    if (messageLabel == nullptr) {
        return;
    }
    messageLabel->text = std::string(text);
    Show(&messageLabel->gameObject(), true);
    // Without this, the earlier message's timer would wipe the new one. If two 1 s messages come
    // at 0 s and 0.6 s, the second is cleared at 1.6 s and not at 1 s.
    if (IsInvoking(_messageClear)) {
        CancelInvoke(_messageClear);
    }
    _messageClear = Invoke(seconds, [this] {
        if (messageLabel != nullptr) {
            // Only the text goes; the label object stays active for the next message.
            messageLabel->text.clear();
        }
    });
}

// [Section] Race end

bool RacingUIController::IsOpen() {
    const RacingUIController* racing = Instance();
    // Tests the shown flag and not _raceEndOpen, which is already set when DisplayRaceEnd is
    // called; during the braking wait this still returns false.
    return racing != nullptr && racing->_raceEndShown;
}

void RacingUIController::DisplayRaceEnd(bool skipRace) {
    // Otherwise IsWin and IsBonusWin are taken as they stand, so they must be decided before this
    // call.
    if (skipRace) {
        // A skipped race counts as won without its bonus.
        IsWin = true;
        IsBonusWin = false;
    }
    _raceEndOpen = true;
    // The bike brakes hard during the wait that both routines begin with, and is then stopped
    // outright. One routine fills and opens the screen, the other hides the traffic and starts the
    // animation.
    InputController::isHardBrake = true;
    StartRoutine(ShowRaceEnd());
    StartRoutine(StopForRaceEnd());
}

engine::Routine RacingUIController::ShowRaceEnd() {
    co_await engine::WaitRealSeconds(RaceEndBrakeSeconds);
    // Looked up after the wait, since the reference may have become empty by then.
    if (CarController* bike = GameController::PlayerCar.Get()) {
        bike->StopCar();
    }
    // Rows are reused between races, so all are hidden before those of this race are filled.
    for (engine::GameObject* row : raceResults) {
        Show(row, false);
    }
    for (std::size_t i = 0; i < racers.size(); ++i) {
        // Running out of rows ends the filling but not the routine: the rows already filled are
        // kept and the screen still opens.
        if (i >= raceResults.size() || raceResults[i] == nullptr) {
            engine::Log::Error("race end: no result row for racer {} of {}; the rest not shown",
                               i + 1, racers.size());
            break;
        }
        Show(raceResults[i], true);
        FillResultRow(*raceResults[i], racers[i]);
    }
    Show(vsGo, racers.size() == 2);
    Show(particles, IsWin);
    Show(winnerLabel, IsWin);
    Show(loserLabel, !IsWin);
    if (raceEndRacers != nullptr) {
        // ButtonContinueClicked sets this alpha to 0, so it has to be restored for each race end.
        raceEndRacers->alpha = 1.0f;
    }
    Show(raceEndClickArea, true);
    Show(raceEndContainer, true);
    Show(racingContainer, false);
    // Set last, so IsOpen turns true only when the rows and panels are in place.
    _raceEndShown = true;
}

engine::Routine RacingUIController::StopForRaceEnd() {
    InputController::isHardBrake = true;
    co_await engine::WaitRealSeconds(RaceEndBrakeSeconds);
    if (CarController* bike = GameController::PlayerCar.Get()) {
        bike->StopCar();
    }
    // Done only after the braking wait, so the traffic stays visible while the bike slows down.
    TrafficController::HideTraffic();
    if (raceEndAnimation != nullptr) {
        raceEndAnimation->Play("raceEnd");
    }
}

void RacingUIController::FillResultRow(engine::GameObject& row, const RacerCursor& racer) {
    const RacingController* catalogue = RacingController::Instance();
    const RacerData* data =
        catalogue != nullptr ? catalogue->GetRacerDataFromName(racer.label) : nullptr;
    ShowSprite(GetChild<engine::Image>(&row, "photo"),
               data != nullptr ? SpriteOf(data->avatar.avatar) : nullptr);
    SetText(GetChild<engine::Text>(&row, "name"), racer.Name);
    // A racer without a final position has 0 here; raising it to 1 keeps `place - 1` a valid index
    // instead of wrapping round to a huge one.
    const int place = std::max(racer.finalPos, 1);
    if (auto* number = GetChild<engine::Image>(&row, "number")) {
        SetPicture(number, static_cast<std::size_t>(place) <= numberSprites.size()
                               ? numberSprites[static_cast<std::size_t>(place - 1)]
                               : nullptr);
    }
    SetText(GetChild<engine::Text>(&row, "time"), TimerText(racer.finalTime));
    ShowSprite(GetChild<engine::Image>(&row, "info", "flag"),
               data != nullptr ? SpriteOf(data->avatar.flag) : nullptr);
    auto* stars = GetChild<engine::Image>(&row, "info", "stars");
    auto* numberBg = GetChild<engine::Image>(&row, "numberbg");
    auto* frame = GetChild(&row, "frame");
    if (IsPlayer(racer)) {
        SetPicture(stars, starSprite);
        SetText(GetChild<engine::Text>(&row, "info", "level"),
                engine::Localization::Get("Level") + " " +
                    std::to_string(DataController::PlayerLevel()));
        // The player's motorbike photo of this run comes with the garage's photo camera; until
        // then the painted picture of the player's bike stands in.
        ShowSprite(GetChild<engine::Image>(&row, "car"),
                   SpriteOf(RacerLook::VehiclePhotoOf(RacerLabels::Player)));
        // Stays 0, and is shown as "0", when there is no player bike to ask.
        int pr = 0;
        if (CarController* bike = GameController::PlayerCar.Get()) {
            pr = bike->GetCarData().CurrentPr();
        }
        SetText(GetChild<engine::Text>(&row, "pr"), std::to_string(pr));
        Show(GetChild(&row, "youwin"), IsWin);
        Show(GetChild(&row, "youlose"), !IsWin);
    } else {
        SetPicture(stars, data != nullptr ? SpriteOf(data->stars) : nullptr);
        SetText(GetChild<engine::Text>(&row, "info", "level"), "");
        ShowSprite(GetChild<engine::Image>(&row, "car"),
                   data != nullptr ? SpriteOf(data->vehiclePhoto) : nullptr);
        // A rival without catalogue data is rated from a base of 0; the race's difficulty is
        // passed in either way.
        const int rating = LoadingController::RivalRating(data != nullptr ? data->vehiclePr : 0,
                                                          _currentRace.difficulty);
        SetText(GetChild<engine::Text>(&row, "pr"), std::to_string(rating));
        Show(GetChild(&row, "youwin"), false);
        Show(GetChild(&row, "youlose"), false);
    }
    // Uses the raw finalPos, so a racer without a final position gets no winner's look. A player
    // who lost in third place gets a frame in the loser colours at normal size, while the winner
    // gets the glow, the winner colours and a scale of 1.1.
    const bool first = racer.finalPos == 1;
    const bool lostPlayer = IsPlayer(racer) && !IsWin;
    Show(GetChild(&row, "glow"), first);
    Show(frame, first || lostPlayer);
    const glm::vec4 colors = first ? GameColors::racerWinnerColors : GameColors::racerLoserColors;
    if (numberBg != nullptr) {
        numberBg->color = colors;
    }
    Paint(frame, colors);
    const float scale = first ? WinnerRowScale : 1.0f;
    // Written for the other rows too, because a reused row may still be enlarged from an earlier
    // race.
    row.transform().SetLocalScale(glm::vec3(scale, scale, 1.0f));
}

void RacingUIController::ButtonContinueClicked() {
    // The button and the back key both lead here; clearing the flag below lets only the first of
    // them reach DisplayGameOver for one race end.
    if (!_raceEndOpen) {
        return;
    }
    _raceEndOpen = false;
    _raceEndShown = false;
    if (raceEndRacers != nullptr) {
        raceEndRacers->alpha = 0.0f;
    }
    Show(raceEndClickArea, false);
    Show(raceEndContainer, false);
    if (GameController* game = GameController::Instance()) {
        game->DisplayGameOver();
    }
}

// [Section] Figures

float RacingUIController::ProgressPointX(float distanceKm, float lengthMetres) {
    // Guards the division; a race without a length keeps its points at the start.
    if (lengthMetres <= 0.0f) {
        return 0.0f;
    }
    // 1.5 km of a 3000 m race is half of 254, so 127. The result is not clamped: a distance beyond
    // the length lands past the bar's end.
    return distanceKm * MetresPerKm / lengthMetres * ProgressBarSize;
}

float RacingUIController::EliminationPointX(float rivalKm, float playerKm) {
    const float ahead = rivalKm - playerKm;
    // Both limits count as off the bar, so points that are shown always have a positive x and -1
    // cannot be mistaken for one.
    if (std::abs(ahead) >= EliminationBarKm) {
        return -1.0f;
    }
    // The window is 1 km wide, so kilometres from its rear edge scale directly to the bar: a rival
    // level with the player is at 127, one 0.25 km ahead at 0.75 * 254 = 190.5.
    return (ahead + EliminationBarKm) * ProgressBarSize;
}

bool RacingUIController::IsCursorShown(float rivalKm, float playerKm) {
    const float ahead = rivalKm - playerKm;
    // A rival exactly level with the player still counts as ahead; one behind gets no cursor.
    return ahead >= 0.0f && ahead <= CursorAheadKm;
}

float RacingUIController::CursorScale(float depth) {
    // Size follows the same falloff as the alpha but is capped: at 15 m the alpha is 1 and the
    // scale 0.9, at 30 m both are 0.5.
    return std::min(CursorAlpha(depth), CursorMaxScale);
}

float RacingUIController::CursorAlpha(float depth) {
    // Excludes depth 0, which would divide by zero, and negative depths behind the camera.
    if (depth <= 0.0f) {
        return 0.0f;
    }
    return std::clamp(CursorFullDepth / depth, 0.0f, 1.0f);
}

std::string RacingUIController::TimerText(float seconds) {
    const TimerParts parts = PartsOf(seconds);
    std::string text = "00:00:00";
    WriteTimer(text, parts.minutes, parts.seconds, parts.hundredths);
    return text;
}

}  // namespace game
