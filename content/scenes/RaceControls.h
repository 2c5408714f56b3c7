// The on-screen race controls as scene data: the race scene's InputController with one
// layout row per control and acceleration mode, the nitro, front-lift, camera, pause and exit
// buttons, the exit notice and the nitro gauge, drawn on a canvas of their own over the HUD.
#pragma once

namespace engine {
class GameObject;
}

namespace game {
class InputController;
}

namespace content {

// Object names under the controls root, for tests and for the screens that will draw them.
inline constexpr const char* RaceControlsName = "RaceControls";

// Makes "RaceControls" under `parent` with the InputController and all its controls; the
// controller reads the saved control settings when it wakes.
game::InputController& BuildRaceControls(engine::GameObject& parent);

}  // namespace content
