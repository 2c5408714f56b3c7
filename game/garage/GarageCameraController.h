// The garage's camera: it orbits the motorbike on the turntable as a finger drags (a mouse drag
// is one finger, a pad's right stick turns it too), comes closer or goes back as two fingers
// pinch (the mouse wheel and the pad's triggers zoom), and glides to rest. Seen from the side it
// stands a little further back, so the whole length of the bike stays in the picture.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace engine {
class Transform;
}

namespace game {

class GarageCameraController : public engine::Behaviour {
public:
    // The axes the devices feed for the camera (the pad's right stick, its triggers as one
    // axis, the mouse wheel's notches this frame).
    static constexpr std::string_view OrbitXAxis = "Orbit X";
    static constexpr std::string_view OrbitYAxis = "Orbit Y";
    static constexpr std::string_view ZoomAxis = "Zoom";
    static constexpr std::string_view WheelAxis = "Mouse ScrollWheel";
    // The pitch stays strictly between these (degrees above the horizon).
    static constexpr float MinPitchDegrees = 0.0f;
    static constexpr float MaxPitchDegrees = 60.0f;
    // Seen from the side the camera stands up to this much further back (metres).
    static constexpr float SideExtraDistance = 0.4f;

    engine::Transform* target = nullptr;           // the point orbited
    engine::Transform* cachedTransform = nullptr;  // the rig; its own transform when null
    // Horizontal, vertical and pinch sensitivity: degrees per second per screen width dragged,
    // per screen height, metres per screen diagonal pinched.
    glm::vec3 cursorSpeed{900.0f, 400.0f, 6.0f};
    glm::vec2 dampening{4.0f, 4.0f};  // per second, horizontal and vertical
    float minDistance = 2.6f;         // metres
    float maxDistance = 6.0f;
    float zoomSpeed = 6.0f;  // per second
    float targetDistance = 4.2f;
    float distance = 4.2f;
    // What a full pad stick and a wheel notch are worth, as screen shares dragged or pinched in
    // one second and per notch.
    float padOrbitShare = 0.6f;
    float wheelPinchShare = 0.08f;
    float padZoomShare = 0.5f;

    [[nodiscard]] glm::vec3 CursorVelocity() const { return _cursorVelocity; }
    [[nodiscard]] float PinchDistance() const { return _pinchDist; }

protected:
    void LateUpdate() override;

private:
    void ReadTouches(float width, float height);
    void ReadDevices(float width, float height, float dt);

    glm::vec3 _cursorVelocity{0.0f};
    float _pinchDist = 0.0f;
};

}  // namespace game
