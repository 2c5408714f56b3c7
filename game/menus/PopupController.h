// The scene's one message popup with up to two coloured buttons. No screen yet: what it shows
// is kept so tests (and a headless tool) can read it and press its buttons.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/run/Enums.h"

namespace game {

struct PopupButtonRecord {
    std::string text;  // localization term
    std::function<void()> action;
    PopupButtonColor color = PopupButtonColor::Gray;
};

class PopupController {
public:
    // Opens the popup with a title and a message (localization terms) and no buttons yet.
    static void Display(std::string_view title, std::string_view message);
    static void AddButton(std::string_view text, std::function<void()> action,
                          PopupButtonColor color);
    static void Hide();
    static bool IsOpen() { return _isOpen; }

    static const std::string& Title() { return _title; }
    static const std::string& Message() { return _message; }
    static const std::vector<PopupButtonRecord>& Buttons() { return _buttons; }
    // Presses the button with this text: the popup closes, then the button's action runs.
    // False when the popup is closed or has no such button.
    static bool PressButton(std::string_view text);

    static void ResetState();

private:
    static inline bool _isOpen = false;
    static inline std::string _title;
    static inline std::string _message;
    static inline std::vector<PopupButtonRecord> _buttons;
};

}  // namespace game
