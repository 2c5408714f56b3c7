// The menu scene "mainmenu" of every game run: its screens over a motorbike on show at the
// roadside of the city at dusk. Race scenes come back here when a ride ends.
#pragma once

namespace engine {
class Scene;
}

namespace content {

// Registers "mainmenu" with the menu's builder, replacing the tools' stand-in (which starts a
// new free ride at once). Call it before RegisterRaceScenes, which only fills in a missing one.
void RegisterMenuScene();

// Builds the menu scene into `scene` (what the registered builder does).
void BuildMenuScene(engine::Scene& scene);

}  // namespace content
