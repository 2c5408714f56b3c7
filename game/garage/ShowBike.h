// The player's motorbike on show at the menu's roadside: the chosen model's own template with
// its saved paint, decal and tires, made again whenever the garage changes the choice or
// anything on it, so the main screen always shows the bike the player will ride.
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class GameObject;
}

namespace game {

class ShowBike : public engine::Behaviour {
public:
    [[nodiscard]] engine::GameObject* Shown() const { return _shown; }

protected:
    void OnEnable() override;
    void Start() override;

private:
    void Refresh();

    engine::GameObject* _shown = nullptr;
};

}  // namespace game
