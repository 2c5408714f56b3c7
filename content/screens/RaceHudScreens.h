// The career race's screens: the race HUD (title, racer list, progress bar, cursors over the
// rivals, position, timer, message and bonus panel) on the HUD canvas and the race end (a
// result row per racer, the verdict, the continue) on the dialog canvas, wired to the race's
// display controller.
#pragma once

namespace engine {
class GameObject;
}

namespace game {
class RacingUIController;
}

namespace content {

// Builds both under their canvases, hidden, and sets the controller's screen fields. Entries and
// rows are made for the largest race of the catalogue loaded now (at least six racers).
void BuildRaceHud(engine::GameObject& hudCanvas, engine::GameObject& dialogCanvas,
                  game::RacingUIController& racing);

}  // namespace content
