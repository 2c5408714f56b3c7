// A train (or anything else) that travels a fixed line beside the road again and again:
// from startPos to endPos at a steady speed, then back to the start.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace engine {
class Transform;
}

namespace game {

class LocomotiveController : public engine::Behaviour {
public:
    glm::vec3 startPos{0.0f};  // scene points
    glm::vec3 endPos{0.0f};
    float speed = 1.0f;       // metres per second
    float startDelay = 0.0f;  // seconds before the first run
    bool move = false;
    engine::Transform* myTransform = nullptr;

    // Closer than this to endPos (metres) counts as arrived.
    static constexpr float ArrivalDistance = 0.01f;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace game
