// The currency bar along the top of the menu screens, as far as the screens switch it: the
// whole bar and its two layouts (the main screen's and the career map's). Each part may be
// missing from the scene; the bar's counters come with the rewards work.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"

namespace engine {
class GameObject;
}

namespace game {

class SharedMenusController : public engine::Behaviour {
public:
    // [Scene fields]
    engine::GameObject* containerGo = nullptr;
    engine::GameObject* mainMenu = nullptr;
    engine::GameObject* maps = nullptr;

    [[nodiscard]] static SharedMenusController* Instance() { return _instance.Get(); }

    static void Display();
    static void Hide();
    static void DisplayMainMenu();
    static void HideMainMenu();
    static void DisplayMaps();
    static void HideMaps();

    static void ResetState();

protected:
    void Awake() override;

private:
    static inline engine::SceneInstance<SharedMenusController> _instance;
};

}  // namespace game
