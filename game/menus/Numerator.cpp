// The number stepper.
#include "game/menus/Numerator.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace game {

void Numerator::Awake() {
    if (buttonPlus != nullptr) {
        _plusToken = buttonPlus->onClick.Add([this] { Increase(); });
    }
    if (buttonMinus != nullptr) {
        _minusToken = buttonMinus->onClick.Add([this] { Decrease(); });
    }
}

void Numerator::Start() {
    Refresh();
}

void Numerator::OnDestroy() {
    // The buttons may be kept by the screen after the stepper goes.
    if (buttonPlus != nullptr && !buttonPlus->IsBeingDestroyed()) {
        buttonPlus->onClick.Remove(_plusToken);
    }
    if (buttonMinus != nullptr && !buttonMinus->IsBeingDestroyed()) {
        buttonMinus->onClick.Remove(_minusToken);
    }
}

void Numerator::Increase() {
    value = std::min(value + step, maxValue);
    Refresh();
}

void Numerator::Decrease() {
    value = std::max(value - step, minValue);
    Refresh();
}

void Numerator::Refresh() {
    if (label != nullptr) {
        // Seven significant digits, the usual form of a float: ten steps of 0.1 read "1".
        label->text = fmt::format("{:.7g}", value);
        if (!unitLabel.empty()) {
            label->text += '\n';
            label->text += unitLabel;
        }
    }
    if (buttonPlus != nullptr) {
        buttonPlus->SetInteractable(value < maxValue);
    }
    if (buttonMinus != nullptr) {
        buttonMinus->SetInteractable(value > minValue);
    }
    eventListener.Raise(value);
}

}  // namespace game
