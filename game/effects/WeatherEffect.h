// What rain and snow share: a particle effect that rides 10 m up and ahead of the player's
// motorbike, blows toward the camera faster the faster it rides, and thins out at low graphics
// quality. RainController and SnowController add their own particles, lens overlay and sound.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class CameraController;
class CarController;

// Particles per second for one graphics quality level, and whether the lens shows drops.
struct WeatherDensity {
    float rain = 0.0f;
    float rainSpray = 0.0f;
    float snow = 0.0f;
    bool lensOverlay = false;
};

// The density of quality 0..3; any other level reads as 0.
[[nodiscard]] WeatherDensity DensityForQuality(int level);

// How much of the scene's light (engine::RenderSettings: ambient and sun, with a share from the
// lamps) falls on rain and snow, per channel, at most 1: full by day, a pale blue at night.
[[nodiscard]] glm::vec3 SceneLightOnWeather();

class WeatherEffect : public engine::Behaviour {
public:
    static constexpr float HeightMetres = 10.0f;
    static constexpr float AheadMetres = 10.0f;
    // Further ahead the faster the motorbike: 0.12 m per km/h keeps the fall in view at speed.
    static constexpr float AheadMetresPerKmh = 0.12f;

    // Sets the density for a quality level (0..3); runs the start-up first when needed.
    void SetQuality(int level);

    [[nodiscard]] int QualityLevel() const { return _qualityLevel; }
    [[nodiscard]] engine::ParticleSystem* Particles() const { return _myParticleSystem; }

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // Start-up steps: rotation reset, particles and motorbike noted, the saved quality applied.
    virtual void StartUp();
    virtual void ApplyDensity(const WeatherDensity& density) = 0;
    virtual void ShowLensOverlay(bool show) = 0;
    // Start speed of new particles per km/h of the motorbike (negative: toward the camera).
    [[nodiscard]] virtual float StartSpeedPerKmh() const = 0;
    // Tints the effect's particles (its own and its children's) by SceneLightOnWeather, once:
    // drops and flakes are lit by the scene they fall in.
    void LightBySceneLight();
    // Places the effect ahead of the motorbike and sets the particles' start speed.
    void FollowMotorbike();
    [[nodiscard]] bool IsStartedUp() const { return _startedUp; }

    // The race camera carrying the lens overlays, noted at start-up (nullptr when none).
    [[nodiscard]] CameraController* Camera() const { return _camera.Get(); }

    engine::ParticleSystem* _myParticleSystem = nullptr;
    engine::Ref<CarController> _carController;

private:
    engine::Ref<CameraController> _camera;
    bool _startedUp = false;
    int _qualityLevel = 0;
};

}  // namespace game
