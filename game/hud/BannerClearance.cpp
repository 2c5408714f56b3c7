// Fits a screen's contents into the room above the banner.
#include "game/hud/BannerClearance.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/services/AdvertScreens.h"

namespace game {

// Awake finds the rectangle once and Fit then runs again every frame, so a resized window or a
// changed banner height is picked up without any event.
void BannerClearance::Awake() {
    _rect = gameObject().GetComponent<engine::RectTransform>();
    Fit();
}

void BannerClearance::Update() {
    Fit();
}

void BannerClearance::Fit() {
    engine::RectTransform* rect = _rect;
    if (rect == nullptr) {
        return;
    }
    const float bannerUnits = AdvertScreens::BannerHeightUnits();
    const glm::vec2 canvas = engine::Canvas::CanvasSize();
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->pivot = {0.5f, 0.5f};
    rect->SetOffsets({0.0f, bannerUnits}, {0.0f, 0.0f});
    // With a 1280 by 720 canvas and a 90-unit banner the room is 1280 by 630, so the scale is 630
    // / 720 = 0.875. The leading 1 stops contents from growing on a large screen.
    const glm::vec2 room{canvas.x, std::max(1.0f, canvas.y - bannerUnits)};
    const float scale = std::min(
        {1.0f, room.x / std::max(1.0f, contentSize.x), room.y / std::max(1.0f, contentSize.y)});
    if (scale != _scale) {
        _scale = scale;
        gameObject().transform().SetLocalScale({scale, scale, 1.0f});
    }
}

}  // namespace game
