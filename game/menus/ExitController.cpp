// The exit question: shown, hidden, and the two answers.
#include "game/menus/ExitController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/services/NativeCalls.h"

namespace game {

// Shows and hides the exit question through a single claimed instance. The static calls look that
// instance up each time, and without it or its container they do nothing and IsOpen is false.
// Exiting sends the application to the background and then hides the question, so it is not still
// showing on return.
void ExitController::Awake() {
    _instance.Claim(*this);
}

void ExitController::Display() {
    if (ExitController* self = Instance(); self != nullptr && self->container != nullptr) {
        self->container->SetActive(true);
    }
}

void ExitController::Hide() {
    if (ExitController* self = Instance(); self != nullptr && self->container != nullptr) {
        self->container->SetActive(false);
    }
}

bool ExitController::IsOpen() {
    ExitController* self = Instance();
    // A container under a hidden parent counts as closed.
    return self != nullptr && self->container != nullptr && self->container->ActiveInHierarchy();
}

void ExitController::ButtonExitClicked() {
    engine::NativeCalls::SendToBackground();
    Hide();
}

void ExitController::ButtonCancelClicked() {
    Hide();
}

void ExitController::ResetState() {
    _instance.Reset();
}

LANESPLIT_REGISTER_RESET(ExitController, &ExitController::ResetState);

}  // namespace game
