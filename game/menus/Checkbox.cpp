// The on/off switch.
#include "game/menus/Checkbox.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

// Keeps one on/off value and redraws knob, decoration and label from it. Taps and submits both
// pass through OnSubmit, which drops them while the control is inactive or not interactable;
// SetIsChecked itself has no such check.
void Checkbox::Awake() {
    Selectable::Awake();
    // The look follows the value it starts with.
    ShowState();
}

void Checkbox::SetIsChecked(bool value) {
    if (value == _isChecked) {
        return;
    }
    _isChecked = value;
    ShowState();
    // Raised last, so listeners already find the new value and look.
    eventListener.Raise(value);
}

void Checkbox::OnPointerClick(engine::PointerEventData& /*data*/) {
    OnSubmit();
}

void Checkbox::OnSubmit() {
    if (IsActiveAndEnabled() && IsInteractable()) {
        SetIsChecked(!_isChecked);
    }
}

void Checkbox::ShowState() {
    if (toggleTransform != nullptr) {
        toggleTransform->SetLocalPosition(_isChecked ? KnobOnPosition : KnobOffPosition);
    }
    if (activeTransform != nullptr) {
        activeTransform->SetActive(_isChecked);
    }
    if (toggleLabel != nullptr) {
        toggleLabel->text = _isChecked ? "ON" : "OFF";
    }
}

}  // namespace game
