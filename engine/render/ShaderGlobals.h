// Values every shader can read ("_TrafficLights", "_OpponentOpacity"): set by
// the game, read by the backend each frame.
#pragma once

#include <string_view>

namespace engine {

class ShaderGlobals {
public:
    static void SetFloat(std::string_view name, float value);
    static float GetFloat(std::string_view name, float fallback = 0.0f);
};

}  // namespace engine
