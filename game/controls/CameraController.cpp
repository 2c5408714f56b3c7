// The recorded calls of the race camera stand-in.
#include "game/controls/CameraController.h"

#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "game/data/DataController.h"

namespace game {

CameraController* CameraController::instance() {
    if (_instance == nullptr) {
        _instance = engine::SceneManager::FindComponent<CameraController>(true);
    }
    return _instance;
}

void CameraController::Awake() {
    _instance = this;
}

void CameraController::OnDestroy() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

void CameraController::ShakeCamera(float carSpeed) {
    ++shakeCount;
    lastShakeSpeed = carSpeed;
}

void CameraController::ResetCamera() {
    ++resetCount;
}

CameraMode CameraController::CurrentMode() const {
    return DataController::CameraMode();
}

void CameraController::ResetState() {
    _instance = nullptr;
}

LANESPLIT_REGISTER_RESET(CameraController, &CameraController::ResetState);

}  // namespace game
