// The motorbike engine loops: pulses of the firing order through an exhaust resonance, with
// intake noise, one character per engine sound id.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/sounds/Synth.h"

namespace content {

// One second that loops seamlessly; `underLoad` is the "_on" layer (brighter, louder, harder).
[[nodiscard]] synth::Samples RenderEngineLoop(std::string_view engineSoundId, bool underLoad);

// The loop's fundamental at pitch 1: crank cycles per second (a cycle holds every firing of
// the engine, evenly spaced or not), per id.
[[nodiscard]] float EngineCycleHz(std::string_view engineSoundId);

[[nodiscard]] std::vector<std::string> EngineSoundIds();

}  // namespace content
