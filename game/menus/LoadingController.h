// The loading screen between scenes. No screen yet: it only knows whether it is shown.
#pragma once

namespace game {

class LoadingController {
public:
    static void Display(bool isRace, bool isOnline);
    static void Hide();
    static bool IsOpen() { return _isOpen; }

    static void ResetState();

private:
    static inline bool _isOpen = false;
};

}  // namespace game
