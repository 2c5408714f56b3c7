// A road piece's length, its particle effects near the player, and its high-quality decoration.
#include "game/run/LevelTile.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/data/DataController.h"
#include "game/run/GameController.h"
#include "game/vehicle/CarController.h"

namespace game {
namespace {

// Quality levels 0 and 1 (weak devices) drop the high-quality decorations.
constexpr int HighestLowQualityLevel = 1;

}  // namespace

// The size comes straight from the mesh bounds, with no transform scale applied. A half-extent of
// 15 gives a length of 30.
float LevelTile::tileLength() const {
    if (tileGround == nullptr || !tileGround->mesh) {
        return 0.0f;
    }
    return tileGround->mesh->GetBounds().Extents().z * 2.0f;
}

void LevelTile::Awake() {
    // The list is collected once and keeps effects that Update has switched off, so they can be
    // switched on again later.
    gameObject().GetComponentsInChildren<engine::ParticleSystem>(particleSystems, true);
    if (forHighQuality != nullptr && DataController::QualityLevel() <= HighestLowQualityLevel) {
        forHighQuality->SetActive(false);
    }
}

void LevelTile::OnEnable() {
    // A tile enabled before the ride learns of the car from this event. One enabled during a ride
    // has missed it, so the check below fetches the car directly.
    Subscribe(GameController::gameStarted,
              [this] { _carController = GameController::PlayerCar.Get(); });
    if (_carController == nullptr && GameController::Status == GameStatus::InGame) {
        _carController = GameController::PlayerCar.Get();
    }
}

void LevelTile::Update() {
    if (_carController == nullptr) {
        return;
    }
    const float tileZ = transform().Position().z;
    const float playerZ = _carController->transform().Position().z;
    // Negative once the player has passed the tile, so effects behind the player stay on. With the
    // default 60, a tile at z 200 is off for a player at 130 (70 ahead) and on at 145 (55 ahead).
    const float ahead = tileZ - playerZ;
    for (engine::ParticleSystem* particles : particleSystems) {
        engine::GameObject& effect = particles->gameObject();
        if (effect.ActiveSelf() && ahead > ParticleVisibleDistance) {
            effect.SetActive(false);
        } else if (!effect.ActiveSelf() && ahead < ParticleVisibleDistance) {
            effect.SetActive(true);
        }
    }
}

}  // namespace game
