// The look of the settings panel and the profile editor: each a dimmed overlay with one panel of
// labelled controls in a single column, top to bottom in the order the keys walk them, drawn on
// its own canvas above the menu and race screens and below the loading screen.
#pragma once

namespace engine {
class GameObject;
}

namespace game {
class ProfileEditorController;
class SettingsController;
}  // namespace game

namespace content::ui {

// Above the menu and race screens (their orders stay below 60), below the loading screen and the
// popup.
inline constexpr int SettingsSortingOrder = 60;
inline constexpr int ProfileSortingOrder = 62;

// The settings panel under `parent`, hidden, registered as the scene's settings panel.
game::SettingsController& BuildSettingsScreen(engine::GameObject& parent);

// The profile editor under `parent`, hidden, registered as the scene's profile editor; its
// country lookup starts as it wakes.
game::ProfileEditorController& BuildProfileScreen(engine::GameObject& parent);

}  // namespace content::ui
