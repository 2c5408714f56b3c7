// The loading screen's look: a dark cover with the game's name and a loading line, and the race
// card (title, rule, prize, the player's panel, the versus block, the online opponent's panel
// and a panel per career rival), on its own canvas above the screens and below the popup.
#pragma once

namespace engine {
class GameObject;
}

namespace game {
class LoadingController;
}

namespace content::ui {

// Above every screen canvas, below the popup (100), so a message can still show over it.
inline constexpr int LoadingSortingOrder = 90;
// Rival panels on the card: more than any career race has rivals.
inline constexpr int LoadingRivalPanels = 12;

// Builds the screen under `parent`, hidden, and returns its controller (the scene's instance).
game::LoadingController& BuildLoadingScreen(engine::GameObject& parent);

}  // namespace content::ui
