// An on-screen picture of the race controls (a pedal, the nitro gauge): its
// tint and fill amount. Stands in for the interface toolkit's image until the
// screens are drawn; the input controller tints and fills it, tests read it.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace game {

class ControlImage : public engine::Component {
public:
    glm::vec4 color{1.0f};
    // 0..1, the share of a filled gauge that is drawn.
    float fillAmount = 1.0f;
};

}  // namespace game
