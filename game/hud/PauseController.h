// The pause screen: shows the run's values so far while the game is paused. No screen yet:
// opening and closing are recorded for tests.
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

class PauseController : public engine::Behaviour {
public:
    static inline bool IsOpen = false;  // class-wide, as the game reads it

    static PauseController* Instance();

    void Display();
    void Hide();

    int displayCount = 0;  // recorded for tests
    int hideCount = 0;

    static void ResetState();

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static inline PauseController* _instance = nullptr;
};

}  // namespace game
