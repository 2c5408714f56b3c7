// The tutorial overlay's stand-in: it keeps what it was asked to show and shows nothing.
#include "game/menus/TrainerController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "game/data/DataController.h"

namespace game {
namespace {

std::vector<TrainerController::Request>& AskedFor() {
    static std::vector<TrainerController::Request> requests;
    return requests;
}

}  // namespace

void TrainerController::Display(TrainingTypes type, engine::GameObject* target, float radius,
                                bool right, float arrowAnimateConstant) {
    // The first step's flag goes as it is shown, as the guided step does: its last line sends
    // the rider to the garage button, which waits for the flag to go.
    if (type == TrainingTypes::Scenario) {
        DataController::SetShouldDisplayTrainerForScenario(false);
    }
    AskedFor().push_back({type, target != nullptr ? target->Name() : std::string(), radius, right,
                          arrowAnimateConstant});
}

bool TrainerController::IsOpen() {
    return false;
}

void TrainerController::ButtonNextClicked() {}

const std::vector<TrainerController::Request>& TrainerController::Requests() {
    return AskedFor();
}

void TrainerController::ResetState() {
    AskedFor().clear();
}

LANESPLIT_REGISTER_RESET(TrainerController, &TrainerController::ResetState);

}  // namespace game
