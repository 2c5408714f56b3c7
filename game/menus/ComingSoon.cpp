// The "coming soon" popup.
#include "game/menus/ComingSoon.h"

#include "game/menus/PopupController.h"

namespace game {

void ComingSoon::Display() {
    PopupController::Display(TitleTerm, MessageTerm);
    PopupController::AddButton("ok", {}, PopupButtonColor::Yellow);
}

}  // namespace game
