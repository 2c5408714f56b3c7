// The game's music: short loops from a small sequencer (pad chords, bass, drums, a plucked
// lead), three race tracks, the menu track and the mini-game track.
#pragma once

#include <string_view>

#include "content/sounds/Synth.h"

namespace content {

// "race_1", "race_2", "race_3", "menu", "minigame"; empty samples for another name.
[[nodiscard]] synth::Samples RenderMusic(std::string_view trackName);

}  // namespace content
