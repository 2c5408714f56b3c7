// The root of an interface tree: scales a 720-unit-high reference layout to the screen (the
// width follows the aspect ratio) and orders canvases on screen. Also holds the screen's size in
// pixels, which the app sets each frame (headless runs keep 1280 x 720).
#pragma once

#include <glm/glm.hpp>

#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

class Canvas : public Behaviour {
public:
    static constexpr float ReferenceHeight = 720.0f;

    // Drawn in ascending order; later canvases lie on top and take touches first.
    int sortingOrder = 0;

    // Canvas units per screen pixel inverted: pixels per canvas unit.
    [[nodiscard]] static float ScaleFactor();
    // The canvas size in canvas units: (screen width / scale, 720).
    [[nodiscard]] static glm::vec2 CanvasSize();
    [[nodiscard]] static glm::ivec2 ScreenSizePx();
    static void SetScreenSize(int widthPx, int heightPx);

    // Enabled canvases, by sorting order then by the order they were enabled.
    [[nodiscard]] static const std::vector<Canvas*>& AllCanvases();

    static void ResetState();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
