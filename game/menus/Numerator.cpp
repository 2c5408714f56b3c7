// The number stepper.
#include "game/menus/Numerator.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace game {

void Numerator::OnEnable() {
    Selectable::OnEnable();
    // The buttons may go before the stepper (or stay after it): Subscribe checks their owner.
    if (buttonPlus != nullptr) {
        Subscribe(*buttonPlus, buttonPlus->onClick, [this] { Increase(); });
    }
    if (buttonMinus != nullptr) {
        Subscribe(*buttonMinus, buttonMinus->onClick, [this] { Decrease(); });
    }
    for (engine::Button* button : {buttonPlus, buttonMinus}) {
        if (button != nullptr) {
            button->navigable = false;
        }
    }
}

bool Numerator::OnMove(glm::vec2 direction) {
    if (direction.x == 0.0f || !IsInteractable()) {
        return false;  // up and down move the focus on
    }
    if (direction.x > 0.0f) {
        if (value < maxValue) {
            Increase();
        }
    } else if (value > minValue) {
        Decrease();
    }
    return true;
}

void Numerator::Start() {
    Refresh();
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
