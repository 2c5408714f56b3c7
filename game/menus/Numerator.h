// The number stepper of the settings screens: a value between a least and a greatest, changed
// by whole steps with a plus and a minus button, shown with an optional unit on a second line.
// Every refresh raises eventListener with the value. Focused as a whole by the keys and the pad,
// left and right step it (its buttons are for pointers and are passed over by navigation).
#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class Numerator : public engine::Selectable {
public:
    // [Section] Scene fields
    float value = 0.0f;
    float minValue = 0.0f;
    float maxValue = 10.0f;
    float step = 1.0f;
    std::string unitLabel;  // empty: no unit line
    engine::Text* label = nullptr;
    engine::Button* buttonPlus = nullptr;
    engine::Button* buttonMinus = nullptr;

    engine::Event<float> eventListener;

    // One step up, capped at maxValue / one step down, floored at minValue; both refresh.
    void Increase();
    void Decrease();
    // Shows the value, enables the buttons that can still move it and raises the event.
    void Refresh();

    bool OnMove(glm::vec2 direction) override;

protected:
    void OnEnable() override;
    void Start() override;
};

}  // namespace game
