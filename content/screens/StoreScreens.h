// The store's overlay: the free offers page with its cards, and the store button it adds to
// the menu frame beside the coins.
#pragma once

namespace engine {
class GameObject;
}

namespace game {
class MenuController;
class StoreController;
}  // namespace game

namespace content::ui {

// Above the rewards' panels, below the settings and the popup.
inline constexpr int StoreSortingOrder = 45;
inline constexpr int StoreFocusPriority = 45;

// The store, closed. With a menu, a "+" beside the coins on its frame opens it.
game::StoreController& BuildStoreScreen(engine::GameObject& parent,
                                        game::MenuController* menu = nullptr);

}  // namespace content::ui
