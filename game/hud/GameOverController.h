// The results screen of a run. For now: opened and closed by the run, recorded for tests;
// the tally and the rewards come with the screen itself.
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

class GameOverController : public engine::Behaviour {
public:
    static GameOverController* Instance();

    void Display();
    void Hide();
    [[nodiscard]] bool IsOpen() const { return _isOpen; }

    int displayCount = 0;  // recorded for tests
    int hideCount = 0;

    static void ResetState();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline GameOverController* _instance = nullptr;
    bool _isOpen = false;
};

}  // namespace game
