// Fitting a panel to the safe area.
#include "game/menus/CanvasSafeArea.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace game {

// Keeps a panel's anchors in step with the safe area. The platform's rectangle is first rescaled
// to the drawn screen; then, once per late update, it is compared with the last one applied, and
// only a changed one is turned into anchors. Awake must fill in the default rectangle beforehand,
// since without one the update does nothing.
engine::ScreenRect SafeAreaOnScreen() {
    const engine::PlatformFacts& facts = engine::PlatformFacts::Current();
    const engine::ScreenRect safe = facts.SafeArea;
    const glm::vec2 screenPx = engine::Canvas::ScreenSizePx();
    const glm::vec2 factsPx(static_cast<float>(facts.ScreenWidthPx),
                            static_cast<float>(facts.ScreenHeightPx));
    if (factsPx.x <= 0.0f || factsPx.y <= 0.0f || factsPx == screenPx) {
        return safe;
    }
    // With facts measured at 2000 by 1000 and a window of 1000 by 500, the ratio is 0.5 on both
    // axes, so a left inset of 100 becomes 50.
    const glm::vec2 ratio = screenPx / factsPx;
    return {safe.X * ratio.x, safe.Y * ratio.y, safe.Width * ratio.x, safe.Height * ratio.y};
}

std::pair<glm::vec2, glm::vec2> CanvasSafeArea::Anchors(engine::ScreenRect safeArea,
                                                        glm::vec2 canvasPx, glm::vec2 scaleMin,
                                                        glm::vec2 scaleMax) {
    const glm::vec2 low = glm::clamp(scaleMin, 0.0f, 1.0f);
    const glm::vec2 high = glm::clamp(scaleMax, 0.0f, 1.0f);
    // A canvas without a size yet would otherwise divide by zero.
    const float w = std::max(canvasPx.x, 1.0f);
    const float h = std::max(canvasPx.y, 1.0f);
    const glm::vec2 anchorMin{safeArea.X / w * low.x, safeArea.Y / h * low.y};
    const glm::vec2 anchorMax{1.0f + ((safeArea.X + safeArea.Width) / w - 1.0f) * high.x,
                              1.0f + ((safeArea.Y + safeArea.Height) / h - 1.0f) * high.y};
    return {anchorMin, anchorMax};
}

void CanvasSafeArea::Awake() {
    if (canvas == nullptr) {
        canvas = gameObject().GetComponentInParent<engine::Canvas>();
    }
    if (safeAreaTransform == nullptr) {
        safeAreaTransform = gameObject().GetComponent<engine::RectTransform>();
    }
}

void CanvasSafeArea::LateUpdate() {
    if (safeAreaTransform == nullptr) {
        return;
    }
    const engine::ScreenRect safe = SafeAreaOnScreen();
    if (safe == lastSafeArea) {
        return;
    }
    lastSafeArea = safe;
    glm::vec2 canvasPx = engine::Canvas::ScreenSizePx();
    if (canvas != nullptr) {
        if (const auto* rect = canvas->gameObject().GetComponent<engine::RectTransform>()) {
            // The rectangle is in canvas units and the safe area in pixels, so the scale factor
            // brings both to pixels.
            canvasPx = rect->Size() * engine::Canvas::ScaleFactor();
        }
    }
    const auto [anchorMin, anchorMax] = Anchors(safe, canvasPx, scaleMin, scaleMax);
    safeAreaTransform->anchorMin = anchorMin;
    safeAreaTransform->anchorMax = anchorMax;
}

}  // namespace game
