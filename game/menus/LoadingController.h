// The loading screen between scenes. No screen yet: shown and hidden, counted for tests.
#pragma once

namespace game {

class LoadingController {
public:
    static void Display(bool isRace, bool isOnline);
    static void Hide();
    static bool IsOpen() { return _isOpen; }

    static inline int displayCount = 0;  // recorded for tests
    static inline int hideCount = 0;

    static void ResetState();

private:
    static inline bool _isOpen = false;
};

}  // namespace game
