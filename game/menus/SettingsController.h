// The settings screen as the race scene uses it: opened from the pause screen, closed by the
// back key. No screen yet: opening and closing are counted for tests.
#pragma once

namespace game {

class SettingsController {
public:
    static void Display();
    static void Hide();
    static bool IsOpen() { return _isOpen; }

    static inline int displayCount = 0;  // recorded for tests

    static void ResetState();

private:
    static inline bool _isOpen = false;
};

}  // namespace game
