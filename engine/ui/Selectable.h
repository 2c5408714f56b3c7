// The base of interface controls: whether it reacts, the look of its states (normal, pressed,
// disabled) applied as a tint to its target graphic, and its place in keyboard and game-pad
// navigation.
#pragma once

#include <glm/glm.hpp>

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

class Selectable : public Behaviour, public PointerDownHandler, public PointerUpHandler {
public:
    // The graphic that shows the state; defaults to a graphic on the same object.
    Graphic* targetGraphic = nullptr;
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 selectedColor{0.9f, 0.9f, 0.9f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Reached by the arrows and the pad; false for the parts of a control that takes the focus
    // as a whole (a stepper's plus and minus answer left and right on the stepper).
    bool navigable = true;

    [[nodiscard]] bool interactable() const { return _interactable; }
    void SetInteractable(bool value);
    // Interactable here and in every group above.
    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] bool IsPressed() const { return _pressed; }

    // The live controls, for navigation.
    [[nodiscard]] static const std::vector<Selectable*>& AllSelectables();
    // Changes whenever a control goes live, stops, or is switched on or off for interaction,
    // so a layer waiting for a control to focus looks again only when one may have come.
    [[nodiscard]] static unsigned ControlsVersion();
    // The nearest navigable, interactable control from this one in a direction (screen axes)
    // among those under `within` (every control when null), or nullptr.
    [[nodiscard]] Selectable* FindNeighbour(glm::vec2 direction,
                                            const GameObject* within = nullptr) const;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    // A navigation key (arrows, WASD) while this control is selected. True: the control used it
    // (a slider steps, a text field being edited keeps its letters) and the focus stays.
    virtual bool OnMove(glm::vec2 /*direction*/) { return false; }

    static void ResetState();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void ApplyTint();

private:
    bool _interactable = true;
    bool _pressed = false;
};

class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit() override;
    // What a click does, for scripted presses in tests and from keys.
    void Press();
};

}  // namespace engine
