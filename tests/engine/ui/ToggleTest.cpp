// Toggles and toggle groups: taps and Return flip them, their check mark follows, change
// events fire only on a change, and a group keeps one choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Toggle;

class ToggleTest : public uitest::UiFixture {
protected:
    // A 100 x 40 switch at `position` with a check mark inside.
    Toggle& MakeToggle(glm::vec2 position, engine::ToggleGroup* group = nullptr,
                       engine::GameObject* parent = nullptr) {
        auto& rect =
            Panel("Toggle", parent != nullptr ? *parent : *canvasObject, position, {100, 40});
        auto& toggle = rect.gameObject().AddComponent<Toggle>();
        toggle.graphic = Panel("Checkmark", rect.gameObject(), {50, 20}, {20, 20})
                             .gameObject()
                             .GetComponent<engine::Image>();
        toggle.group = group;
        return toggle;
    }
};

TEST_F(ToggleTest, TapFlipsAndReportsOnlyChanges) {
    Toggle& toggle = MakeToggle({200, 200});
    std::vector<bool> changes;
    (void)toggle.onValueChanged.Add([&](bool on) { changes.push_back(on); });
    Frames(1);
    EXPECT_FALSE(toggle.graphic->enabled());  // off: no check mark

    Tap({200, 200});
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(toggle.graphic->enabled());
    Tap({200, 200});
    EXPECT_FALSE(toggle.isOn());

    toggle.SetIsOn(false);  // the same value: no event
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle.graphic->enabled());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    // Not while it is not interactable.
    toggle.SetInteractable(false);
    Tap({200, 200});
    EXPECT_TRUE(toggle.isOn());
}

TEST_F(ToggleTest, ReturnFlipsTheSelectedToggle) {
    Toggle& toggle = MakeToggle({200, 200});
    Frames(1);
    events->SetSelected(&toggle.gameObject());
    Press(engine::KeyCode::Return);
    EXPECT_TRUE(toggle.isOn());
}

TEST_F(ToggleTest, GroupKeepsOneChoice) {
    struct Case {
        bool allowSwitchOff;
        bool onAfterTappingTheChosenOne;
    };
    const Case cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowSwitchOff);
        auto& page = Box("Page", {640, 360}, {1280, 720}).gameObject();
        auto& group = page.AddComponent<engine::ToggleGroup>();
        group.allowSwitchOff = c.allowSwitchOff;
        Toggle& first = MakeToggle({200, 200}, &group, &page);
        Toggle& second = MakeToggle({400, 200}, &group, &page);
        Toggle& hidden = MakeToggle({600, 200}, &group, &page);
        std::vector<std::string> log;
        (void)first.onValueChanged.Add(
            [&](bool on) { log.push_back(on ? "first on" : "first off"); });
        (void)second.onValueChanged.Add(
            [&](bool on) { log.push_back(on ? "second on" : "second off"); });
        Frames(1);
        EXPECT_FALSE(group.AnyTogglesOn());

        hidden.SetIsOn(true);
        hidden.gameObject().SetActive(false);  // a member on a hidden page still counts
        Tap({200, 200});
        EXPECT_TRUE(first.isOn());
        EXPECT_FALSE(hidden.isOn());
        Tap({400, 200});
        EXPECT_FALSE(first.isOn());
        EXPECT_TRUE(second.isOn());
        // The one going off reports before the one coming on.
        EXPECT_EQ(log, (std::vector<std::string>{"first on", "first off", "second on"}));
        EXPECT_EQ(group.ActiveToggle(), &second);

        Tap({400, 200});
        EXPECT_EQ(second.isOn(), c.onAfterTappingTheChosenOne);

        group.SetAllTogglesOff();  // code may always clear the choice
        EXPECT_FALSE(group.AnyTogglesOn());
        engine::Destroy(page);
        Frames(1);
    }
}

TEST_F(ToggleTest, ToggleLeavingTheGroupIsNoLongerTurnedOff) {
    auto& group = canvasObject->AddComponent<engine::ToggleGroup>();
    Toggle& a = MakeToggle({200, 200}, &group);
    Toggle& b = MakeToggle({400, 200}, &group);
    a.SetIsOn(true);
    a.group = nullptr;
    b.SetIsOn(true);
    EXPECT_TRUE(a.isOn());
    engine::Destroy(b.gameObject());
    Frames(1);
    EXPECT_FALSE(group.AnyTogglesOn());  // a destroyed member is gone, not dangling
}

}  // namespace
