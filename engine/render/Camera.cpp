// Projection maths and the list of enabled cameras.
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

void ResetCameras() {
    Cameras().clear();
}

}  // namespace

LANESPLIT_REGISTER_RESET(Camera, &ResetCameras);

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    if (orthographic) {
        const float h = orthographicSize;
        return glm::ortho(-h * aspect, h * aspect, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

glm::mat4 Camera::ViewMatrix() const {
    // The game's world is left-handed (x right, y up, z forward) and its
    // cameras look along their local +z; GL's view space is right-handed and
    // looks along -z. Mirroring z converts one to the other, which also turns
    // triangle winding around: backends cull with that in mind.
    const glm::mat4 worldToLocal = transform().WorldToLocalMatrix();
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    return flip * worldToLocal;
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world, float aspect) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix(aspect) * view;
    const float distance = -view.z;
    if (clip.w == 0.0f) {
        return {0.5f, 0.5f, distance};
    }
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, distance};
}

const std::vector<Camera*>& Camera::AllCameras() {
    return Cameras();
}

Camera* Camera::Main() {
    Camera* best = nullptr;
    for (Camera* camera : Cameras()) {
        if (camera->targetTexture == nullptr && (best == nullptr || camera->depth < best->depth)) {
            best = camera;
        }
    }
    return best;
}

void Camera::OnEnable() {
    Cameras().push_back(this);
}

void Camera::OnDisable() {
    std::erase(Cameras(), this);
}

}  // namespace engine
