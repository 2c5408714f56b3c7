// The look of the reusable menu widgets: the on/off switch, the drop-downs for texts and for
// countries, the number stepper, with their pictures and the grey material that locked
// buttons draw with. Each builder makes a ready widget under `parent`, placed at `anchor`
// (pivot the same) and `position`; screens set the widget's values after it returns, before
// the next frame (a drop-down lists its options at its first frame or first setValue).
#pragma once

#include <glm/glm.hpp>

#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace game {
class Checkbox;
class CountrySelectBox;
class Numerator;
class SelectBox;
class SliderColor;
}  // namespace game

namespace content::ui {

// Sprite paths.
inline constexpr std::string_view PopupYellowButtonSprite = "UI/PopupButtonYellow";
inline constexpr std::string_view PopupGrayButtonSprite = "UI/PopupButtonGray";
inline constexpr std::string_view ArrowDownSprite = "UI/ArrowDown";

// Paints the widget pictures and registers the grey material "Materials/desaturated" (once;
// later calls do nothing). Every builder here calls it; a scene that greys out buttons without
// building a widget calls it itself.
void RegisterWidgetLooks();

// The switch: a 140 x 56 track with a knob that slides between -44 and 44 and reads ON/OFF.
game::Checkbox& BuildCheckbox(engine::GameObject& parent, std::string name, glm::vec2 anchor,
                              glm::vec2 position);

// A drop-down of `size` (the closed box); its list opens below it, at most `maxHeight` tall.
// Set options, localizationPrefix and value on the result.
game::SelectBox& BuildSelectBox(engine::GameObject& parent, std::string name, glm::vec2 anchor,
                                glm::vec2 position, glm::vec2 size, float maxHeight = 300.0f);
// One list item of a text drop-down (the template "item" and every option are made by it).
engine::GameObject& MakeSelectBoxItem(engine::GameObject& contents);

// The country drop-down: flag and name, the list of the application's countries below it.
game::CountrySelectBox& BuildCountrySelectBox(engine::GameObject& parent, std::string name,
                                              glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                                              float maxHeight = 360.0f);
engine::GameObject& MakeCountrySelectBoxItem(engine::GameObject& contents);

// The stepper: minus and plus buttons either side of a two-line value label, `size` overall.
// Set value, minValue, maxValue, step and unitLabel on the result.
game::Numerator& BuildNumerator(engine::GameObject& parent, std::string name, glm::vec2 anchor,
                                glm::vec2 position, glm::vec2 size = {300.0f, 72.0f});

// A slider of `size` whose fill runs from red when empty to green when full (the engine::Slider
// on the same object, 0 to 1 unless the screen sets other ends); its change event colours it.
game::SliderColor& BuildColoredSlider(engine::GameObject& parent, std::string name,
                                      glm::vec2 anchor, glm::vec2 position,
                                      glm::vec2 size = {360.0f, 40.0f});

}  // namespace content::ui
