// The tutorial overlay of the menu scene as the menu and its screens call it. The guided steps
// (typed dialogue, the pointer over a control) arrive with the tutorial's own work; until then
// no step opens, and the steps asked for are kept so the callers' rules can be checked.
#pragma once

#include <string>
#include <vector>

#include "game/run/Enums.h"

namespace engine {
class GameObject;
}

namespace game {

class TrainerController {
public:
    // One step asked for: what Display was called with (the target by its object's name).
    struct Request {
        TrainingTypes type = TrainingTypes::Scenario;
        std::string targetName;  // empty: no target
        float radius = 0.0f;     // of the hole around the target, reference pixels
        bool right = true;       // text box on the right
        float arrowAnimateConstant = 0.0f;
    };

    // Shows step `type`, pointing at `target` (or at nothing).
    static void Display(TrainingTypes type, engine::GameObject* target, float radius, bool right,
                        float arrowAnimateConstant);
    [[nodiscard]] static bool IsOpen();
    // The box's tap (and the menu's back key while open): the next line.
    static void ButtonNextClicked();

    // The steps asked for in this process, in order.
    [[nodiscard]] static const std::vector<Request>& Requests();

    static void ResetState();
};

}  // namespace game
