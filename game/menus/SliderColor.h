// A slider whose fill turns from one colour to another as its value grows (red when empty to
// green when full, by default). UpdateSliderBar is bound to the slider's change event.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace engine {
class Image;
class Slider;
}  // namespace engine

namespace game {

class SliderColor : public engine::Behaviour {
public:
    engine::Image* FillImage = nullptr;
    glm::vec4 MaxValueColor{0.0f, 1.0f, 0.0f, 1.0f};
    glm::vec4 MinValueColor{1.0f, 0.0f, 0.0f, 1.0f};

    // Sets the slider to `value` and colours the fill by its share of the slider's maximum.
    void UpdateSliderBar(float value);

protected:
    void Awake() override;

private:
    engine::Slider* _slider = nullptr;  // on the same object
};

}  // namespace game
