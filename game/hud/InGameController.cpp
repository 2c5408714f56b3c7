// The HUD's refresh, the countdown, near-pass notices and the broken-glass flash.
//
// Index: [Section] Text tables · Lifecycle · Refresh · Countdown · Notices
#include "game/hud/InGameController.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/services/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/career/RacingController.h"
#include "game/controls/CameraController.h"
#include "game/data/DataController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/vehicle/CarController.h"

namespace game {
namespace {

// Each frame Update lets the broken glass expire and then, at a limited rate on lower quality,
// calls Refresh, which polls the car and the static run values and rewrites most labels only when
// a cached last value differs. Near passes and crashes arrive as events subscribed in OnEnable: a
// pass fills a slot in _notices, which the single AnimateNotices routine moves and fades, and a
// crash sets a hide time. StartTimer runs Countdown as a separate routine on its own clock. Awake
// has to come first, because it sizes _notices to match nearPassTexts and the two are indexed
// together.
constexpr std::string_view GoTerm = "go";
constexpr std::string_view SecondsTerm = "seconds";
constexpr glm::vec4 GreenColor{0.3f, 0.73f, 0.0f, 1.0f};
constexpr glm::vec4 WhiteColor{1.0f};
constexpr glm::vec4 ClearWhite{1.0f, 1.0f, 1.0f, 0.0f};
constexpr float NearPassOverMirrors = 320.0f;  // canvas units up
// The countdown's green of 66, 139, 55 out of 255, fading out as it shrinks to 0.7.
constexpr glm::vec4 TimerStartColor{0.25882354f, 0.54509807f, 0.21568628f, 1.0f};
constexpr glm::vec4 TimerFinalColor{0.25882354f, 0.54509807f, 0.21568628f, 0.0f};
constexpr float TimerFinalScale = 0.7f;

// [Section] Text tables

std::vector<std::string> BuildTable(int count, std::string_view prefix) {
    std::vector<std::string> table;
    table.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        table.push_back(fmt::format("{}{}", prefix, i));
    }
    return table;
}

// A function-local static is built on the first call and then lives on unchanged, so references to
// its strings stay valid. The three tables below work the same way.
const std::vector<std::string>& SpeedTable() {
    static const auto table = BuildTable(500, "");
    return table;
}
const std::vector<std::string>& ScoreTable() {
    static const auto table = BuildTable(10000, "");
    return table;
}
const std::vector<std::string>& MultiplierTable() {
    static const auto table = BuildTable(16, "x");
    return table;
}
const std::vector<std::string>& NearPassTable() {
    static const auto table = BuildTable(200, "+");
    return table;
}

// A value outside its table, formatted on the spot in the same form.
const std::string& FromTable(const std::vector<std::string>& table, int value,
                             std::string_view prefix, std::string& scratch) {
    // The sign test comes before the cast to an index, since a negative value would otherwise turn
    // into a huge one.
    if (value >= 0 && value < static_cast<int>(table.size())) {
        return table[static_cast<std::size_t>(value)];
    }
    // The result refers to the caller's scratch string, so it holds only until that caller next
    // formats a value outside its table. ScoreText(9999) comes from the table, while
    // ScoreText(12345) is written here.
    scratch.clear();
    fmt::format_to(std::back_inserter(scratch), "{}{}", prefix, value);
    return scratch;
}

void SetText(engine::Text* label, const std::string& text) {
    // Comparing first leaves an unchanged label untouched, whatever a write to its text would set
    // off.
    if (label != nullptr && label->text != text) {
        label->text = text;
    }
}

void SetX(engine::RectTransform* rect, float x) {
    if (rect != nullptr) {
        rect->anchoredPosition.x = x;
    }
}

// Colour blend on 8-bit channels, truncating, as the notices' fade is specified.
glm::vec4 Lerp8(glm::vec4 a, glm::vec4 b, float t) {
    glm::vec4 out;
    for (int i = 0; i < 4; ++i) {
        const float from = std::round(a[i] * 255.0f);
        const float to = std::round(b[i] * 255.0f);
        // With alpha going from 255 to 0 at t = 0.5, the channel is 127.5, cut to 127, and comes
        // back as 127/255. The clamp keeps a t outside 0 to 1 from overshooting either end.
        out[i] = std::trunc(from + (to - from) * std::clamp(t, 0.0f, 1.0f)) / 255.0f;
    }
    return out;
}

}  // namespace

const std::string& InGameController::SpeedText(int value) {
    static std::string scratch;
    return FromTable(SpeedTable(), value, "", scratch);
}
const std::string& InGameController::ScoreText(int value) {
    static std::string scratch;
    return FromTable(ScoreTable(), value, "", scratch);
}
const std::string& InGameController::MultiplierText(int value) {
    static std::string scratch;
    return FromTable(MultiplierTable(), value, "x", scratch);
}
const std::string& InGameController::NearPassScoreText(int value) {
    static std::string scratch;
    return FromTable(NearPassTable(), value, "+", scratch);
}

// [Section] Lifecycle

InGameController* InGameController::Instance() {
    return _instance.Get();
}

void InGameController::Awake() {
    _instance.Claim(*this);
    _distanceSb.reserve(32);
    _highSpeedText.reserve(32);
    // The tables are built once for the whole application; build them now, not mid-ride.
    (void)SpeedTable();
    (void)ScoreTable();
    (void)MultiplierTable();
    (void)NearPassTable();
    // One slot for each label, at the same index. PlayNearMissAnimation and AnimateNotices rely on
    // the two lists keeping equal lengths, so nearPassTexts must not be resized after this.
    _notices.resize(nearPassTexts.size());
    for (engine::Text* label : nearPassTexts) {
        if (label != nullptr) {
            label->gameObject().SetActive(false);
        }
    }
}

void InGameController::Start() {
    _carController = GameController::PlayerCar.Get();
    // Read once here, so a quality level changed later does not alter this HUD's refresh rate.
    _isUIUpdatesLimited = DataController::QualityLevel() < FullRefreshQuality;
    _secondsSuffix = " " + engine::Localization::Get(SecondsTerm);
    // Runs once by hand because the event subscribed in OnEnable reports only later changes of
    // unit.
    ApplySpeedUnit(DataController::SpeedUnitKmh());
}

void InGameController::OnEnable() {
    // The handle check keeps a second enable from starting another endless routine beside one that
    // still runs.
    if (!_noticeRoutine.IsRunning() && gameObject().ActiveInHierarchy()) {
        _noticeRoutine = StartRoutine(AnimateNotices());
    }
    Subscribe(DataController::speedUnitChanged, [this](bool kmh) { ApplySpeedUnit(kmh); });
    Subscribe(GameController::nearPassed,
              [this](int direction, float points) { PlayNearMissAnimation(direction, points); });
    Subscribe(CarController::crashed,
              [this](const CarController::Crash& crash) { DisplayBrokenGlass(crash.glassOnLeft); });
}

void InGameController::HideUI() {
    // The flag is kept apart from the container, so IsShown answers correctly even when the scene
    // has none.
    _shown = false;
    if (container != nullptr) {
        container->SetActive(false);
    }
}

void InGameController::DisplayUI() {
    _shown = true;
    if (container != nullptr) {
        container->SetActive(true);
    }
}

bool InGameController::IsShown() const {
    return _shown;
}

void InGameController::ApplySpeedUnit(bool kmh) {
    _speedUnitKmh = kmh;
    if (speedUnitLabel != nullptr) {
        speedUnitLabel->text = kmh ? "kmh" : "mph";
    }
    if (distanceUnitLabel != nullptr) {
        distanceUnitLabel->text = kmh ? "KM" : "MI";
    }
    // Cleared first, so outside a career race, or with no race length set, the distance stands
    // alone without a "/" part.
    _formattedMapDistanceString.clear();
    const RacingController* racing = RacingController::Instance();
    if (ApplicationController::CurrentGameType == GameType::Racing && racing != nullptr &&
        racing->currentRace.distance > 0.0f) {
        // The race length is in metres: 5000 gives "/5.00" in kilometres and "/3.11" in miles.
        const float km = racing->currentRace.distance * 0.001f;
        _formattedMapDistanceString = fmt::format("/{:.2f}", kmh ? km : km * KmToMiles);
    }
    // The distance text is rebuilt at the next refresh, in the new unit.
    _lastDisplayedDistance = -1.0f;
    // No shown speed is -1, so the next refresh sees a change and rewrites the number in the new
    // unit.
    _lastDisplayedSpeed = -1;
}

// [Section] Refresh

void InGameController::Update() {
    // Stands before the rate limit, so the glass goes away on time even when the numbers refresh
    // only every 0.2 s.
    HideExpiredGlass();
    if (_isUIUpdatesLimited && engine::Time::time() < _nextUIUpdate) {
        return;
    }
    _nextUIUpdate = engine::Time::time() + LimitedRefreshSeconds;
    Refresh();
}

void InGameController::Refresh() {
    // The car may not have existed yet when Start looked for it, so the lookup is repeated until
    // it succeeds.
    if (_carController == nullptr) {
        _carController = GameController::PlayerCar.Get();
    }
    const CarController* car = _carController;

    // Speed, rounded up: 120.2 km/h reads 121.
    int speed = 0;
    // With no car, or after a crash, speed keeps its initial 0 and the label shows that.
    if (car != nullptr && car->carStatus != CarStatus::Crashed) {
        // The conversion comes before the rounding up: 100 km/h is 62.14 mph and reads 63.
        const float v = _speedUnitKmh ? car->CurrentSpeed : car->CurrentSpeed * KmToMiles;
        speed = static_cast<int>(std::ceil(v));
    }
    if (speed != _lastDisplayedSpeed) {
        _lastDisplayedSpeed = speed;
        SetText(speedValueLabel, SpeedText(speed));
    }

    const int score = static_cast<int>(std::floor(GameController::SelfScore));
    if (score != _lastDisplayedScore) {
        _lastDisplayedScore = score;
        SetText(scoreValueLabel, ScoreText(score));
    }

    if (car != nullptr) {
        const float d = _speedUnitKmh ? car->GetDistance() : car->GetDistance() * KmToMiles;
        // The distance cut to hundredths serves as the change key: 1.234 and 1.238 both give 1.23,
        // so the second builds no new string.
        const float hundredths = std::floor(d * 100.0f) / 100.0f;
        if (hundredths != _lastDisplayedDistance) {
            _lastDisplayedDistance = hundredths;
            _distanceSb.clear();
            fmt::format_to(std::back_inserter(_distanceSb), "{:.2f}", d);
            _distanceSb += _formattedMapDistanceString;
            SetText(distanceValueLabel, _distanceSb);
        }
    }

    const int multiplier = GameController::SelfScoreMultiplier;
    // A multiplier of 1 means no bonus, so the panel shows from 2 upward.
    if (multiplier > 1) {
        // The flag limits the panel move, colour and activation to the refresh where the
        // multiplier first rises above 1. The branch for its end is guarded the same way.
        if (!_scoreMultiplierIsActive) {
            _scoreMultiplierIsActive = true;
            SetX(scoreRect, PanelShownX);
            if (multiplierBg != nullptr) {
                multiplierBg->color = GreenColor;
                multiplierBg->gameObject().SetActive(true);
            }
        }
        if (multiplierFg != nullptr) {
            // The remaining time shrinks continuously, so the bar is set on every refresh, unlike
            // the text below it.
            multiplierFg->fillAmount = GameController::GetSelfScoreMultiplierTimeLeftPercent();
        }
        if (multiplier != _lastDisplayedMultiplier) {
            _lastDisplayedMultiplier = multiplier;
            SetText(multiplierValueLabel, MultiplierText(multiplier));
        }
    } else if (_scoreMultiplierIsActive) {
        _scoreMultiplierIsActive = false;
        SetX(scoreRect, PanelHiddenX);
        if (multiplierBg != nullptr) {
            multiplierBg->color = WhiteColor;
            multiplierBg->gameObject().SetActive(false);
        }
        // Forgetting the last value makes the next activation write the label again, even for the
        // same multiplier.
        _lastDisplayedMultiplier = -1;
    }

    const float highSpeed = GameController::CurrentHighSpeedDuration;
    if (highSpeed > 0.0f) {
        if (!_highSpeedIsActive) {
            _highSpeedIsActive = true;
            SetX(speedRect, PanelShownX);
            if (highSpeedBg != nullptr) {
                highSpeedBg->color = GreenColor;
                highSpeedBg->gameObject().SetActive(true);
            }
        }
        // Whole tenths are both the change key and the source of the digits: 12.37 s gives 123,
        // shown as "12.3" and the suffix. Cutting down means the label never runs ahead of the
        // time reached.
        const int tenths = static_cast<int>(std::floor(highSpeed * 10.0f));
        if (tenths != _lastHighSpeedTenths) {
            _lastHighSpeedTenths = tenths;
            _highSpeedText.clear();
            fmt::format_to(std::back_inserter(_highSpeedText), "{}.{}{}", tenths / 10, tenths % 10,
                           _secondsSuffix);
            SetText(highSpeedValueLabel, _highSpeedText);
        }
    } else if (_highSpeedIsActive) {
        _highSpeedIsActive = false;
        SetX(speedRect, PanelHiddenX);
        if (highSpeedBg != nullptr) {
            highSpeedBg->color = WhiteColor;
            highSpeedBg->gameObject().SetActive(false);
        }
        _lastHighSpeedTenths = -1;
    }
}

// [Section] Countdown

void InGameController::StartTimer() {
    // The old countdown has to stop first, or two routines would write the same label and
    // _timerText.
    StopRoutine(_timer);
    // A career race start counts down slower than a resume or any other start.
    const bool raceStart = ApplicationController::CurrentGameType == GameType::Racing &&
                           GameController::Status == GameStatus::Starting;
    const float hold = raceStart ? RaceStartHoldSeconds : HoldSeconds;
    const float shrink = raceStart ? RaceStartShrinkSeconds : ShrinkSeconds;
    _timer = StartRoutine(Countdown(hold, shrink));
}

void InGameController::SetTimerLook(float t) {
    if (timerLabel == nullptr) {
        return;
    }
    // At t = 0 the label is opaque and full size, at t = 0.5 it has half its alpha and a scale of
    // 0.85, and at t = 1 it is invisible at 0.7.
    timerLabel->color = TimerStartColor + (TimerFinalColor - TimerStartColor) * t;
    const float scale = 1.0f + (TimerFinalScale - 1.0f) * t;
    timerLabel->gameObject().transform().SetLocalScale({scale, scale, 1.0f});
}

engine::Routine InGameController::ShowStep(std::string_view text, float hold, float shrink) {
    // Only a view is stored, so the text passed in must outlive the step. Countdown passes string
    // literals and GoTerm, which last for the whole program.
    _timerText = text;
    if (timerLabel != nullptr) {
        timerLabel->text = text == GoTerm ? engine::Localization::Get(GoTerm) : std::string(text);
    }
    SetTimerLook(0.0f);
    co_await engine::WaitUnheldRealSeconds(hold);
    // Taken after the hold, so the shrink gets its full length however late the wait returned.
    const float mark = engine::Time::unheldRealtime();
    // A shrink of zero skips the loop, and with it the division by shrink.
    while (engine::Time::unheldRealtime() - mark < shrink) {
        SetTimerLook((engine::Time::unheldRealtime() - mark) / shrink);
        co_await engine::NextFrame();
    }
    // The last frame in the loop falls short of the end, so the final look is set explicitly.
    SetTimerLook(1.0f);
}

engine::Routine InGameController::Countdown(float hold, float shrink) {
    screenTimerBegan.Raise();
    if (timerLabel != nullptr) {
        timerLabel->gameObject().SetActive(true);
    }
    // "3": hold, shrink, then wait out the rest of a hold counted from the shrink's start.
    // Real time, so it runs over the pause screen's frozen clock, but not while a modal layer
    // (the consent form) or the background holds the game.
    co_await ShowStep("3", hold, shrink);
    // For the ordinary start, "3" takes 0.2 + 0.1 + 0.1 = 0.4 s. At a race start the shrink of 0.7
    // s already exceeds the hold of 0.3 s, so there is nothing left to wait.
    if (hold > shrink) {
        co_await engine::WaitUnheldRealSeconds(hold - shrink);
    }
    // These steps each wait a whole hold after the shrink: 0.5 s normally, 1.3 s at a race start.
    // Frame timing aside, go therefore appears after 1.4 s or 3.6 s.
    for (std::string_view step : {std::string_view("2"), std::string_view("1"), GoTerm}) {
        if (step == GoTerm) {
            // Raised before go is displayed, so listeners act while the routine still has that
            // step to run and IsTimerRunning stays true.
            screenTimerEnded.Raise();
        }
        co_await ShowStep(step, hold, shrink);
        co_await engine::WaitUnheldRealSeconds(hold);
    }
    _timerText = {};
    if (timerLabel != nullptr) {
        timerLabel->gameObject().SetActive(false);
    }
}

// [Section] Notices

glm::vec2 InGameController::NearPassStart(float viewportX, int direction, float containerWidth) {
    const auto dir = static_cast<float>(direction);
    // Checked ahead of the camera mode, so a front lift overrides the position of every mode.
    if (GameController::IsFrontLiftActive) {
        return {(viewportX + dir * 0.05f) * containerWidth, 120.0f};
    }
    switch (DataController::CameraMode()) {
        case CameraMode::Top:
            // Follows the motorbike across the view: at viewportX 0.5 with a container 1000 units
            // wide, a pass on the right starts at x = 600.
            return {(viewportX + dir * 0.1f) * containerWidth, 220.0f};
        case CameraMode::Back:
            // Ignores viewportX and measures from the middle of the container, as the front and
            // hood views do.
            return {(0.5f + dir * 0.1f) * containerWidth, 220.0f};
        case CameraMode::Front:
        case CameraMode::Hood:
            // Above the mirrors, which stand about 190 to 280 units up in these views.
            return {(0.5f + dir * 0.3f) * containerWidth, NearPassOverMirrors};
        default:
            return {0.0f, 0.0f};
    }
}

void InGameController::PlayNearMissAnimation(int direction, float score) {
    if (nearPassTexts.empty()) {
        return;
    }
    const std::size_t index =
        static_cast<std::size_t>(_currentNearPassIndex) % nearPassTexts.size();
    // Slots are used in turn, so when all are busy the oldest notice is the one replaced. The
    // index is static and outlives a scene, which is why it is wrapped to the current list before
    // use as well.
    _currentNearPassIndex = static_cast<int>((index + 1) % nearPassTexts.size());
    engine::Text* label = nearPassTexts[index];
    if (label == nullptr) {
        return;
    }
    // The cast drops the fraction, so 49.9 points read "+49".
    label->text = NearPassScoreText(static_cast<int>(score));
    label->color = WhiteColor;
    // The notice grows away from the motorbike from its start: a pass on the left reads to the
    // left of that point, one on the right to its right, so it never lies over the bike.
    label->rectTransform().pivot = {direction < 0 ? 1.0f : 0.0f, 0.5f};
    label->alignment =
        direction < 0 ? engine::TextAnchor::MiddleRight : engine::TextAnchor::MiddleLeft;
    label->gameObject().SetActive(true);

    glm::vec2 start(0.0f);
    const CameraController* cameraController = CameraController::Instance();
    const engine::Camera* camera = cameraController != nullptr ? cameraController->cam : nullptr;
    if (camera != nullptr && DataController::CameraMode() != CameraMode::None) {
        float px = 0.5f;
        if (_carController != nullptr) {
            const glm::ivec2 screen = engine::Canvas::ScreenSizePx();
            const float aspect =
                static_cast<float>(screen.x) / static_cast<float>(std::max(1, screen.y));
            // Only the horizontal position is needed. Without a car, px stays at 0.5, the middle
            // of the view.
            px = camera->WorldToViewportPoint(_carController->transform().Position(), aspect).x;
        }
        const float width = nearPassContainer != nullptr ? nearPassContainer->Size().x : 0.0f;
        start = NearPassStart(px, direction, width);
    }
    // Overwriting the slot restarts a notice that is still running from its new position and time.
    _notices[index] = {start, engine::Time::time(), true};
    label->rectTransform().anchoredPosition = start;
    // An earlier fade in this slot left the shadow partly or fully transparent, so it is made
    // opaque again.
    label->shadowColor = {0.0f, 0.0f, 0.0f, 1.0f};
}

engine::Routine InGameController::AnimateNotices() {
    const glm::vec4 shadowStart{0.0f, 0.0f, 0.0f, 1.0f};
    while (true) {
        co_await engine::EndOfFrame();
        for (std::size_t i = 0; i < _notices.size(); ++i) {
            Notice& notice = _notices[i];
            engine::Text* label = nearPassTexts[i];
            if (!notice.running || label == nullptr) {
                continue;
            }
            const float elapsed = engine::Time::time() - notice.beganAt;
            if (elapsed >= NearPassSeconds) {
                // Freed before the label is hidden for good, so later frames skip this slot until
                // PlayNearMissAnimation fills it again.
                notice.running = false;
                label->gameObject().SetActive(false);
                continue;
            }
            label->rectTransform().anchoredPosition =
                notice.start + glm::vec2(0.0f, NearPassRise) * (elapsed / NearPassSeconds);
            // For the first 0.3 s this is 0 and the notice only rises. At 0.45 s it has risen 45
            // units and t is about 0.5.
            const float t = std::clamp(
                (elapsed - NearPassFadeFrom) / (NearPassSeconds - NearPassFadeFrom), 0.0f, 1.0f);
            // Faded in alpha only: blending the colour toward black as well would turn the
            // white text grey against the grey road before it is gone.
            label->color = Lerp8(WhiteColor, ClearWhite, t);
            label->shadowColor = Lerp8(shadowStart, glm::vec4(0.0f), t);
        }
    }
}

void InGameController::DisplayBrokenGlass(bool isLeft) {
    const CameraMode mode = DataController::CameraMode();
    if ((mode != CameraMode::Front && mode != CameraMode::Hood) ||
        DataController::QualityLevel() <= 0) {
        return;
    }
    engine::GameObject* glass = isLeft ? brokenGlassLeftGo : brokenGlassRightGo;
    if (glass != nullptr) {
        glass->SetActive(true);
        // Each side has its own hide time, and another crash on the same side pushes it back: at
        // 10 s the glass is due to go at 11.5 s.
        _glassHideAt[isLeft ? 0 : 1] = engine::Time::time() + BrokenGlassSeconds;
    }
}

void InGameController::HideExpiredGlass() {
    // The order has to match _glassHideAt, where index 0 is the left side. Those times start at 0,
    // so glass left active in the scene is hidden on the first update.
    engine::GameObject* glasses[2] = {brokenGlassLeftGo, brokenGlassRightGo};
    for (int i = 0; i < 2; ++i) {
        if (glasses[i] != nullptr && glasses[i]->ActiveSelf() &&
            engine::Time::time() >= _glassHideAt[i]) {
            glasses[i]->SetActive(false);
        }
    }
}

void InGameController::ResetState() {
    // The events and counters here are static and would otherwise carry listeners and values over
    // into the next use.
    screenTimerBegan.Clear();
    screenTimerEnded.Clear();
    _instance.Reset();
    // A deadline left from before would hold back limited refreshes if the clock began again from
    // zero.
    _nextUIUpdate = 0.0f;
    _currentNearPassIndex = 0;
}

LANESPLIT_REGISTER_RESET(InGameController, &InGameController::ResetState);

}  // namespace game
