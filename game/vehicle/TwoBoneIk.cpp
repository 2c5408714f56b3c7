// Two-bone IK by the law of cosines: the root-to-target distance fixes the angle at the root,
// the hint fixes the plane of the bend.
#include "game/vehicle/TwoBoneIk.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Rotations.h"
#include "engine/core/Transform.h"

namespace game {
namespace {

constexpr float Epsilon = 1e-6f;  // m: shorter vectors have no direction

// The part of v at right angles to the unit vector axis.
glm::vec3 Perpendicular(glm::vec3 v, glm::vec3 axis) {
    return v - axis * glm::dot(v, axis);
}

// Any unit vector at right angles to the unit vector axis.
glm::vec3 AnyPerpendicular(glm::vec3 axis) {
    const glm::vec3 other =
        std::abs(axis.y) < 0.9f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    return glm::normalize(glm::cross(axis, other));
}

// The turn taking direction `now` onto `solved`, `weight` (0..1) of the way from no turn. The
// whole way is that turn itself: the rider's limbs take it every frame, and the interpolation
// (an arc cosine and three sines) would give it back only to within rounding.
glm::quat PartTurn(glm::vec3 now, glm::vec3 solved, float weight) {
    const glm::quat turn = engine::FromToRotation(now, solved);
    return weight >= 1.0f ? turn : engine::Slerp(engine::IdentityRotation(), turn, weight);
}

}  // namespace

TwoBoneIk::Chain TwoBoneIk::Solve(const Chain& chain, glm::vec3 target, glm::vec3 hint,
                                  bool* reached) {
    const float upper = glm::length(chain.mid - chain.root);
    const float lower = glm::length(chain.end - chain.mid);
    const float shortest = std::abs(upper - lower);
    const float longest = upper + lower;

    glm::vec3 toTarget = target - chain.root;
    float distance = glm::length(toTarget);
    glm::vec3 direction{0.0f};
    if (distance > Epsilon) {
        direction = toTarget / distance;
    } else if (glm::length(chain.end - chain.root) > Epsilon) {
        // A target on the root itself: keep pointing where the limb points now.
        direction = glm::normalize(chain.end - chain.root);
    } else {
        direction = glm::normalize(chain.mid - chain.root + glm::vec3(0.0f, 0.0f, Epsilon));
    }

    // Within a relative 1e-4 of the reach counts as reached (float rounding of the lengths).
    const float slack = 1e-4f * std::max(longest, 1.0f);
    if (reached != nullptr) {
        *reached = distance <= longest + slack && distance >= shortest - slack;
    }
    distance = std::clamp(distance, shortest, longest);

    // The bend plane: the hint's side of the root-target line, else the current bend.
    glm::vec3 bend = Perpendicular(hint - chain.root, direction);
    if (glm::length(bend) <= Epsilon) {
        bend = Perpendicular(chain.mid - chain.root, direction);
    }
    bend = glm::length(bend) > Epsilon ? glm::normalize(bend) : AnyPerpendicular(direction);

    // Angle at the root between the bone and the root-target line (law of cosines).
    float cosRoot = 1.0f;
    if (upper > Epsilon && distance > Epsilon) {
        cosRoot = (upper * upper + distance * distance - lower * lower) / (2.0f * upper * distance);
    }
    cosRoot = std::clamp(cosRoot, -1.0f, 1.0f);
    const float sinRoot = std::sqrt(1.0f - cosRoot * cosRoot);

    Chain solved;
    solved.root = chain.root;
    solved.mid = chain.root + (direction * cosRoot + bend * sinRoot) * upper;
    // The end at the bone's length from the mid joint, along the line toward the target point.
    const glm::vec3 onLine = chain.root + direction * distance;
    const glm::vec3 lowerDirection = onLine - solved.mid;
    solved.end = glm::length(lowerDirection) > Epsilon
                     ? solved.mid + glm::normalize(lowerDirection) * lower
                     : solved.mid;
    return solved;
}

bool TwoBoneIk::Solve(engine::Transform& root, engine::Transform& mid, const engine::Transform& end,
                      glm::vec3 target, glm::vec3 hint, float weight) {
    const Chain chain{root.Position(), mid.Position(), end.Position()};
    bool reached = false;
    const Chain solved = Solve(chain, target, hint, &reached);
    weight = std::clamp(weight, 0.0f, 1.0f);

    const glm::vec3 upperNow = chain.mid - chain.root;
    const glm::vec3 upperSolved = solved.mid - solved.root;
    if (glm::length(upperNow) > Epsilon) {
        const glm::quat turn = PartTurn(upperNow, upperSolved, weight);
        root.SetRotation(glm::normalize(turn * root.Rotation()));
    }
    const glm::vec3 midNow = mid.Position();
    const glm::vec3 lowerNow = end.Position() - midNow;
    const glm::vec3 lowerSolved = solved.end - solved.mid;
    if (glm::length(lowerNow) > Epsilon) {
        const glm::quat turn = PartTurn(lowerNow, lowerSolved, weight);
        mid.SetRotation(glm::normalize(turn * mid.Rotation()));
    }
    return reached;
}

}  // namespace game
