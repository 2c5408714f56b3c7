// When the controls hint opens and fades, and the pad glyphs it shows.
#include "game/hud/ControlsHintController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/data/DataController.h"
#include "game/hud/InGameController.h"

namespace game {
namespace {

// Per action, top down: the Xbox-style names SDL's positions follow (also for a pad we do not
// know), a PlayStation pad's shapes, a Nintendo pad's letters (its right and bottom buttons
// are A and B, its top and left X and Y).
struct PadRow {
    std::string_view xbox;
    std::string_view generic;
    std::string_view playStation;
    std::string_view nintendo;
};
constexpr std::array<PadRow, ControlsHintController::ActionCount> PadRows{{
    {"LS", "LS", "LS", "LS"},
    {"Y / B", "Y / B", "\u25B3 / \u25CB", "X / A"},
    {"X", "X", "\u25A1", "Y"},
    {"A", "A", "\u2715", "B"},
    {"View", "Back", "Share", "\u2212"},
    {"Menu", "Start", "Options", "+"},
}};

}  // namespace

ControlsHintController* ControlsHintController::Instance() {
    return _instance.Get();
}

std::string_view ControlsHintController::PadGlyphs(engine::PadKind kind, Action action) {
    const PadRow& row = PadRows[std::min(static_cast<std::size_t>(action), ActionCount - 1)];
    switch (kind) {
        case engine::PadKind::Xbox:
            return row.xbox;
        case engine::PadKind::PlayStation:
            return row.playStation;
        case engine::PadKind::Nintendo:
            return row.nintendo;
        case engine::PadKind::Generic:
            break;
    }
    return row.generic;
}

void ControlsHintController::Awake() {
    _instance.Claim(*this);
    if (panel != nullptr) {
        panel->SetActive(false);
    }
    ShowPadGlyphs(engine::Input::ConnectedPadKind());
}

void ControlsHintController::OnEnable() {
    // The first ride's countdown: the keys and the pad are the controls only in that mode.
    Subscribe(InGameController::screenTimerBegan, [this] {
        if (!DataController::RideControlsHintShown() &&
            DataController::ControlMode() == ControlMode::JOYSTICK) {
            Show();
        }
    });
}

void ControlsHintController::Show() {
    DataController::SetRideControlsHintShown();
    ShowPadGlyphs(engine::Input::ConnectedPadKind());
    _shownAtRealSeconds = engine::Time::realtimeSinceStartupAsDouble();
    _shownFrame = engine::Time::frameCount();
    _fading = false;
    if (group != nullptr) {
        group->alpha = 1.0f;
    }
    if (panel != nullptr) {
        panel->SetActive(true);
    }
}

bool ControlsHintController::IsShown() const {
    return panel != nullptr && panel->ActiveSelf();
}

void ControlsHintController::Update() {
    if (!IsShown()) {
        return;
    }
    if (engine::Input::ConnectedPadKind() != _shownPad) {
        ShowPadGlyphs(engine::Input::ConnectedPadKind());
    }
    // The press that opened it (a tap, Enter on the pause's button) does not close it.
    const bool pressed = engine::Input::AnyPressDown() && engine::Time::frameCount() != _shownFrame;
    const bool timeUp =
        engine::Time::realtimeSinceStartupAsDouble() - _shownAtRealSeconds >= ShownSeconds;
    if (pressed || timeUp) {
        _fading = true;
    }
    if (!_fading) {
        return;
    }
    if (group == nullptr) {
        Close();
        return;
    }
    group->alpha = std::max(0.0f, group->alpha - engine::Time::unscaledDeltaTime() / FadeSeconds);
    if (group->alpha <= 0.0f) {
        Close();
    }
}

void ControlsHintController::Close() {
    _fading = false;
    if (panel != nullptr) {
        panel->SetActive(false);
    }
}

void ControlsHintController::ShowPadGlyphs(engine::PadKind kind) {
    _shownPad = kind;
    for (std::size_t i = 0; i < ActionCount; ++i) {
        if (engine::Text* label = padLabels[i]) {
            label->text = std::string(PadGlyphs(kind, static_cast<Action>(i)));
        }
    }
}

void ControlsHintController::ResetState() {
    _instance.Reset();
}

LANESPLIT_REGISTER_RESET(ControlsHintController, &ControlsHintController::ResetState);

}  // namespace game
