// The rewards' screens and the pieces they add to the menu: the currency bar's level gauge,
// glow and bursts over the menu's top frame.
#pragma once

namespace engine {
class GameObject;
}

namespace game {
class DailyGiftController;
class DailyLoginBonusController;
class MenuController;
class SharedMenusController;
}  // namespace game

namespace content::ui {

// Above the career and garage screens, below the settings and the popup.
inline constexpr int RewardSortingOrder = 40;
inline constexpr int RewardFocusPriority = 40;

// Hands the menu frame's rider, coin, ticket and level counters to the currency bar, which
// counts them from then on, and adds the level gauge, its glow and the coin and ticket bursts.
// The daily login bonus's panel, closed: the 28 day cells with their icons, the collect button
// and the countdown.
game::DailyLoginBonusController& BuildDailyBonusScreen(engine::GameObject& parent);

// The daily gift's panel, closed: the row of the day's gifts and the free coins beside it.
game::DailyGiftController& BuildDailyGiftScreen(engine::GameObject& parent);

void BuildCurrencyBar(game::SharedMenusController& bar, game::MenuController& menu);

}  // namespace content::ui
