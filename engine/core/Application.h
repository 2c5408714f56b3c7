// The application leaving the screen and coming back, as a phone tells a game that it goes to
// the background and returns: the window's backend reports focus lost, minimised or hidden as a
// pause and their end as a resume. While the application is paused the game's clock is held
// (nothing of the game moves while the player cannot see it, as on a phone, where the game does
// not run in the background); real time goes on, so the time away can be measured.
#pragma once

#include "engine/core/Event.h"

namespace engine {

class Application {
public:
    // Raised with true when the application goes to the background, false when it is back. The
    // clock hold is taken before the first and released before the second, so a handler of the
    // return sees the game's time scale in force again.
    static inline Event<bool> applicationPaused;

    // The platform's notices; tests call them to stand in for the window. A notice that
    // repeats the state the application is in changes nothing.
    static void Pause();
    static void Resume();
    [[nodiscard]] static bool IsPaused();

    static void ResetState();
};

}  // namespace engine
