// Highlights the chosen toggle of a group: its selection mark shows while it is on, and its
// plain icon, when it has one, while it is off. Bound to the toggle's change event.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class ToggleSelection : public engine::Component {
public:
    engine::GameObject* selection = nullptr;
    engine::GameObject* defaultIcon = nullptr;  // optional

    void select(bool isOn);
};

}  // namespace game
