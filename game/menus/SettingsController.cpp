// The settings panel: the option texts of its lists, the writes each control makes and the
// end-of-frame show.
//
// Index: [Section] Option texts · Static interface · The panel · Change handlers
#include "game/menus/SettingsController.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/services/Localization.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/audio/MenuSoundController.h"
#include "game/data/DataController.h"
#include "game/menus/Checkbox.h"
#include "game/menus/SelectBox.h"

namespace game {
namespace {

// [Section] Option texts: what the lists offer, and the value each one stands for. The lists
// show them through their term prefixes ("controlmode_gyro").
template <typename Value>
struct Option {
    std::string_view text;
    Value value;
};

constexpr std::array<Option<ControlMode>, 4> ControlOptions{{
    {"gyro", ControlMode::GYRO},
    {"buttons", ControlMode::BUTTONS},
    {"wheel", ControlMode::STEERING_WHEEL},
    {"joystick", ControlMode::JOYSTICK},
}};
constexpr std::array<Option<AccelerationMode>, 2> AccelerationOptions{{
    {"manuel", AccelerationMode::MANUEL},
    {"auto", AccelerationMode::AUTO},
}};
constexpr std::array<Option<int>, 4> QualityOptions{{
    {"low", 0},
    {"medium", 1},
    {"high", 2},
    {"ultra", 3},
}};

template <typename Value, std::size_t N>
const Value* ValueOf(const std::array<Option<Value>, N>& options, std::string_view text) {
    for (const Option<Value>& option : options) {
        if (option.text == text) {
            return &option.value;
        }
    }
    return nullptr;
}

template <typename Value, std::size_t N>
std::string_view TextOf(const std::array<Option<Value>, N>& options, Value value) {
    for (const Option<Value>& option : options) {
        if (option.value == value) {
            return option.text;
        }
    }
    return {};
}

// A list offering something its translation does not know is a fault of the screen's set-up.
void WarnUnknown(std::string_view list, std::string_view option) {
    engine::Log::Warning("settings: the {} list offers \"{}\", which names no setting", list,
                         option);
}

void PlayClick() {
    if (MenuSoundController* sound = MenuSoundController::Instance()) {
        sound->playFromPool(AudioType::UI_CLICK);
    }
}

}  // namespace

// [Section] Static interface

void SettingsController::Display() {
    if (SettingsController* panel = Instance()) {
        panel->DisplayHere();
        return;
    }
    _fallbackOpen = true;
}

void SettingsController::Hide() {
    if (SettingsController* panel = Instance()) {
        panel->HideHere();
        return;
    }
    _fallbackOpen = false;
}

bool SettingsController::IsOpen() {
    if (SettingsController* panel = Instance()) {
        return panel->container != nullptr && panel->container->ActiveInHierarchy();
    }
    return _fallbackOpen;
}

void SettingsController::ButtonCloseClicked() {
    PlayClick();
    HideHere();
}

// [Section] The panel

void SettingsController::Awake() {
    _instance.Claim(*this);
    if (container != nullptr) {
        container->SetActive(false);
    }
    std::vector<std::string> names = engine::Localization::Languages();
    std::sort(names.begin(), names.end());
    _languages.clear();
    for (const std::string& name : names) {
        _languages.emplace(name, name);
    }
    if (languageList != nullptr) {
        languageList->options = std::move(names);
    }
    Refresh();
}

void SettingsController::DisplayHere() {
    _opening.Request(*this, [this] { ShowNow(); });
}

void SettingsController::ShowNow() {
    if (container != nullptr) {
        container->SetActive(true);
    }
    Refresh();
}

void SettingsController::HideHere() {
    _opening.Cancel(*this);
    if (container != nullptr) {
        container->SetActive(false);
    }
    for (SelectBox* list : {controlList, accelerationList, qualityList, languageList}) {
        if (list != nullptr) {
            list->close();
        }
    }
}

void SettingsController::Refresh() {
    // Showing a stored value is no change of it: a switch showing "on" for a stored volume of 0.4
    // must not write 1 back, so the controls' events only show what is stored while this runs.
    _refreshing = true;
    if (sfxToggle != nullptr) {
        sfxToggle->SetIsChecked(DataController::SfxVolume() > 0.0f);
    }
    if (musicToggle != nullptr) {
        musicToggle->SetIsChecked(DataController::MusicVolume() > 0.0f);
    }
    if (sensitivitySlider != nullptr) {
        // With its event, so what follows the slider's value (its colour) follows too.
        sensitivitySlider->SetValue(DataController::Sensitivity());
    }
    const bool kmh = DataController::SpeedUnitKmh();
    if (speedUnitKmhToggle != nullptr) {
        speedUnitKmhToggle->SetIsOnWithoutNotify(kmh);
    }
    if (speedUnitMphToggle != nullptr) {
        speedUnitMphToggle->SetIsOnWithoutNotify(!kmh);
    }
    if (controlList != nullptr) {
        controlList->setValue(TextOf(ControlOptions, DataController::ControlMode()));
    }
    if (accelerationList != nullptr) {
        accelerationList->setValue(TextOf(AccelerationOptions, DataController::AccelerationMode()));
    }
    if (languageList != nullptr) {
        languageList->setValue(engine::Localization::CurrentLanguage());
    }
    if (qualityList != nullptr) {
        qualityList->setValue(TextOf(QualityOptions, DataController::QualityLevel()));
    }
    _refreshing = false;
}

// [Section] Change handlers

void SettingsController::SfxChanged(bool isOn) {
    if (!_refreshing) {
        DataController::SetSfxVolume(isOn ? 1.0f : 0.0f);
    }
}

void SettingsController::MusicChanged(bool isOn) {
    if (!_refreshing) {
        DataController::SetMusicVolume(isOn ? 1.0f : 0.0f);
    }
}

void SettingsController::SensitivityChanged(float value) {
    if (!_refreshing) {
        DataController::SetSensitivity(value);
    }
}

void SettingsController::SpeedUnitChanged(bool isKmh) {
    if (!_refreshing) {
        DataController::SetSpeedUnitKmh(isKmh);
    }
}

void SettingsController::ControlChanged(const std::string& option) {
    if (_refreshing) {
        return;
    }
    if (const ControlMode* mode = ValueOf(ControlOptions, option)) {
        DataController::SetControlMode(*mode);
    } else {
        WarnUnknown("control", option);
    }
}

void SettingsController::AccelerationChanged(const std::string& option) {
    if (_refreshing) {
        return;
    }
    if (const AccelerationMode* mode = ValueOf(AccelerationOptions, option)) {
        DataController::SetAccelerationMode(*mode);
    } else {
        WarnUnknown("acceleration", option);
    }
}

void SettingsController::QualityChanged(const std::string& option) {
    if (_refreshing) {
        return;
    }
    const int* level = ValueOf(QualityOptions, option);
    if (level == nullptr) {
        WarnUnknown("quality", option);
        return;
    }
    // The level in force is neither saved again nor applied again; a new one is saved, and its
    // change event sets the renderer and the effects at once.
    if (*level != DataController::QualityLevel()) {
        DataController::SetQualityLevel(*level);
    }
}

void SettingsController::LanguageChanged(const std::string& option) {
    if (_refreshing) {
        return;
    }
    const auto found = _languages.find(option);
    if (found == _languages.end()) {
        WarnUnknown("language", option);
        return;
    }
    // The lookup saves the choice (see content::LoadLanguageTables) and re-lays every text.
    engine::Localization::SetLanguage(found->second);
}

void SettingsController::ResetState() {
    _instance.Reset();
    _fallbackOpen = false;
}

LANESPLIT_REGISTER_RESET(SettingsController, &SettingsController::ResetState);

}  // namespace game
