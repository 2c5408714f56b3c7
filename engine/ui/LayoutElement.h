// Overrides what an element asks of the layout group it sits in: its minimum and preferred
// size, its share of spare room, or no part in the layout at all (a badge placed by hand on a
// list item). Values below 0 leave the element's own size in force.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class LayoutElement : public Component {
public:
    // The group leaves this element alone and gives it no room.
    bool ignoreLayout = false;
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;
};

}  // namespace engine
