// The menu widgets worked with the keyboard and a pad alone, on a settings-like screen that is a
// focus layer: drop-downs open on a press, move between options, pick, and close on the back key
// without the screen going back; the switch flips; the stepper and the slider step sideways while
// up and down move on (passing over the stepper's own buttons).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/screens/UiKit.h"
#include "content/screens/Widgets.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/FocusLayer.h"
#include "engine/ui/Slider.h"
#include "game/menus/Checkbox.h"
#include "game/menus/CountrySelectBox.h"
#include "game/menus/Numerator.h"
#include "game/menus/SelectBox.h"
#include "game/menus/SliderColor.h"
#include "game/run/ApplicationController.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::KeyCode;
using engine::PadDirection;

// Reads the back key as a screen's controller does, after the event system's turn.
class BackReader : public engine::Behaviour {
public:
    int backs = 0;

protected:
    void Update() override { backs += Input::GetBackKeyDown() ? 1 : 0; }
};

class WidgetKeys : public menutest::MenuScene {
protected:
    WidgetKeys() {
        auto& app =
            GameObject::Create("ApplicationController").AddComponent<game::ApplicationController>();
        app.cars.emplace_back().model = "test_bike";
        app.countries = {{"Germany", "DE", "Flags/DE"},
                         {"France", "FR", "Flags/FR"},
                         {"United States", "US", "Flags/US"}};
        content::ui::RegisterSprites();
        reader = &GameObject::Create("Controller").AddComponent<BackReader>();
        screen = &GameObject::Create("Settings", *canvas);
        screen->AddComponent<engine::RectTransform>().Stretch();
        screen->SetActive(false);
        screen->AddComponent<engine::FocusLayer>();
    }

    static void Key(KeyCode key) {
        Input::SetKey(key, true);
        Step();
        Input::SetKey(key, false);
        Step();
    }
    static void Pad(PadDirection direction) {
        Input::SetPadDirection(direction, true);
        Step();
        Input::SetPadDirection(direction, false);
        Step();
    }
    static void PadButton(int button) {
        Input::SetJoystickButton(button, true);
        Step();
        Input::SetJoystickButton(button, false);
        Step();
    }
    [[nodiscard]] static GameObject* Focused() {
        return engine::EventSystem::Current()->Selected();
    }

    BackReader* reader = nullptr;
    GameObject* screen = nullptr;
};

// One drop-down of either kind, seen the same way by the test.
struct DropDown {
    GameObject* box = nullptr;
    std::function<bool()> isOpen;
    std::function<GameObject*(std::size_t)> item;
    std::function<std::string()> value;
};

TEST_F(WidgetKeys, DropDownsOpenMovePickAndCloseByKeysAndByPad) {
    game::SelectBox& quality = content::ui::BuildSelectBox(*screen, "Quality", {0.5f, 0.5f},
                                                           {0.0f, 200.0f}, {320.0f, 56.0f});
    quality.options = {"low", "medium", "high"};
    quality.value = "medium";
    game::CountrySelectBox& country = content::ui::BuildCountrySelectBox(
        *screen, "Country", {0.5f, 0.5f}, {0.0f, -100.0f}, {360.0f, 56.0f});
    country.setValue("DE");
    screen->SetActive(true);
    Step();
    const DropDown boxes[] = {
        {&quality.gameObject(), [&] { return quality.IsListOpen(); },
         [&](std::size_t i) { return &quality.Items()[i]->gameObject(); },
         [&] { return quality.value; }},
        {&country.gameObject(), [&] { return country.IsListOpen(); },
         [&](std::size_t i) { return &country.Items()[i]->gameObject(); },
         [&] { return country.value; }},
    };
    const std::string picked[] = {"high", "FR"};
    for (std::size_t b = 0; b < 2; ++b) {
        const DropDown& box = boxes[b];
        engine::EventSystem::Current()->SetSelected(box.box);
        // Keys: a press opens the list on the chosen option, down and up move, a press picks.
        const std::size_t chosen = b == 0 ? 1 : 0;  // "medium", "DE"
        Key(KeyCode::Return);
        ASSERT_TRUE(box.isOpen()) << b;
        EXPECT_EQ(Focused(), box.item(chosen)) << b;
        Key(KeyCode::DownArrow);
        EXPECT_EQ(Focused(), box.item(chosen + 1)) << b;
        Key(KeyCode::UpArrow);
        EXPECT_EQ(Focused(), box.item(chosen)) << b;
        Key(KeyCode::DownArrow);
        Key(KeyCode::Space);
        EXPECT_FALSE(box.isOpen()) << b;
        EXPECT_EQ(box.value(), picked[b]);
        EXPECT_EQ(Focused(), box.box) << "the focus goes back to the box";

        // Escape closes the list, not the screen.
        Key(KeyCode::Return);
        ASSERT_TRUE(box.isOpen());
        // The other box and the screen lie around the list, but the open list keeps the keys.
        for (KeyCode key :
             {KeyCode::DownArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow}) {
            Key(key);
            const GameObject* focused = Focused();
            EXPECT_TRUE(focused == box.item(0) || focused == box.item(1) || focused == box.item(2))
                << b;
        }
        Key(KeyCode::Escape);
        EXPECT_FALSE(box.isOpen()) << b;
        EXPECT_EQ(reader->backs, 0) << b;
        EXPECT_EQ(Focused(), box.box);
        EXPECT_EQ(box.value(), picked[b]) << "closing picks nothing";

        // The same with a pad: A opens, the d-pad moves, B closes, A picks.
        PadButton(Input::ButtonA);
        ASSERT_TRUE(box.isOpen());
        PadButton(Input::ButtonB);
        EXPECT_FALSE(box.isOpen());
        EXPECT_EQ(reader->backs, 0);
        PadButton(Input::ButtonA);
        Pad(PadDirection::Up);
        PadButton(Input::ButtonA);
        EXPECT_FALSE(box.isOpen());
        EXPECT_EQ(box.value(), b == 0 ? "medium" : "DE") << b;
    }
    // With no list open the back key is the screen's.
    Key(KeyCode::Escape);
    EXPECT_EQ(reader->backs, 1);
}

TEST_F(WidgetKeys, SwitchFlipsStepperAndSliderStepSidewaysUpAndDownMoveOn) {
    game::Checkbox& soundSwitch =
        content::ui::BuildCheckbox(*screen, "Sound", {0.5f, 0.5f}, {0, 200});
    game::Numerator& sensitivity =
        content::ui::BuildNumerator(*screen, "Sensitivity", {0.5f, 0.5f}, {0, 50});
    sensitivity.minValue = 1.0f;
    sensitivity.maxValue = 3.0f;
    sensitivity.value = 2.0f;
    game::SliderColor& volume =
        content::ui::BuildColoredSlider(*screen, "Volume", {0.5f, 0.5f}, {0, -100}, {400, 40});
    auto& slider = *volume.gameObject().GetComponent<engine::Slider>();
    slider.SetValueWithoutNotify(0.5f);
    screen->GetComponent<engine::FocusLayer>()->defaultSelection = &soundSwitch.gameObject();
    screen->SetActive(true);
    Step();
    ASSERT_EQ(Focused(), &soundSwitch.gameObject());

    Key(KeyCode::Return);
    EXPECT_TRUE(soundSwitch.isChecked());
    Key(KeyCode::Space);
    EXPECT_FALSE(soundSwitch.isChecked());
    PadButton(Input::ButtonA);
    EXPECT_TRUE(soundSwitch.isChecked());
    Key(KeyCode::RightArrow);  // sideways on a switch: nothing there, nothing flips
    EXPECT_TRUE(soundSwitch.isChecked());
    EXPECT_EQ(Focused(), &soundSwitch.gameObject());

    // Down reaches the stepper as a whole, never its plus or minus button.
    Key(KeyCode::DownArrow);
    ASSERT_EQ(Focused(), &sensitivity.gameObject());
    struct Step {
        const char* name;
        std::function<void()> press;
        float value;
    };
    const Step steps[] = {
        {"right", [] { Key(KeyCode::RightArrow); }, 3.0f},
        {"right at the top", [] { Key(KeyCode::RightArrow); }, 3.0f},
        {"pad left", [] { Pad(PadDirection::Left); }, 2.0f},
        {"left", [] { Key(KeyCode::LeftArrow); }, 1.0f},
        {"left at the bottom", [] { Key(KeyCode::LeftArrow); }, 1.0f},
    };
    for (const Step& step : steps) {
        step.press();
        EXPECT_EQ(sensitivity.value, step.value) << step.name;
        EXPECT_EQ(Focused(), &sensitivity.gameObject()) << step.name;
    }

    Pad(PadDirection::Down);
    ASSERT_EQ(Focused(), &volume.gameObject());
    Key(KeyCode::RightArrow);
    EXPECT_NEAR(slider.value(), 0.6f, 1e-5f);
    Pad(PadDirection::Left);
    Pad(PadDirection::Left);
    EXPECT_NEAR(slider.value(), 0.4f, 1e-5f);
    Key(KeyCode::UpArrow);
    Key(KeyCode::UpArrow);
    EXPECT_EQ(Focused(), &soundSwitch.gameObject());
}

}  // namespace
