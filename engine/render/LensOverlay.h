// A picture hung in front of the camera lens (rain drops, snow flakes, the
// lightning flash): drawn over the screen after the scene while its object is
// active and it is enabled. The weather code shows and hides it; the renderer
// leaves overlays out at the lowest quality.
#pragma once

#include <glm/glm.hpp>

#include <string>

#include "engine/core/Component.h"

namespace engine {

class LensOverlay : public Component {
public:
    // The picture by resource path; empty draws a plain colour.
    std::string texture;
    glm::vec4 color{1.0f};
    // The part of the screen covered: (x, y, width, height) in viewport units,
    // (0, 0) bottom left.
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    // Drawn lower first.
    int order = 0;
    // Added on top of the scene (a flash) instead of blended over it (drops).
    bool additive = false;

    [[nodiscard]] bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }

private:
    bool _enabled = true;
};

}  // namespace engine
