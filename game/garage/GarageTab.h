// One tab of the garage as the screen's builder sets it: its button, the panel it opens (whose
// first child holds the item list), the highlight shown while it is open and its tinted icon.
#pragma once

#include "game/garage/GarageTabType.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game {

struct GarageTab {
    GarageTabType type = GarageTabType::Color;
    engine::GameObject* highlight = nullptr;
    engine::GameObject* container = nullptr;
    engine::Image* icon = nullptr;
    engine::GameObject* button = nullptr;
};

}  // namespace game
