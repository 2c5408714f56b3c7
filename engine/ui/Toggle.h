// An on/off control (a settings switch, a tab, a check box): a tap or Return flips it, its
// `graphic` (the check mark) shows only while it is on, and in a group turning one on turns
// the others off.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    // Drawn only while on; may be null.
    Graphic* graphic = nullptr;
    // The group this toggle belongs to, or null. Set it before the toggle is first turned on.
    ToggleGroup* group = nullptr;
    // Raised with the new state, only when it changes (also when a group turns it off).
    Event<bool> onValueChanged;

    [[nodiscard]] bool isOn() const { return _isOn; }
    void SetIsOn(bool on);
    // Changes the state and the graphic without raising onValueChanged (a screen showing a
    // saved setting); a group still turns its other toggles off, silently too.
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Set(bool on, bool notify);
    void ShowGraphic();
    // What a tap or Return does: flips, unless it is the group's last one on.
    void Flip();

    bool _isOn = false;
};

}  // namespace engine
