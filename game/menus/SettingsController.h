// The settings panel: sound and music switches, steering sensitivity, control, acceleration,
// graphics quality and language lists and the speed unit. Every change is written to the save at
// once, whose change events make the rest of the game follow; the panel keeps no state of its
// own. Opened from the main screen and the race's pause screen, closed by its button or the back
// key. A scene without the panel (a bare test scene) still answers Display, Hide and IsOpen.
//
// Index: [Section] Scene fields · Static interface · Change handlers
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneInstance.h"
#include "game/menus/FrameEndOpening.h"
#include "game/run/Enums.h"

namespace engine {
class GameObject;
class Slider;
class Toggle;
}  // namespace engine

namespace game {

class Checkbox;
class SelectBox;

class SettingsController : public engine::Behaviour {
public:
    [[nodiscard]] static SettingsController* Instance() { return _instance.Get(); }
    static inline engine::SceneInstance<SettingsController> _instance;

    // [Section] Scene fields (set by the screen's builder)
    engine::GameObject* container = nullptr;
    Checkbox* sfxToggle = nullptr;
    Checkbox* musicToggle = nullptr;
    engine::Toggle* speedUnitKmhToggle = nullptr;
    engine::Toggle* speedUnitMphToggle = nullptr;
    engine::Slider* sensitivitySlider = nullptr;
    SelectBox* controlList = nullptr;
    SelectBox* accelerationList = nullptr;
    SelectBox* qualityList = nullptr;
    SelectBox* languageList = nullptr;

    // [Section] Static interface
    // At the end of this frame shows the panel with every control set from the save.
    static void Display();
    static void Hide();
    [[nodiscard]] static bool IsOpen();
    // The close button: the click sound, then Hide.
    void ButtonCloseClicked();

    // [Section] Change handlers, bound to the controls
    void SfxChanged(bool isOn);
    void MusicChanged(bool isOn);
    void SensitivityChanged(float value);
    // Bound to the km/h toggle: on means km/h.
    void SpeedUnitChanged(bool isKmh);
    void ControlChanged(const std::string& option);
    void AccelerationChanged(const std::string& option);
    void QualityChanged(const std::string& option);
    void LanguageChanged(const std::string& option);

    static void ResetState();

protected:
    void Awake() override;

private:
    void DisplayHere();
    void HideHere();
    void ShowNow();
    // Sets every control from the save and the lookup without writing anything back.
    void Refresh();

    // The language list's options as the lookup names them, to the names (filled at creation).
    std::map<std::string, std::string, std::less<>> _languages;
    FrameEndOpening _opening;
    // True while Refresh sets the controls: their change events then only show what is stored.
    bool _refreshing = false;

    // Whether the panel would be shown, when the scene has none.
    static inline bool _fallbackOpen = false;
};

}  // namespace game
