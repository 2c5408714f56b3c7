// The toggle highlight.
#include "game/menus/ToggleSelection.h"

#include "engine/core/GameObject.h"

namespace game {

// Shows the mark and the plain icon in opposite states, skipping whichever of them is unset.
void ToggleSelection::select(bool isOn) {
    if (selection != nullptr) {
        selection->SetActive(isOn);
    }
    if (defaultIcon != nullptr) {
        defaultIcon->SetActive(!isOn);
    }
}

}  // namespace game
