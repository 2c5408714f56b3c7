// Keeps a screen's contents above the advertising banner: its rectangle fills the screen above
// the banner's height, and its contents shrink about their centre when that room is smaller than
// they were laid out for (a small window, a dense screen), so no button lies under the banner.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace game {

class BannerClearance : public engine::Behaviour {
public:
    // The size the contents were laid out for, canvas units; centred in the room left.
    glm::vec2 contentSize{1280.0f, 720.0f};

    // Places the rectangle for the screen of this frame (each frame while shown, and when added).
    void Fit();

protected:
    void Awake() override;
    void Update() override;

private:
    engine::RectTransform* _rect = nullptr;  // its own, found once at creation
    float _scale = 1.0f;
};

}  // namespace game
