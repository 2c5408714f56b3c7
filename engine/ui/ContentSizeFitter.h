// Sizes its own element to what its content asks on each axis: a list's content to the sum of
// its items (so a scroll view knows how far it scrolls), a label's box to its text.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

class ContentSizeFitter : public Component, public LayoutController {
public:
    enum class FitMode : std::uint8_t { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void ApplyLayout(RectTransform& self) override;
};

}  // namespace engine
