// A view into the scene: field of view, clip planes, draw order and an
// optional target texture (mirrors, motorbike pictures). Data and projection
// maths only; a backend draws what each enabled camera sees, lowest depth first.
#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

// A picture a camera renders into; the backend owns the GPU side and keys it
// by this object. Width and height in pixels.
struct RenderTexture {
    int width = 256;
    int height = 256;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;     // vertical, degrees
    float nearClipPlane = 0.3f;    // metres
    float farClipPlane = 1000.0f;  // metres; distance fog ends here
    float depth = 0.0f;            // draw order: lower first
    // Orthographic: no perspective, `orthographicSize` metres from the middle to the top edge
    // (picture cards of a motorbike); otherwise the field of view applies.
    bool orthographic = false;
    float orthographicSize = 1.0f;
    glm::vec4 clearColor{0.5f, 0.7f, 0.9f, 1.0f};
    // Null: the screen. Otherwise the picture this camera renders into.
    RenderTexturePtr targetTexture;
    // The part of the screen drawn into, in pixels from the bottom-left corner: x, y, width,
    // height. A zero width or height draws into the whole screen (or target texture).
    glm::vec4 pixelRect{0.0f};

    // The projection for a viewport of this width / height.
    [[nodiscard]] glm::mat4 ProjectionMatrix(float aspect) const;
    // World to camera space (the camera looks along its +z, y up).
    [[nodiscard]] glm::mat4 ViewMatrix() const;
    // (0,0) bottom left to (1,1) top right of the viewport; z is the distance
    // in front of the camera in metres (negative behind it).
    [[nodiscard]] glm::vec3 WorldToViewportPoint(glm::vec3 world, float aspect) const;

    // The enabled cameras, in the order they became enabled.
    [[nodiscard]] static const std::vector<Camera*>& AllCameras();
    // The screen camera with the lowest depth, or nullptr.
    [[nodiscard]] static Camera* Main();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
