// The road of a race scene: lays the road pieces (tiles) end to end along z once, at creation,
// fixes the level length the wrap rule moves everything back by, switches the night
// decorations and the road signals by time of day, and frees the trains from the tiles.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"

namespace game {

class LevelTile;

class LevelController : public engine::Behaviour {
public:
    // Metres of one lap of tiles; computed at creation.
    float levelLength = 0.0f;

    // The scene's level; found on first use; nullptr outside a race scene.
    static LevelController* Instance();
    // The global shader value road signals read (1 at night, else 0).
    static constexpr const char* TrafficLights = "_TrafficLights";
    // Safety stop for a chain that never returns to type 0 (a content fault): tiles per pass.
    static constexpr int MaximumTilesPerPass = 4096;
    // No pass of pass 2 may clamp type 0's repeat above this.
    static constexpr int MaximumRepeatAhead = 10;

    // Every LevelTile under the level, in hierarchy order, inactive ones included.
    [[nodiscard]] std::vector<LevelTile*> GetTiles() const;

    static void ResetState();

protected:
    void Awake() override;

private:
    void SwitchNightDecorations(engine::GameObject& root) const;
    void DetachLocomotives();
    void LayOutTiles();
    // A new copy of `type` under the level at z; applies the night decorations to it.
    void PlaceCopy(const LevelTile& type, float z);

    static inline engine::SceneInstance<LevelController> _instance;
    bool _decorationsOn = false;
};

}  // namespace game
