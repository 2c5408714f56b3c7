// The garage's screen on the menu canvas: the top bar with the model's name, coins and back;
// the browse arrows at the sides; the stats panel on the right; the four tabs along the bottom
// with their item lists and upgrade cards; the purchase bar; and the item button templates the
// lists are built from ("UI/Garage/ColorItem", "UI/Garage/DecalItem", "UI/Garage/TireItem").
#pragma once

namespace engine {
class GameObject;
}

namespace game {
class GarageController;
}

namespace content::ui {

// Above the menu's canvas, below the settings (60), the loading screen (90) and the popup (100).
inline constexpr int GarageSortingOrder = 5;
inline constexpr int GarageFocusPriority = 10;

inline constexpr const char* ColorItemTemplate = "UI/Garage/ColorItem";
inline constexpr const char* DecalItemTemplate = "UI/Garage/DecalItem";
inline constexpr const char* TireItemTemplate = "UI/Garage/TireItem";

// Registers the item templates (once) and builds the garage's controller and screen under
// `parent`, hidden. `set` is the turntable set (the controller's sceneGO and carContainer).
game::GarageController& BuildGarageScreen(engine::GameObject& parent, engine::GameObject& set,
                                          engine::GameObject& carContainer);

}  // namespace content::ui
