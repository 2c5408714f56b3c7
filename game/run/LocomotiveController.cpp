// A train running its line beside the road: start, delay, travel, back to the start.
#include "game/run/LocomotiveController.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

// Moves an object from startPos to endPos in a loop: Start places it and raises move after the
// delay, and Update does nothing until then.
void LocomotiveController::Awake() {
    if (myTransform == nullptr) {
        myTransform = &transform();
    }
}

void LocomotiveController::Start() {
    myTransform->SetPosition(startPos);
    Invoke(startDelay, [this] { move = true; });
}

void LocomotiveController::Update() {
    if (!move) {
        return;
    }
    glm::vec3 position = myTransform->Position();
    // The jump back and the first step away from the start happen in the same frame.
    if (glm::distance(position, endPos) < ArrivalDistance) {
        position = startPos;
    }
    const glm::vec3 toEnd = endPos - position;
    const float remaining = glm::length(toEnd);
    const float step = speed * engine::Time::deltaTime();
    // A step of 1 with 0.5 remaining lands exactly on endPos instead of overshooting. The zero
    // test avoids dividing by a zero length.
    position =
        step >= remaining || remaining <= 0.0f ? endPos : position + toEnd / remaining * step;
    myTransform->SetPosition(position);
}

}  // namespace game
