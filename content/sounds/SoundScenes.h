// The sound players of the scenes: the race player with its fixed sources, pools and music,
// and the application's interface player.
#pragma once

namespace engine {
class GameObject;
}

namespace game {
class MenuSoundController;
class SoundController;
}  // namespace game

namespace content {

// Adds the race scene's SoundController (disabled: the run controller switches it on when the
// run is ready) with its sources and pools to `object`.
game::SoundController& BuildRaceSound(engine::GameObject& object);

// The application's MenuSoundController on a new object that survives scene loads; the one
// already made when called again. Every scene that has interface sounds (the race scenes, the
// menu) calls it, so the first scene of a run makes the player and the others keep it.
game::MenuSoundController& CreateMenuSound();

}  // namespace content
