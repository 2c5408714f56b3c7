// Our own two-bone inverse kinematics for the rider's arms and legs: turns a shoulder (hip) and
// an elbow (knee) so that the hand (foot) reaches its grip (footrest), bending toward a hint.
#pragma once

#include <glm/glm.hpp>

namespace engine {
class Transform;
}

namespace game {

class TwoBoneIk {
public:
    // Joint positions of one limb, in any one space (world space for the transforms below).
    struct Chain {
        glm::vec3 root{0.0f};
        glm::vec3 mid{0.0f};
        glm::vec3 end{0.0f};
    };

    // The chain bent so its end lies on the target, or as near as the two bones allow: a target
    // out of reach stretches the limb straight toward it, one too close folds it as far as the
    // bone lengths let. The bend lies in the plane of the root, the target and the hint (the
    // current bend when the hint is in line). Bone lengths and the root are kept. `reached`
    // tells whether the end lies on the target.
    static Chain Solve(const Chain& chain, glm::vec3 target, glm::vec3 hint,
                       bool* reached = nullptr);

    // The same on a limb of transforms: turns `root` and `mid` (world rotations) so `end`
    // reaches the target; `weight` 0..1 blends from the pose as it stands to the solved one.
    // Returns whether the target was within reach.
    static bool Solve(engine::Transform& root, engine::Transform& mid, const engine::Transform& end,
                      glm::vec3 target, glm::vec3 hint, float weight = 1.0f);
};

}  // namespace game
