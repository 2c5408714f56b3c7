// The race camera. For now the calls the ride makes (shakes on hits, resets after a crash,
// the weather overlays), recorded for tests; the chase views come with the camera's own work.
#pragma once

#include "engine/core/Behaviour.h"
#include "game/run/Enums.h"

namespace game {

class CameraController : public engine::Behaviour {
public:
    // The live camera controller; found in the scene on first use; nullptr when none.
    static CameraController* instance();

    void ShakeCamera(float carSpeed);
    void ResetCamera();
    void ShowLightning(bool show) { lightningShown = show; }
    void ShowWaterDrops(bool show) { waterDropsShown = show; }
    void ShowSnowDrops(bool show) { snowDropsShown = show; }
    // The view in force (the saved camera mode).
    [[nodiscard]] CameraMode CurrentMode() const;

    // [Section] Recorded for tests
    int shakeCount = 0;
    float lastShakeSpeed = 0.0f;  // km/h
    int resetCount = 0;
    bool lightningShown = false;
    bool waterDropsShown = false;
    bool snowDropsShown = false;

    static void ResetState();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline CameraController* _instance = nullptr;
};

}  // namespace game
