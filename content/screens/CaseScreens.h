// The case game's overlay, made in code: the two strips of prize pieces under the pin, the
// open and close buttons and the won prize.
#pragma once

namespace engine {
class GameObject;
}

namespace game {
class MiniGameController;
}

namespace content::ui {

// The overlay, closed, with both strips, their prize tables and the strip's motion curve.
game::MiniGameController& BuildCaseScreen(engine::GameObject& parent);

}  // namespace content::ui
