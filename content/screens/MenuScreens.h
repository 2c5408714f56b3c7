// The menu scene's screens: the menu frame with its top buttons and the player's coins, tickets
// and level; the main screen with the mode buttons (free ride and online races behind their
// level locks), the case game, watch-and-earn, daily bonus and like buttons; and the exit
// question. Each screen's root holds the keyboard and game-pad focus while it is open.
#pragma once

namespace engine {
class GameObject;
}

namespace game {
class ExitController;
class MainMenuController;
class MenuController;
}  // namespace game

namespace content::ui {

// The menu canvas below the popup's and the loading screen's; the exit question above it.
inline constexpr int MenuSortingOrder = 0;
inline constexpr int ExitQuestionSortingOrder = 20;
// Focus priorities: overlays above the main screen.
inline constexpr int MainScreenFocusPriority = 0;
inline constexpr int ExitQuestionFocusPriority = 20;

struct MenuScreens {
    game::MenuController* menu = nullptr;
    game::MainMenuController* mainMenu = nullptr;
    game::ExitController* exit = nullptr;
    engine::GameObject* canvas = nullptr;
};

// Builds the menu's controllers and screens under `parent`, wired to each other; the main screen
// shown, the exit question closed.
MenuScreens BuildMenuScreens(engine::GameObject& parent);

}  // namespace content::ui
