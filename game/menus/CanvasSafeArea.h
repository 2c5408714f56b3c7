// Keeps an interface panel inside the screen's safe area (away from notches and rounded
// corners): after all frame updates it compares the safe area with the one last applied and,
// when it changed, sets the panel's anchors to it. A side's scale of 0 ignores the safe area
// on that side, 1 follows it fully.
#pragma once

#include <glm/glm.hpp>

#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/services/PlatformFacts.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

namespace game {

// The safe area on the screen the interface is drawn on (engine::Canvas::ScreenSizePx()). The
// platform measures it on the device's screen; a window of another size (on a desktop) gets it
// in proportion.
[[nodiscard]] engine::ScreenRect SafeAreaOnScreen();

class CanvasSafeArea : public engine::Behaviour {
public:
    engine::Canvas* canvas = nullptr;                    // default: the nearest canvas above
    engine::RectTransform* safeAreaTransform = nullptr;  // default: its own rectangle
    glm::vec2 scaleMin{1.0f, 1.0f};                      // left, bottom
    glm::vec2 scaleMax{1.0f, 1.0f};                      // right, top
    engine::ScreenRect lastSafeArea{};  // as SafeAreaOnScreen(); zero until first applied

    // The anchors that fit `safeArea` (pixels) on a canvas of `canvasPx` pixels.
    [[nodiscard]] static std::pair<glm::vec2, glm::vec2> Anchors(engine::ScreenRect safeArea,
                                                                 glm::vec2 canvasPx,
                                                                 glm::vec2 scaleMin,
                                                                 glm::vec2 scaleMax);

protected:
    void Awake() override;
    void LateUpdate() override;
};

}  // namespace game
