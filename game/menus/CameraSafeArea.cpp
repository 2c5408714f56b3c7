// Fitting a camera to the safe area.
#include "game/menus/CameraSafeArea.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/menus/CanvasSafeArea.h"

namespace game {

// Takes the camera set in the scene, or else the one on the same object, and in Start limits its
// pixel rectangle once to the safe area.
void CameraSafeArea::Awake() {
    if (cam == nullptr) {
        cam = gameObject().GetComponent<engine::Camera>();
    }
}

void CameraSafeArea::Start() {
    if (cam == nullptr) {
        return;
    }
    const engine::ScreenRect safe = SafeAreaOnScreen();
    cam->pixelRect = {safe.X, safe.Y, safe.Width, safe.Height};
}

}  // namespace game
