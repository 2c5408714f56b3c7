// The pause screen: shows the run's values so far while the game is paused; its buttons raise
// the input events resume, restart, settings and home.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class PauseController : public engine::Behaviour {
public:
    static inline bool IsOpen = false;  // class-wide, as the game reads it

    static PauseController* Instance();

    // [Section] Scene fields (any may be absent in a bare test scene)
    engine::GameObject* container = nullptr;
    engine::GameObject* resumeButton = nullptr;  // takes the keyboard focus when shown
    engine::Text* scorePointsLabel = nullptr;
    engine::Text* distancePointsLabel = nullptr;
    engine::Text* nearpassPointsLabel = nullptr;
    engine::Text* highspeedPointsLabel = nullptr;
    engine::Text* frontliftPointsLabel = nullptr;

    void Display();
    void Hide();

    static void ResetState();

protected:
    void Awake() override;
    void OnDisable() override;

private:
    static inline engine::SceneInstance<PauseController> _instance;
};

}  // namespace game
