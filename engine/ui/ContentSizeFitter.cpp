// Fitting an element to its content.
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/Layout.h"

namespace engine {

void ContentSizeFitter::ApplyLayout(RectTransform& self) {
    const FitMode modes[2] = {horizontalFit, verticalFit};
    glm::vec2 parentSize(0.0f);
    bool haveParent = false;
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == FitMode::Unconstrained) {
            continue;
        }
        if (!haveParent) {
            parentSize = self.ParentSize();
            haveParent = true;
        }
        const LayoutSizes sizes = GetLayoutSizes(self, axis);
        const float wanted = modes[axis] == FitMode::MinSize ? sizes.min : sizes.preferred;
        // Stretched anchors give part of the size; the size delta makes up the rest.
        self.sizeDelta[axis] =
            wanted - parentSize[axis] * (self.anchorMax[axis] - self.anchorMin[axis]);
    }
}

}  // namespace engine
