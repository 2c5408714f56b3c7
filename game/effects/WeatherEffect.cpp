// Rain and snow's shared rules: density by quality, following the motorbike.
#include "game/effects/WeatherEffect.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Rotations.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "game/controls/CameraController.h"
#include "game/data/DataController.h"
#include "game/run/GameController.h"
#include "game/vehicle/CarController.h"

namespace game {
namespace {
// The lamps, headlights and the snow on the ground throw some light into the fall even at night.
constexpr float LampLightOnWeather = 0.35f;
}  // namespace

WeatherDensity DensityForQuality(int level) {
    // Particles per second: the phone's lowest quality keeps a visible fall at a sixth of the top.
    switch (level) {
        case 1:
            return {1500.0f, 300.0f, 1500.0f, true};
        case 2:
            return {2000.0f, 500.0f, 2000.0f, true};
        case 3:
            return {3000.0f, 1000.0f, 3000.0f, true};
        default:
            return {500.0f, 200.0f, 500.0f, false};
    }
}

void WeatherEffect::OnEnable() {
    Subscribe(DataController::qualityChanged, [this](int level) { SetQuality(level); });
    if (_startedUp) {
        SetQuality(DataController::QualityLevel());
    }
}

void WeatherEffect::OnDisable() {
    // No drops on the lens while it does not rain.
    ShowLensOverlay(false);
}

void WeatherEffect::Start() {
    if (!_startedUp) {
        StartUp();
    }
}

void WeatherEffect::StartUp() {
    _startedUp = true;
    transform().SetLocalRotation(engine::IdentityRotation());
    _myParticleSystem = gameObject().GetComponent<engine::ParticleSystem>();
    if (_myParticleSystem == nullptr) {
        // The fall may come from a volume of its own below the effect's spot.
        _myParticleSystem = gameObject().GetComponentInChildren<engine::ParticleSystem>();
    }
    LightBySceneLight();
    _carController = GameController::PlayerCar;
    _camera = CameraController::Instance();
    SetQuality(DataController::QualityLevel());
}

glm::vec3 SceneLightOnWeather() {
    const glm::vec3 light =
        engine::RenderSettings::ambientColor +
        engine::RenderSettings::sunColor * engine::RenderSettings::sunIntensity +
        glm::vec3(LampLightOnWeather);
    return glm::min(light, glm::vec3(1.0f));
}

void WeatherEffect::LightBySceneLight() {
    const glm::vec3 light = SceneLightOnWeather();
    std::vector<engine::ParticleSystem*> systems;
    gameObject().GetComponentsInChildren(systems, true);
    for (engine::ParticleSystem* system : systems) {
        system->startColor = glm::vec4(glm::vec3(system->startColor) * light, system->startColor.a);
    }
}

void WeatherEffect::SetQuality(int level) {
    if (!_startedUp) {
        StartUp();
    }
    _qualityLevel = level;
    const WeatherDensity density = DensityForQuality(level);
    ApplyDensity(density);
    ShowLensOverlay(density.lensOverlay && enabled() && gameObject().ActiveInHierarchy());
}

void WeatherEffect::FollowMotorbike() {
    CarController* car = _carController.Get();
    if (car == nullptr) {
        return;
    }
    const float speedKmh = car->CurrentSpeed;
    transform().SetPosition(
        {0.0f, HeightMetres, car->GetPosition().z + AheadMetres + speedKmh * AheadMetresPerKmh});
    if (_myParticleSystem != nullptr) {
        _myParticleSystem->startSpeed = StartSpeedPerKmh() * speedKmh;
    }
}

}  // namespace game
