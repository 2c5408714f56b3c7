// Reset of the menu flow's class-wide screen state.
#include "game/menus/MenuController.h"

#include "engine/core/Process.h"

namespace game {

void MenuController::ResetState() {
    MenuState = game::MenuState::Playnowscreen;
    PrevMenuState = game::MenuState::Playnowscreen;
}

LANESPLIT_REGISTER_RESET(MenuController, &MenuController::ResetState);

}  // namespace game
