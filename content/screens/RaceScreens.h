// The race scene's screens: the HUD with its countdown and notices, the pause, results and
// second-chance dialogs, wired to the run's controllers and the input events, and the hint of
// the desktop controls.
#pragma once

namespace engine {
class GameObject;
}

namespace game {
class ControlsHintController;
class ExtraLifeUIController;
class GameOverController;
class InGameController;
class PauseController;
}  // namespace game

namespace content {

struct RaceScreens {
    game::InGameController* hud = nullptr;
    game::PauseController* pause = nullptr;
    game::GameOverController* gameOver = nullptr;
    game::ExtraLifeUIController* extraLife = nullptr;
    game::ControlsHintController* controlsHint = nullptr;
    engine::GameObject* hudCanvas = nullptr;
    engine::GameObject* dialogCanvas = nullptr;
};

// Builds both canvases under `parent`. The HUD controller starts disabled (the run switches it
// on); the dialogs start closed.
RaceScreens BuildRaceScreens(engine::GameObject& parent);

}  // namespace content
