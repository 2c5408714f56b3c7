// Settings for a whole branch of the interface: its opacity, whether its controls react, and
// whether it takes touches at all. Groups multiply down the tree.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Clips everything below it to its own rectangle (scroll views, lists).
class RectMask : public Component {};

// A component that places its object's children (layout groups) or sizes its object (fitters).
// The interface walk calls it on the way down, before the children are placed.
class LayoutController {
public:
    virtual ~LayoutController() = default;
    virtual void ApplyLayout(class RectTransform& self) = 0;
};

}  // namespace engine
