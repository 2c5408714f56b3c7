// Lays the road once per scene: a piece behind the start, one lap of tiles whose length is the
// level length, then the stretch beyond it that the rider sees while approaching the wrap.
#include "game/run/LevelController.h"

#include <algorithm>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/render/ShaderGlobals.h"
#include "game/run/ApplicationController.h"
#include "game/run/LevelTile.h"
#include "game/run/LocomotiveController.h"

namespace game {
namespace {

// The match is case-sensitive and works on any part of the name: "lamp_glow_2" counts, "Glow" does
// not.
bool IsNightDecoration(std::string_view name) {
    return name.find("halo") != std::string_view::npos ||
           name.find("glow") != std::string_view::npos;
}

// Walks the whole subtree but never tests the object passed in. Matches are set both ways, so a
// decoration saved as on is turned off by day.
void SwitchDecorationsBelow(engine::GameObject& object, bool on) {
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        engine::GameObject& child = object.Child(i);
        if (IsNightDecoration(child.Name())) {
            child.SetActive(on);
        }
        SwitchDecorationsBelow(child, on);
    }
}

}  // namespace

LevelController* LevelController::Instance() {
    return _instance.Get();
}

std::vector<LevelTile*> LevelController::GetTiles() const {
    return gameObject().GetComponentsInChildren<LevelTile>(true);
}

// The order matters: the switch reads _decorationsOn, and it has to run while the trains are still
// children, or their own halos and glows would be missed. In the evening decorations are on while
// the TrafficLights value stays 0.
void LevelController::Awake() {
    _instance.Claim(*this);
    const TimeOfDay timeOfDay = ApplicationController::CurrentTimeOfDay;
    // Road signals glow at night only.
    engine::ShaderGlobals::SetFloat(TrafficLights, timeOfDay == TimeOfDay::Night ? 1.0f : 0.0f);
    _decorationsOn = timeOfDay == TimeOfDay::Evening || timeOfDay == TimeOfDay::Night;
    SwitchNightDecorations(gameObject());
    DetachLocomotives();
    LayOutTiles();
}

void LevelController::SwitchNightDecorations(engine::GameObject& root) const {
    SwitchDecorationsBelow(root, _decorationsOn);
}

void LevelController::DetachLocomotives() {
    // Trains stay where the scene put them, out of the tiles that get copied.
    std::vector<LocomotiveController*> trains;
    // The trains are collected first because SetParent changes the hierarchy being searched.
    gameObject().GetComponentsInChildren<LocomotiveController>(trains, true);
    for (LocomotiveController* train : trains) {
        train->gameObject().SetParent(nullptr, true);
    }
}

// Builds the piece from the type's template path, not from the scene object. On failure the caller
// still advances by the tile length, so later tiles and the level length keep their values.
void LevelController::PlaceCopy(const LevelTile& type, float z) {
    engine::GameObject* copy = engine::Resources::Instantiate(type.templatePath, gameObject());
    if (copy == nullptr) {
        engine::Log::Error("level: tile \"{}\" has no template \"{}\"; the road has a gap",
                           type.gameObject().Name(), type.templatePath);
        return;
    }
    copy->SetName(type.gameObject().Name());
    copy->transform().SetLocalPosition({0.0f, 0.0f, z});
    // Copies of the scene's tiles carry the decorations as they were switched.
    SwitchNightDecorations(*copy);
}

// Follows the chain of tile types twice, with sum as the z of the next free spot. Say type 0 is
// 100 long, repeat 2, next {1}, and type 1 is 50 long, repeat 0, next {0}. Pass 1 puts type 0 at
// 0, 100 and 200 and type 1 at 300, giving a level length of 350. Pass 2 adds type 0 at 350 and
// 450, then stops because its list is used up.
void LevelController::LayOutTiles() {
    // Taken before any copy is made; a tile's index in this list is the type number that
    // nextTileTypes refers to.
    const std::vector<LevelTile*> types = GetTiles();
    if (types.empty()) {
        engine::Log::Error("level: \"{}\" has no road tiles", gameObject().Name());
        return;
    }
    const int typeCount = static_cast<int>(types.size());
    LevelTile& first = *types.front();
    PlaceCopy(first, -first.tileLength());

    float sum = 0.0f;
    for (int pass = 1; pass <= 2; ++pass) {
        int k = 0;
        for (int placed = 0;; ++placed) {
            // Counts visits to types, not pieces laid, and ends a chain that loops without
            // reaching type 0.
            if (placed >= MaximumTilesPerPass) {
                engine::Log::Error(
                    "level: the tile chain of \"{}\" never returns to type 0; pass {} stopped",
                    gameObject().Name(), pass);
                break;
            }
            LevelTile& tile = *types[static_cast<std::size_t>(k)];
            // Ahead of the wrap the road need not repeat its first piece more than 10 times.
            if (pass == 2 && k == 0) {
                // Overwrites the type's own repeat, which is harmless to the level length because
                // pass 1 has already used the full value.
                tile.repeat = std::min(tile.repeat, MaximumRepeatAhead);
            }
            int copies = 0;
            if (tile.currentNextTileId == 0) {
                // First visit: the type object itself opens the run of this type.
                tile.transform().SetLocalPosition({0.0f, 0.0f, sum});
                sum += tile.tileLength();
                // Here repeat means extra pieces after the type object, so repeat 2 gives three in
                // a row.
                copies = tile.repeat;
            } else {
                // On later visits the type object is already in place, so a repeat of 0 must still
                // yield one copy.
                copies = tile.repeat == 0 ? 1 : tile.repeat;
            }
            for (int i = 0; i < copies; ++i) {
                PlaceCopy(tile, sum);
                sum += tile.tileLength();
            }

            const int listSize = static_cast<int>(tile.nextTileTypes.size());
            int next = 0;
            if (tile.currentNextTileId < listSize) {
                next = tile.nextTileTypes[static_cast<std::size_t>(tile.currentNextTileId)];
                ++tile.currentNextTileId;
            } else if (k == 0) {
                break;
            } else if (listSize == 0) {
                engine::Log::Error("level: tile \"{}\" has no next tile types; pass {} stopped",
                                   tile.gameObject().Name(), pass);
                break;
            } else {
                next = tile.nextTileTypes.front();
                // Restarts at 1, not 0, since the front entry was just used and 0 would mark a
                // first visit and move the type object again. A list {2, 3} thus gives 2, 3, 2, 3.
                tile.currentNextTileId = 1;
            }
            if (next == 0) {
                break;
            }
            if (next < 0 || next >= typeCount) {
                engine::Log::Error("level: tile \"{}\" names type {} of {}; pass {} stopped",
                                   tile.gameObject().Name(), next, typeCount, pass);
                break;
            }
            k = next;
        }
        // sum is not reset, so pass 2 carries on exactly where the lap ends.
        if (pass == 1) {
            levelLength = sum;
        }
    }
}

void LevelController::ResetState() {
    _instance.Reset();
}

LANESPLIT_REGISTER_RESET(LevelController, &LevelController::ResetState);

}  // namespace game
