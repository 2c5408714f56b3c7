// The garage camera's orbit, pitch limits, pinch and zoom, damping and side-view distance.
#include "game/garage/GarageCameraController.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "game/garage/GarageController.h"

namespace game {
namespace {

// Caps a rate times dt at one, so a long frame lands on the goal instead of swinging past it.
float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// Degrees in (-180, 180].
float Signed(float degrees) {
    // fmod keeps the sign of its input and leaves less than a full turn, so one correction is
    // enough: 350 becomes -10 and -270 becomes 90.
    float d = std::fmod(degrees, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    } else if (d <= -180.0f) {
        d += 360.0f;
    }
    return d;
}

}  // namespace

void GarageCameraController::ReadTouches(float width, float height) {
    const int count = engine::Input::touchCount();
    if (count == 1) {
        const glm::vec2 moved = engine::Input::GetTouch(0).deltaPosition;
        // The drag adds to a velocity that LateUpdate turns by and damps, which lets the orbit
        // glide on after the finger lifts.
        _cursorVelocity.x += moved.x / width * cursorSpeed.x;
        _cursorVelocity.y -= moved.y / height * cursorSpeed.y;
    }
    if (count == 2) {
        const float d =
            glm::distance(engine::Input::GetTouch(0).position, engine::Input::GetTouch(1).position);
        // Zero marks no pinch under way: the first frame with two fingers just records their
        // distance, so the zoom does not jump.
        if (_pinchDist != 0.0f) {
            targetDistance +=
                cursorSpeed.z * (_pinchDist - d) / std::sqrt(width * width + height * height);
        }
        _pinchDist = d;
        targetDistance = std::clamp(targetDistance, minDistance, maxDistance);
    } else {
        _pinchDist = 0.0f;
    }
}

void GarageCameraController::ReadDevices(float width, float height, float dt) {
    (void)width;
    (void)height;
    // A stick pushed fully over drags a share of the screen each second; the triggers and the
    // wheel pinch: toward the bike for the right trigger and the wheel rolled away.
    _cursorVelocity.x += engine::Input::GetAxis(OrbitXAxis) * padOrbitShare * cursorSpeed.x * dt;
    _cursorVelocity.y -= engine::Input::GetAxis(OrbitYAxis) * padOrbitShare * cursorSpeed.y * dt;
    // The triggers give a rate and need dt; the wheel gives notches for this frame and must not be
    // scaled by it. With the defaults one notch is 6 × 0.08 = 0.48 metres.
    const float zoom = engine::Input::GetAxis(ZoomAxis) * padZoomShare * dt +
                       engine::Input::GetAxis(WheelAxis) * wheelPinchShare;
    if (zoom != 0.0f) {
        targetDistance =
            std::clamp(targetDistance - cursorSpeed.z * zoom, minDistance, maxDistance);
    }
}

void GarageCameraController::LateUpdate() {
    engine::Transform& rig = cachedTransform != nullptr ? *cachedTransform : transform();
    const float dt = engine::Time::deltaTime();
    const glm::ivec2 screen = engine::Canvas::ScreenSizePx();
    const float width = static_cast<float>(std::max(1, screen.x));
    const float height = static_cast<float>(std::max(1, screen.y));
    if (!GarageController::IsScrollerDragging) {
        ReadTouches(width, height);
        ReadDevices(width, height, dt);
    } else {
        _pinchDist = 0.0f;
    }

    // Yaw turns about the world's up axis and pitch about the rig's own, so orbiting adds no roll.
    rig.Rotate({0.0f, _cursorVelocity.x * dt, 0.0f}, engine::Space::World);
    const float pitch = Signed(rig.EulerAngles().x);
    const float pitchStep = _cursorVelocity.y * dt;
    // A step that would reach a limit is dropped whole, not shortened.
    if (pitch + pitchStep > MinPitchDegrees && pitch + pitchStep < MaxPitchDegrees) {
        rig.Rotate({pitchStep, 0.0f, 0.0f}, engine::Space::Self);
    }

    targetDistance = std::clamp(targetDistance, minDistance, maxDistance);
    distance += (targetDistance - distance) * Clamp01(dt * zoomSpeed);
    _cursorVelocity.x -= _cursorVelocity.x * Clamp01(dt * dampening.x);
    _cursorVelocity.y -= _cursorVelocity.y * Clamp01(dt * dampening.y);

    if (target != nullptr) {
        const float side = std::abs(glm::dot(rig.Forward(), glm::vec3(1.0f, 0.0f, 0.0f)));
        // The extra distance eases in with side: none at 0, 0.2 metres at 0.5 and the full 0.4 at
        // 1, when the rig looks along world X.
        const float z =
            (std::cos(side * glm::pi<float>()) - 1.0f) * (SideExtraDistance * 0.5f) - distance;
        rig.SetPosition(target->Position() + rig.Rotation() * glm::vec3(0.0f, 0.0f, z));
    }
}

}  // namespace game
