// Rain that travels with the player's motorbike: the fall itself, the spray near the road,
// drops on the camera lens at the higher qualities and the rain sound at the effects volume.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/effects/WeatherEffect.h"

namespace engine {
class AudioSource;
}

namespace game {

class RainController : public WeatherEffect {
public:
    static constexpr float StreamPerKmh = -0.5f;  // m/s of particle start speed per km/h

    // Scene fields.
    engine::ParticleSystem* spitParticleSystem = nullptr;  // the spray near the road
    engine::Ref<engine::AudioSource> rainSound;            // found on this object when left empty

    [[nodiscard]] bool IsSoundPlaying() const;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    void StartUp() override;
    void ApplyDensity(const WeatherDensity& density) override;
    void ShowLensOverlay(bool show) override;
    [[nodiscard]] float StartSpeedPerKmh() const override { return StreamPerKmh; }

private:
    void ApplyVolume(float volume);
};

}  // namespace game
