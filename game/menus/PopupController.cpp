// The message popup stand-in: what it shows, and its buttons pressed by tests and tools.
#include "game/menus/PopupController.h"

#include <utility>

#include "engine/core/Process.h"

namespace game {

void PopupController::Display(std::string_view title, std::string_view message) {
    _isOpen = true;
    _title = title;
    _message = message;
    _buttons.clear();
}

void PopupController::AddButton(std::string_view text, std::function<void()> action,
                                PopupButtonColor color) {
    _buttons.push_back({std::string(text), std::move(action), color});
}

void PopupController::Hide() {
    _isOpen = false;
}

bool PopupController::PressButton(std::string_view text) {
    if (!_isOpen) {
        return false;
    }
    for (const PopupButtonRecord& button : _buttons) {
        if (button.text == text) {
            // The action may open the popup again; it must run on its own copy.
            std::function<void()> action = button.action;
            Hide();
            if (action) {
                action();
            }
            return true;
        }
    }
    return false;
}

void PopupController::ResetState() {
    _isOpen = false;
    _title.clear();
    _message.clear();
    _buttons.clear();
}

LANESPLIT_REGISTER_RESET(PopupController, &PopupController::ResetState);

}  // namespace game
