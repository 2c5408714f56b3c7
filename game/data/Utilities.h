// Small helpers the whole game shares: the time stamps of the save, the control mode a device
// starts with, a first guess of the graphics quality a device can carry, and filling a list
// with copies of a template.
#pragma once

#include <string>

#include <cstdint>
#include <string_view>

#include "game/run/Enums.h"

namespace engine {
class GameObject;
}

namespace game {

class Utilities {
public:
    // Whole seconds from 1970-01-01 00:00:00 to the trusted clock's local wall-clock time, read
    // as if that time were UTC (no zone conversion), fraction truncated.
    static std::int32_t CurrentTimestamp();
    // Whole seconds since 1970 (UTC) by the device's own clock, which the player may have set.
    static std::int32_t DeviceUtcTimestamp();

    // Tilt steering where the device can sense it, else the on-screen joystick.
    static ControlMode DefaultControlMode();
    // A whole number with a comma between thousands ("12,345", "-1,000"): the "N0" pattern
    // of the game's texts, the same in every language.
    static std::string FormatThousands(std::int64_t value);

    // 0 (low) .. 3 (high), scored from the device's processors, graphics, memory and screen.
    static int CalculateDeviceQualityLevel();

    // A new object from the template at `templatePath`. With a parent it becomes the parent's
    // last child at its origin (zero local position, unit local scale, the template's own local
    // rotation) on the parent's layer; without one it stays at the root of the active scene.
    // nullptr, after one warning, when no template has that path.
    static engine::GameObject* AddChild(engine::GameObject* parent, std::string_view templatePath);
};

}  // namespace game
