// Snow that travels with the player's motorbike, placed after every other update of the frame
// so it sits on the motorbike's final position; flakes on the lens at the higher qualities.
#pragma once

#include "game/effects/WeatherEffect.h"

namespace game {

class SnowController : public WeatherEffect {
public:
    // Flakes drift slower than rain: 0.4 m/s of start speed per km/h toward the camera.
    static constexpr float StreamPerKmh = -0.4f;

protected:
    void LateUpdate() override;

    void ApplyDensity(const WeatherDensity& density) override;
    void ShowLensOverlay(bool show) override;
    [[nodiscard]] float StartSpeedPerKmh() const override { return StreamPerKmh; }
};

}  // namespace game
