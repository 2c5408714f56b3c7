// One road piece of the level. The pieces the scene places under the level are the tile types
// (numbered in hierarchy order); the level lays copies of them along the road. A tile runs its
// particle effects only near the player and drops its high-quality decoration on weak devices.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {
class GameObject;
class MeshRenderer;
class ParticleSystem;
}  // namespace engine

namespace game {

class CarController;

class LevelTile : public engine::Behaviour {
public:
    // [Section] Content
    // The template the tile was made from: the level copies a tile type by instantiating it.
    std::string templatePath;
    engine::GameObject* forHighQuality = nullptr;  // may be null
    engine::MeshRenderer* tileGround = nullptr;    // its mesh's size along z is the tile length
    float ParticleVisibleDistance = 60.0f;         // metres ahead of the player
    int repeat = 0;                                // copies of this type that follow each other
    std::vector<int> nextTileTypes;                // types that follow, used in turn
    int currentNextTileId = 0;  // cursor into nextTileTypes; non-zero once visited

    // Collected at creation.
    std::vector<engine::ParticleSystem*> particleSystems;

    // Twice the z half-extent of the ground mesh's bounds; 0 without a ground mesh.
    [[nodiscard]] float tileLength() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    CarController* _carController = nullptr;
};

}  // namespace game
