// Sliders: values clamped and rounded, fill and handle following, a touch or a drag along the
// track setting the value, and the arrow keys stepping it while selected.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Slider;

class SliderTest : public uitest::UiFixture {
protected:
    // A 400 x 40 slider centred at (640, 360): its track spans x 440..840 inside a 20-unit
    // inset slide area for the handle, as the game's sliders are built.
    Slider& MakeSlider() {
        auto& rect = Panel("Slider", *canvasObject, {640, 360}, {440, 40});
        auto& slider = rect.gameObject().AddComponent<Slider>();
        auto& fillArea = Box("Fill Area", rect.gameObject(), {0, 0}, {0, 0}, {0, 0});
        fillArea.Stretch(20, 0, 20, 0);
        auto& fill = Panel("Fill", fillArea.gameObject(), {0, 0}, {0, 0});
        fill.Stretch();
        auto& slideArea = Box("Handle Slide Area", rect.gameObject(), {0, 0}, {0, 0}, {0, 0});
        slideArea.Stretch(20, 0, 20, 0);
        auto& handle = Panel("Handle", slideArea.gameObject(), {0, 0}, {30, 0});
        handle.anchorMin = {0, 0};
        handle.anchorMax = {0, 1};
        handle.anchoredPosition = {0, 0};
        slider.fillRect = &fill;
        slider.handleRect = &handle;
        return slider;
    }
};

TEST_F(SliderTest, ValuesAreClampedAndRounded) {
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    };
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 1.5f, 1.0f}, {0, 1, false, -2.0f, 0.0f},
        {0, 10, true, 3.4f, 3.0f},   {0, 10, true, 3.6f, 4.0f}, {0, 10, true, 12.0f, 10.0f},
        {5, 15, false, 0.0f, 5.0f},  {0, 1, false, NAN, 0.0f},
    };
    Slider& slider = MakeSlider();
    for (const Case& c : cases) {
        slider.minValue = c.min;
        slider.maxValue = c.max;
        slider.wholeNumbers = c.whole;
        slider.SetValue(c.set);
        EXPECT_FLOAT_EQ(slider.value(), c.expected) << c.set;
        const float share = (c.expected - c.min) / (c.max - c.min);
        EXPECT_FLOAT_EQ(slider.fillRect->anchorMax.x, share);
        EXPECT_FLOAT_EQ(slider.handleRect->anchorMin.x, share);
        EXPECT_FLOAT_EQ(slider.handleRect->anchorMax.x, share);
    }
}

TEST_F(SliderTest, ChangeEventOnlyOnAChange) {
    Slider& slider = MakeSlider();
    std::vector<float> seen;
    (void)slider.onValueChanged.Add([&](float v) { seen.push_back(v); });
    slider.SetValue(0.5f);
    slider.SetValue(0.5f);
    slider.SetValue(7.0f);  // clamps to 1
    slider.SetValue(1.0f);
    slider.SetValueWithoutNotify(0.2f);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(slider.value(), 0.2f);
}

TEST_F(SliderTest, TouchAndDragSetTheValueUnderTheFinger) {
    Slider& slider = MakeSlider();
    slider.minValue = 0;
    slider.maxValue = 100;
    Frames(1);
    // The track runs from x 440 to 840.
    Touch({540, 360}, engine::TouchPhase::Began);
    EXPECT_NEAR(slider.value(), 25.0f, 1e-3f);
    Touch({740, 365}, engine::TouchPhase::Moved);  // past the drag threshold
    EXPECT_NEAR(slider.value(), 75.0f, 1e-3f);
    // The handle now sits under the finger.
    EXPECT_NEAR(slider.handleRect->CanvasBounds().Center().x, 740.0f, 1e-2f);
    Touch({1000, 360}, engine::TouchPhase::Moved);  // beyond the end: the end
    EXPECT_FLOAT_EQ(slider.value(), 100.0f);
    Touch({1000, 360}, engine::TouchPhase::Ended);
    EXPECT_FALSE(slider.IsPressed());

    slider.SetInteractable(false);
    Tap({440, 360});
    EXPECT_FLOAT_EQ(slider.value(), 100.0f);
}

TEST_F(SliderTest, SideKeysStepWhileSelectedAndUpDownMoveOn) {
    Slider& slider = MakeSlider();
    auto& below = Panel("Button", *canvasObject, {640, 200}, {200, 60});
    below.gameObject().AddComponent<engine::Button>();
    slider.SetValue(0.5f);
    Frames(1);
    events->SetSelected(&slider.gameObject());
    Press(engine::KeyCode::RightArrow);
    EXPECT_FLOAT_EQ(slider.value(), 0.6f);
    Press(engine::KeyCode::A);
    Press(engine::KeyCode::A);
    EXPECT_FLOAT_EQ(slider.value(), 0.4f);
    EXPECT_EQ(events->Selected(), &slider.gameObject());  // the side keys did not move focus

    slider.wholeNumbers = true;
    slider.maxValue = 5;
    slider.SetValue(2);
    Press(engine::KeyCode::LeftArrow);
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);

    Press(engine::KeyCode::DownArrow);
    EXPECT_EQ(events->Selected(), &below.gameObject());
}

}  // namespace
