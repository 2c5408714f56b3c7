// The main screen's panel of mode buttons: free ride opens at level 7 and online races at
// level 9, each button covered by its "Lock" (with the level on "Lock/Text") until then; and
// the one tutorial hint the panel may show when it opens.
#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"

namespace engine {
class FocusLayer;
class GameObject;
}  // namespace engine

namespace game {

class MainMenuController : public engine::Behaviour {
public:
    static constexpr int FreeModeUnlockLevel = 7;
    static constexpr int OnlineModeUnlockLevel = 9;
    // The buttons' names, which the locks report as their parents.
    static constexpr std::string_view FreeRideButtonName = "BtnFreeRide";
    static constexpr std::string_view OnlineRacesButtonName = "BtnOnlineRaces";
    // The main screen's hints point with a hole of 60 reference pixels.
    static constexpr float HintRadius = 60.0f;
    // The case game's hint waits until a few rides were played.
    static constexpr int CaseOpenHintPlayCount = 4;

    [[nodiscard]] static MainMenuController* Instance() { return _instance.Get(); }
    static inline engine::SceneInstance<MainMenuController> _instance;

    // Set by the screen's builder.
    engine::GameObject* btnFreeRide = nullptr;
    engine::GameObject* btnOnlineRaces = nullptr;
    engine::GameObject* caseOpenIcon = nullptr;
    // The main screen's focus layer: its first control is free ride, or free ride's lock.
    engine::FocusLayer* focusLayer = nullptr;

    // A lock's click: a popup naming the level that opens the mode, and the analytics event
    // "mainmenu_locked_" + the button's name.
    void ButtonLockClicked(engine::GameObject& modeLock);

    static void ResetState();

protected:
    void Awake() override;
    // Each time the panel opens.
    void OnEnable() override;

private:
    void ShowHint();
};

}  // namespace game
