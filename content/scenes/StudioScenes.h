// The two preview scenes, "Studio" (every catalogue motorbike in turn) and "TireStudio" (every
// tire kind): a plain lit stage and a camera on it, for looking at the models one by one and
// picturing them.
#pragma once

namespace content {

// Registers both scenes (again replaces them). With `captureAll` each scene pictures every item
// in turn and is then done. Needs the game's content loaded (the motorbike catalogue).
void RegisterStudioScenes(bool captureAll);

}  // namespace content
