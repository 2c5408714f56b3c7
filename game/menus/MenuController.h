// The menu flow's class-wide screen state, which the race scene also sets (Ingame on the way
// in, Playnowscreen on the way out). The menu screens themselves come later.
#pragma once

#include "game/run/Enums.h"

namespace game {

class MenuController {
public:
    static inline game::MenuState MenuState = game::MenuState::Playnowscreen;
    static inline game::MenuState PrevMenuState = game::MenuState::Playnowscreen;

    static void ResetState();
};

}  // namespace game
