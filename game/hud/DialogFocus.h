// Keyboard and game-pad focus for the dialogs: a dialog's container is a focus layer, so while
// it is shown the arrows and Enter (or the pad) work its buttons, opening focuses its main
// button, and closing gives the focus back (to nothing during a ride, so the arrows steer again).
#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/FocusLayer.h"

namespace game {

// Makes `container` a focus layer (once) whose opening focuses `button`; call it before the
// container is shown. Does nothing without a container.
inline void FocusDialogOn(engine::GameObject* container, engine::GameObject* button,
                          int priority = 0) {
    if (container == nullptr) {
        return;
    }
    auto* layer = container->GetComponent<engine::FocusLayer>();
    if (layer == nullptr) {
        layer = &container->AddComponent<engine::FocusLayer>();
    }
    layer->defaultSelection = button;
    layer->priority = priority;
}

}  // namespace game
