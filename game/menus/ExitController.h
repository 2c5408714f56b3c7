// The question whether to leave the game, asked by the back key on the main screen. Leaving
// sends the game to the background (it keeps running with its state, as a phone's home key
// would); closing the window is what ends it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"

namespace engine {
class GameObject;
}

namespace game {

class ExitController : public engine::Behaviour {
public:
    [[nodiscard]] static ExitController* Instance() { return _instance.Get(); }
    static inline engine::SceneInstance<ExitController> _instance;

    // The question's panel (set by the screen's builder).
    engine::GameObject* container = nullptr;

    // Each does nothing in a scene without the question.
    static void Display();
    static void Hide();
    [[nodiscard]] static bool IsOpen();

    void ButtonExitClicked();
    void ButtonCancelClicked();

    static void ResetState();

protected:
    void Awake() override;
};

}  // namespace game
