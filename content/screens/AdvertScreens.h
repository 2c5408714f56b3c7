// The advertising's screens on a canvas above everything: the consent dialog, the full-screen
// advert and the banner. Made once and kept across scene loads.
#pragma once

namespace game {
class AdvertScreens;
}

namespace content {

inline constexpr int AdvertCanvasOrder = 200;  // over the game's dialogs and popups

game::AdvertScreens& BuildAdvertScreens();

}  // namespace content
