// The menu's screens that later work brings: the online rooms and the case-opening game.
// Until each lands it reports closed (and no opponent search runs), and the buttons that would open
// it show a short "coming soon" popup instead.
#pragma once

#include <string_view>

#include "game/run/Enums.h"

namespace game {

class ComingSoon {
public:
    static constexpr std::string_view TitleTerm = "comingsoon";
    static constexpr std::string_view MessageTerm = "comingsoon_message";

    // The popup: its title, its message and one yellow "ok" that only closes it.
    static void Display();

    // Whether the menu state has a screen yet (the main screen, the garage, the career's gangs
    // and map, the free ride screen; the rest come later).
    [[nodiscard]] static bool HasScreen(MenuState state) {
        return state == MenuState::Playnowscreen || state == MenuState::Carselect ||
               state == MenuState::GangsMenu || state == MenuState::Modeselect ||
               state == MenuState::FreerideMenu;
    }

    [[nodiscard]] static bool IsMiniGameOpen() { return false; }
    [[nodiscard]] static bool IsSearchingOpponent() { return false; }
};

}  // namespace game
