// A steering wheel seen from the driver's seat of an in-car camera: placed at 30 % of the view's
// width at its own depth, so it sits to the left on any screen shape.
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class Transform;
}

namespace game {

class SteeringWheel : public engine::Behaviour {
public:
    static constexpr float ViewportX = 0.3f;  // 0 left edge, 1 right edge of the view

    engine::Transform* wheelTransform = nullptr;

    // Places the wheel for a view of this width ÷ height (Start uses the screen's).
    void Place(float aspect);

protected:
    void Start() override;
};

}  // namespace game
