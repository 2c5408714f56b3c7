// Toggle state, its check-mark graphic and its group.
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    if (group != nullptr) {
        group->AddToggle(*this);
    }
    if (on == _isOn) {
        ShowGraphic();
        return;
    }
    _isOn = on;
    ShowGraphic();
    // The others go off before this one reports, so a listener never sees two on.
    if (on && group != nullptr) {
        group->NotifyToggleOn(*this, notify);
    }
    if (notify) {
        onValueChanged.Raise(on);
    }
}

void Toggle::ShowGraphic() {
    if (graphic != nullptr) {
        graphic->SetEnabled(_isOn);
    }
}

void Toggle::Flip() {
    if (!IsActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    if (_isOn && group != nullptr && !group->allowSwitchOff) {
        return;
    }
    SetIsOn(!_isOn);
}

void Toggle::OnPointerClick(PointerEventData& /*data*/) {
    Flip();
}

void Toggle::OnSubmit() {
    Flip();
}

void Toggle::Awake() {
    Selectable::Awake();
    if (group != nullptr) {
        group->AddToggle(*this);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::Update() {
    Selectable::Update();
    // Also covers a mark assigned after the toggle was made.
    ShowGraphic();
}

}  // namespace engine
