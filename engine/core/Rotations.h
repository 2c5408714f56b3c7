// Rotation helpers on GLM quaternions, in the game's axes: x right, y up, z
// forward (along the road). Angles are degrees; Euler angles follow the usual
// game-engine order: roll about z first, then pitch about x, then yaw about y.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

inline constexpr glm::vec3 WorldRight{1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 WorldUp{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 WorldForward{0.0f, 0.0f, 1.0f};

[[nodiscard]] inline glm::quat IdentityRotation() {
    return {1.0f, 0.0f, 0.0f, 0.0f};
}

// Rotation of `degrees` about `axis` (need not be unit length; a zero axis gives identity).
[[nodiscard]] glm::quat AngleAxis(float degrees, glm::vec3 axis);

// Rotation with these Euler angles in degrees: z, then x, then y.
[[nodiscard]] glm::quat Euler(glm::vec3 degrees);
[[nodiscard]] inline glm::quat Euler(float x, float y, float z) {
    return Euler(glm::vec3(x, y, z));
}

// Euler angles of a rotation, each in [0, 360). Near straight up or down
// (pitch ±90°) roll is reported as 0 and the whole turn goes to yaw.
[[nodiscard]] glm::vec3 EulerAngles(glm::quat rotation);

// The rotation whose forward (+z) points along `forward` and whose up is as
// close to `up` as possible. A zero forward gives identity; a forward parallel
// to `up` turns +z onto it by the shortest arc.
[[nodiscard]] glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = WorldUp);

// Shortest rotation taking direction `from` onto direction `to`.
[[nodiscard]] glm::quat FromToRotation(glm::vec3 from, glm::vec3 to);

// Spherical interpolation along the shortest arc; t is clamped to [0, 1].
[[nodiscard]] glm::quat Slerp(glm::quat from, glm::quat to, float t);
// Normalised linear interpolation along the shortest arc; t clamped to [0, 1].
// Cheaper than Slerp and indistinguishable for the small per-frame steps of a chase.
[[nodiscard]] glm::quat Lerp(glm::quat from, glm::quat to, float t);

// Turns `from` toward `to` by at most `maxDegrees` (never past `to`).
[[nodiscard]] glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegrees);

// The angle in degrees between two rotations, in [0, 180].
[[nodiscard]] float Angle(glm::quat a, glm::quat b);

}  // namespace engine
