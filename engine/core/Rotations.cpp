// Quaternion helpers for transforms and game code (see Rotations.h for the axes).
#include "engine/core/Rotations.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Below this squared length a direction is treated as zero (1e-5 m).
constexpr float TinySquaredLength = 1e-10f;

// Brings an angle into [0, 360): -90 becomes 270 and 725 becomes 5.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // fmod of a tiny negative angle can round up to exactly 360.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

// q and -q are the same rotation; a negative dot product means blending towards `to` would go the
// long way round, so its negation is returned.
glm::quat ShortestArc(glm::quat from, glm::quat to) {
    return glm::dot(from, to) < 0.0f ? -to : to;
}

}  // namespace

glm::quat AngleAxis(float degrees, glm::vec3 axis) {
    if (glm::dot(axis, axis) < TinySquaredLength) {
        return IdentityRotation();
    }
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

// The rightmost factor applies first: roll about forward, then pitch about right, then yaw about
// up. EulerAngles relies on this order.
glm::quat Euler(glm::vec3 degrees) {
    return glm::angleAxis(glm::radians(degrees.y), WorldUp) *
           glm::angleAxis(glm::radians(degrees.x), WorldRight) *
           glm::angleAxis(glm::radians(degrees.z), WorldForward);
}

glm::vec3 EulerAngles(glm::quat rotation) {
    // m = Ry * Rx * Rz. GLM matrices are column-major: m[column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // For this order m[2][1] is -sin(pitch). Rounding can push it just past 1, where asin would
    // give NaN.
    const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    const float pitch = std::asin(sinPitch);
    float yaw = 0.0f;
    float roll = 0.0f;
    // 0.99999 ≈ within 0.26° of straight up or down, where yaw and roll merge.
    if (std::abs(sinPitch) < 0.99999f) {
        // Column 2 holds sin(yaw) and cos(yaw), both scaled by cos(pitch), which cancels in atan2;
        // row 1 gives roll the same way.
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Roll stays 0 and yaw takes the whole turn: pitch 90, yaw 50, roll 20 reads back as yaw
        // 30.
        yaw = std::atan2(-m[0][2], m[0][0]);
    }
    return {WrapDegrees(glm::degrees(pitch)), WrapDegrees(glm::degrees(yaw)),
            WrapDegrees(glm::degrees(roll))};
}

glm::quat FromToRotation(glm::vec3 from, glm::vec3 to) {
    if (glm::dot(from, from) < TinySquaredLength || glm::dot(to, to) < TinySquaredLength) {
        return IdentityRotation();
    }
    from = glm::normalize(from);
    to = glm::normalize(to);
    const float cosine = glm::dot(from, to);
    // Near half a turn both 1 + cosine and the cross product vanish, leaving the general formula
    // nothing to normalise.
    if (cosine < -0.999999f) {
        // Opposite directions: half a turn about any axis perpendicular to `from`.
        glm::vec3 axis = glm::cross(WorldRight, from);
        if (glm::dot(axis, axis) < TinySquaredLength) {
            axis = glm::cross(WorldUp, from);
        }
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const glm::vec3 axis = glm::cross(from, to);
    // The unnormalised quaternion is the wanted one times 2cos(half angle), so no trigonometry is
    // needed: at 90 degrees w is 1 and the length √2, giving cos(45°).
    return glm::normalize(glm::quat(1.0f + cosine, axis.x, axis.y, axis.z));
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    if (glm::dot(forward, forward) < TinySquaredLength) {
        return IdentityRotation();
    }
    const glm::vec3 z = glm::normalize(forward);
    const glm::vec3 xRaw = glm::cross(up, z);
    // `up` is zero or parallel to `forward`, so it cannot fix the roll; the shortest turn is used
    // instead.
    if (glm::dot(xRaw, xRaw) < TinySquaredLength) {
        return FromToRotation(WorldForward, z);
    }
    const glm::vec3 x = glm::normalize(xRaw);
    const glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

glm::quat Slerp(glm::quat from, glm::quat to, float t) {
    return glm::normalize(glm::slerp(from, ShortestArc(from, to), std::clamp(t, 0.0f, 1.0f)));
}

glm::quat Lerp(glm::quat from, glm::quat to, float t) {
    const glm::quat target = ShortestArc(from, to);
    const float s = std::clamp(t, 0.0f, 1.0f);
    // The blend is shorter than unit length between the ends, so it is normalised; unlike Slerp,
    // the turning speed varies with t.
    return glm::normalize(from * (1.0f - s) + target * s);
}

float Angle(glm::quat a, glm::quat b) {
    // abs makes q and -q count as equal, and min keeps acos in its domain. The dot product is the
    // cosine of half the angle, hence the doubling below.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Also keeps a zero angle out of the division below.
    if (angle <= 0.0f || maxDegrees >= angle) {
        return to;
    }
    // A negative step counts as 0 and stays at `from`; 30 of 90 degrees gives t = 1/3.
    return Slerp(from, to, std::max(maxDegrees, 0.0f) / angle);
}

}  // namespace engine
