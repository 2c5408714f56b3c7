// The settings screen as the race scene uses it: opened from the pause screen, closed by the
// back key. No screen yet: it only knows whether it is open.
#pragma once

namespace game {

class SettingsController {
public:
    static void Display();
    static void Hide();
    static bool IsOpen() { return _isOpen; }

    static void ResetState();

private:
    static inline bool _isOpen = false;
};

}  // namespace game
