// The content every run of the game loads once, before its first scene: catalogues, language
// tables, the surviving application state with the motorbikes and countries, the prefabs and the
// registered scenes. Rides, the start-up and the menus all stand on it.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Result.h"
#include "game/vehicle/CarData.h"

namespace content {

struct GameContentOptions {
    // Runs on the motorbike catalogue before the application state and the bikes' templates take
    // their copies (a ride picks and tunes its bike there); a failure stops the load.
    std::function<engine::Result<void>(std::vector<game::CarData>&)> prepareMotorbikes;
    // The window's adverts: closed by the player, and in the start-up scene the consent form as
    // a dialog and the advert screens (a run without a window answers consent from the
    // settings).
    bool adverts = false;
};

// Loads the content and registers the scenes; no scene is loaded. Fails naming the file and
// field at fault; a language table at fault costs its language only (logged), unless none loads.
// Once per process.
engine::Result<void> LoadGameContent(const GameContentOptions& options = {});

}  // namespace content
