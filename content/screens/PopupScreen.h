// The look of the message popup: a dimmed backdrop over the whole screen that takes every
// touch, a panel with the title, the message and a row of two pooled buttons, drawn on its own
// canvas above every other screen.
#pragma once

namespace engine {
class GameObject;
}

namespace game {
class PopupController;
}

namespace content::ui {

// Drawn above every screen canvas (their orders stay below 100).
inline constexpr int PopupSortingOrder = 100;

// Builds the popup under `canvasParent` (a canvas or any object in the scene) and returns its
// controller, hidden, registered as the scene's popup.
game::PopupController& BuildPopupScreen(engine::GameObject& canvasParent);

}  // namespace content::ui
