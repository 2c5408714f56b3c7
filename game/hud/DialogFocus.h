// Keyboard and game-pad focus for the in-race dialogs: a dialog that opens puts the focus on
// its main button (so the arrows and Enter, or the pad's A, work it), and gives it up when it
// closes, so the arrows steer again.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace game {

inline void FocusDialogButton(engine::GameObject* button) {
    engine::EventSystem* events = engine::EventSystem::Current();
    if (events != nullptr && button != nullptr && button->ActiveInHierarchy()) {
        events->SetSelected(button);
    }
}

// Clears the focus if it is on something inside `dialog`.
inline void ReleaseDialogFocus(const engine::GameObject* dialog) {
    engine::EventSystem* events = engine::EventSystem::Current();
    if (events == nullptr || dialog == nullptr) {
        return;
    }
    if (const engine::GameObject* selected = events->Selected();
        selected != nullptr && selected->IsChildOf(*dialog)) {
        events->SetSelected(nullptr);
    }
}

}  // namespace game
