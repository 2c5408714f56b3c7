// The intro screen: after 15 s, or at once when skipped, it marks the story as seen and goes
// to the menu with its loading indicator on. Built into the start-up scene, asleep; nothing
// opens it today.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
}

namespace game {

class IntroController : public engine::Behaviour {
public:
    static constexpr float IntroSeconds = 15.0f;

    engine::GameObject* loading = nullptr;

    // Bound to the intro's skip control.
    void Skip();

protected:
    void Start() override;

private:
    engine::Routine End(float waitSeconds);

    engine::RoutineHandle _ending;
    bool _skipped = false;
};

}  // namespace game
