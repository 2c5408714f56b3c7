// The on/off switch of the settings screens: a knob that slides to its side, an "on"
// decoration and an ON/OFF label. A tap (or Return while it has the focus) flips it; every
// real change raises eventListener. A control like a button: it can be switched off and
// reached with the keyboard and game pad.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class Checkbox : public engine::Selectable,
                 public engine::PointerClickHandler,
                 public engine::SubmitHandler {
public:
    // Knob places in canvas units from the switch's pivot.
    static constexpr glm::vec2 KnobOnPosition{44.0f, -2.0f};
    static constexpr glm::vec2 KnobOffPosition{-44.0f, -2.0f};

    // [Section] Scene fields
    engine::RectTransform* toggleTransform = nullptr;  // the knob
    engine::GameObject* activeTransform = nullptr;     // shown only while on
    engine::Text* toggleLabel = nullptr;

    // Raised with the new value on every change (never for a set to the current value).
    engine::Event<bool> eventListener;

    [[nodiscard]] bool isChecked() const { return _isChecked; }
    void SetIsChecked(bool value);

    void OnPointerClick(engine::PointerEventData& data) override;
    void OnSubmit() override;

protected:
    void Awake() override;

private:
    void ShowState();

    bool _isChecked = false;
};

}  // namespace game
