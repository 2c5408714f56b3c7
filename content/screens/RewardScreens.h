// The rewards' screens and the pieces they add to the menu: the currency bar's level gauge,
// glow and bursts over the menu's top frame.
#pragma once

namespace game {
class MenuController;
class SharedMenusController;
}  // namespace game

namespace content::ui {

// Hands the menu frame's rider, coin, ticket and level counters to the currency bar, which
// counts them from then on, and adds the level gauge, its glow and the coin and ticket bursts.
void BuildCurrencyBar(game::SharedMenusController& bar, game::MenuController& menu);

}  // namespace content::ui
