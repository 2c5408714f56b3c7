// The coloured slider.
#include "game/menus/SliderColor.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace game {

void SliderColor::Awake() {
    _slider = gameObject().GetComponent<engine::Slider>();
}

void SliderColor::UpdateSliderBar(float value) {
    float maximum = 1.0f;
    if (_slider != nullptr) {
        _slider->SetValue(value);
        maximum = _slider->maxValue;
    }
    // A slider whose maximum is not above zero reads as full at any value above zero.
    const float share =
        maximum > 0.0f ? std::clamp(value / maximum, 0.0f, 1.0f) : (value > 0.0f ? 1.0f : 0.0f);
    if (FillImage != nullptr) {
        FillImage->color = glm::mix(MinValueColor, MaxValueColor, share);
    }
}

}  // namespace game
