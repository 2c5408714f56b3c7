// The menu widgets on their real looks, driven by taps through the event system: the switch,
// the text and country drop-downs and the number stepper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/screens/UiKit.h"
#include "content/screens/Widgets.h"
#include "engine/services/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/menus/Checkbox.h"
#include "game/menus/CountrySelectBox.h"
#include "game/menus/GetChild.h"
#include "game/menus/Numerator.h"
#include "game/menus/SelectBox.h"
#include "game/menus/SliderColor.h"
#include "game/run/ApplicationController.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

using engine::GameObject;
using game::GetChild;

// [Section] Switch

class Switch : public menutest::MenuScene {};

// The listener should hear one value for each real flip, whether it comes from a tap or from code,
// so the record grows as true, false, true while repeated settings add nothing.
TEST_F(Switch, RaisesOnlyRealChangesAndATapFlipsIt) {
    game::Checkbox& box = content::ui::BuildCheckbox(*canvas, "Sound", {0.5f, 0.5f}, {0, 0});
    std::vector<bool> heard;
    auto token = box.eventListener.Add([&](bool on) { heard.push_back(on); });
    // Reads the position anew at each call, since the knob moves between the checks.
    const auto knobAt = [&] { return box.toggleTransform->LocalPosition(); };

    // The off look is already right before the first frame has run.
    EXPECT_EQ(knobAt(), glm::vec2(-44.0f, -2.0f));
    EXPECT_FALSE(box.activeTransform->ActiveSelf());
    EXPECT_EQ(box.toggleLabel->text, "OFF");
    // The box is still off here, so this sets the state it already has.
    box.SetIsChecked(false);
    EXPECT_TRUE(heard.empty());

    Step();
    Tap(box.gameObject());
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_TRUE(box.isChecked());
    // The knob swings from x = -44 to x = 44, equally far to both sides, and keeps its height of
    // -2.
    EXPECT_EQ(knobAt(), glm::vec2(44.0f, -2.0f));
    EXPECT_TRUE(box.activeTransform->ActiveSelf());
    EXPECT_EQ(box.toggleLabel->text, "ON");
    Tap(box.gameObject());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(knobAt(), glm::vec2(-44.0f, -2.0f));

    // The second tap left the switch off, so the first call is a change and the second is not: two
    // calls, one new entry.
    box.SetIsChecked(true);
    box.SetIsChecked(true);
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true}));
    // The listener refers to the local list of heard values, which ends with this test's body, so
    // it is taken off the box first.
    box.eventListener.Remove(token);
}

// [Section] Text drop-down

class TextDropDown : public menutest::MenuScene {
protected:
    // Builds a box, fills its fields and runs the first frame, in that order, because the options
    // are listed only then. Options set later would miss that listing.
    game::SelectBox& Make(std::vector<std::string> options, std::string value,
                          std::string prefix = {}) {
        game::SelectBox& box = content::ui::BuildSelectBox(*canvas, "Quality", {0.5f, 0.5f},
                                                           {0.0f, 200.0f}, {320.0f, 56.0f});
        box.options = std::move(options);
        // Written straight to the field, not through setValue, so the starting choice is not
        // raised. The listener joins before the first frame, so a raise from the first listing
        // would show up as well.
        box.value = std::move(value);
        box.localizationPrefix = std::move(prefix);
        (void)box.eventListener.Add([this](std::string option) { heard.push_back(option); });
        Step();  // the box lists its options at its first frame
        return box;
    }

    // Needs a child named label holding a Text, as the result is dereferenced without a check.
    [[nodiscard]] static engine::Text& LabelOf(const game::SelectBox& box) {
        return *GetChild<engine::Text>(&box.gameObject(), "label");
    }

    // The raised options in order, filled by the listener that Make adds. A box built without Make
    // leaves nothing here.
    std::vector<std::string> heard;
};

TEST_F(TextDropDown, ChoosingAnotherOptionRaisesItsTextAndTheSameOneNothing) {
    game::SelectBox& box = Make({"English", "Deutsch", "Español"}, "Deutsch");
    ASSERT_EQ(box.Items().size(), 3U);
    EXPECT_EQ(LabelOf(box).text, "Deutsch");
    // The items keep the order of the options, so index 2 is the third one.
    EXPECT_EQ(GetChild<engine::Text>(&box.Items()[2]->gameObject(), "label")->text, "Español");
    EXPECT_FALSE(GetChild(&box.gameObject(), "list/contents/item")->ActiveSelf());

    // Two refusals: the first text is already chosen, the second is not among the options. Neither
    // is raised, and the value stays.
    box.setValue("Deutsch");
    box.setValue("Klingon");
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(box.value, "Deutsch");

    box.setValue("English");
    EXPECT_EQ(heard, std::vector<std::string>{"English"});
    EXPECT_EQ(LabelOf(box).text, "English");
    // The current option is the very item in the list, compared by address and not by text.
    EXPECT_EQ(box.currentOption, box.Items()[0].Get());
}

TEST_F(TextDropDown, ATapOpensTheListOverTheScreenAndATapOnAnItemChoosesIt) {
    game::SelectBox& box = Make({"low", "medium", "high"}, "medium");
    // Looked up before the list opens: while open it is a child of the canvas, and this path from
    // the box would not find it.
    GameObject* list = GetChild(&box.gameObject(), "list");
    const engine::UiRect boxBounds =
        box.gameObject().GetComponent<engine::RectTransform>()->CanvasBounds();

    Tap(box.gameObject());
    ASSERT_TRUE(box.IsListOpen());
    // On the canvas, so nothing around the box covers or clips it, just below the box.
    EXPECT_EQ(list->Parent(), canvas);
    const engine::UiRect listBounds = list->GetComponent<engine::RectTransform>()->CanvasBounds();
    // The y of these bounds is the lower edge, so y + height is the list's top. It lies 4 units
    // under the box's lower edge.
    EXPECT_NEAR(listBounds.y + listBounds.height, boxBounds.y - 4.0f, 1e-3f);
    // Three options of 48 each make 144, so the list shrinks to its contents.
    EXPECT_NEAR(listBounds.height, 3 * 48.0f, 1e-3f);  // shorter than its greatest height

    // One tap on an item does all of this: it raises the option, closes the list, renames the
    // label and hands the list back to the box.
    Tap(box.Items()[2]->gameObject());
    EXPECT_EQ(heard, std::vector<std::string>{"high"});
    EXPECT_FALSE(box.IsListOpen());
    EXPECT_EQ(LabelOf(box).text, "high");
    EXPECT_EQ(list->Parent(), &box.gameObject());

    // A tap beside the open list closes it and chooses nothing.
    Tap(box.gameObject());
    ASSERT_TRUE(box.IsListOpen());
    // A point near the canvas corner, away from both the box and its list. The count stays at the
    // one entry from the pick above.
    Tap(glm::vec2(40.0f, 40.0f));
    EXPECT_FALSE(box.IsListOpen());
    EXPECT_EQ(heard.size(), 1U);
    // The same for a second tap on the box itself.
    Tap(box.gameObject());
    // Were this tap to close the list and then count as a press on the box too, the list would
    // open again and the check below would fail.
    Tap(box.gameObject());
    EXPECT_FALSE(box.IsListOpen());
}

TEST_F(TextDropDown, TheListIsAtMostItsGreatestHeight) {
    std::vector<std::string> many;
    // Twelve rows of 48 would need 576 units, more than the list may take, so it has to be cut and
    // scrolled.
    for (int i = 0; i < 12; ++i) {
        many.push_back("option " + std::to_string(i));
    }
    game::SelectBox& box = Make(many, "option 3");
    const GameObject* list = GetChild(&box.gameObject(), "list");
    Tap(box.gameObject());
    ASSERT_TRUE(box.IsListOpen());
    // Compared with the box's own limit, so the test follows a changed maxHeight as long as that
    // stays below the 576 of the rows.
    EXPECT_NEAR(list->GetComponent<engine::RectTransform>()->Size().y, box.maxHeight, 1e-3f);

    // The last option lies below the list's end until a finger pulls the list up.
    const GameObject& last = box.Items().back()->gameObject();
    // The row exists, but the part of the list beyond its end is cut off for touches as well as
    // for the eye, so nothing is hit at its centre.
    EXPECT_EQ(engine::EventSystem::Raycast(CentrePx(last)), nullptr);
    const glm::vec2 from = CentrePx(*list);
    Touch(from, engine::TouchPhase::Began);
    // Ten moves of 40 pixels carry the finger up 400 in small steps, as a real drag does, and the
    // release below comes at the place of the last move.
    for (int step = 1; step <= 10; ++step) {
        Touch(from + glm::vec2(0.0f, 40.0f * static_cast<float>(step)), engine::TouchPhase::Moved);
    }
    Touch(from + glm::vec2(0.0f, 400.0f), engine::TouchPhase::Ended);
    EXPECT_TRUE(heard.empty()) << "a drag chooses nothing";
    // Gives the list half a second's worth of frames or so to come to rest, so that the last row
    // holds still when it is tapped.
    Step(30);
    Tap(last);
    EXPECT_EQ(heard, std::vector<std::string>{"option 11"});
}

// The term's key is the prefix, an underscore and the option: "quality" and "high" give
// "quality_high".
TEST_F(TextDropDown, WithAPrefixItShowsTheTermsAndFollowsTheLanguage) {
    game::SelectBox& box = Make({"low", "medium", "high"}, "high", "quality");
    EXPECT_EQ(LabelOf(box).text, engine::Localization::Get("quality_high"));
    box.setValue("low");
    // Listeners get the option itself and not the shown term, so what they receive does not change
    // with the language.
    EXPECT_EQ(heard, std::vector<std::string>{"low"});
    // The text is written out here because a comparison with Get alone would also pass if the
    // lookup merely gave back its key.
    EXPECT_EQ(LabelOf(box).text, "LOW");
    ASSERT_TRUE(engine::Localization::SetLanguage("Deutsch"));
    // No frame runs after the change of language: the label has to follow at once.
    EXPECT_EQ(LabelOf(box).text, engine::Localization::Get("quality_low"));
    // The hidden items are named anew when the list opens.
    Tap(box.gameObject());
    EXPECT_EQ(GetChild<engine::Text>(&box.Items()[1]->gameObject(), "label")->text,
              engine::Localization::Get("quality_medium"));
}

// An open list hangs on the canvas, outside the screen's own tree, so hiding the screen would not
// hide it by itself. The box has to close it and take it back.
TEST_F(TextDropDown, HidingTheScreenClosesTheOpenListAndTakesItAlong) {
    GameObject& screen = engine::GameObject::Create("Screen", *canvas);
    screen.AddComponent<engine::RectTransform>().Stretch();
    game::SelectBox& box = content::ui::BuildSelectBox(screen, "Quality", {0.5f, 0.5f},
                                                       {0.0f, 200.0f}, {320.0f, 56.0f});
    // Set before the first frame, for the same reason as in Make. No listener is added, as this
    // test chooses nothing.
    box.options = {"low", "high"};
    box.value = "low";
    Step();
    GameObject* list = GetChild(&box.gameObject(), "list");
    Tap(box.gameObject());
    ASSERT_TRUE(box.IsListOpen());
    ASSERT_EQ(list->Parent(), canvas);
    screen.SetActive(false);
    // Checked straight after SetActive, with no frame between, so the closing must happen while
    // the screen is being hidden.
    EXPECT_FALSE(box.IsListOpen());
    EXPECT_FALSE(list->ActiveInHierarchy());
    // Back under the box, the list belongs to the screen's tree again and shares its fate.
    EXPECT_TRUE(list->IsChildOf(screen));
    // Nothing by this name may be left behind on the canvas once the list has closed.
    EXPECT_EQ(canvas->Find("bg"), nullptr);
}

// [Section] Country drop-down

class CountryDropDown : public menutest::MenuScene {
protected:
    // Sets up the countries before any box is built. Their order gives the items' order: 0 is DE,
    // 1 is FR and 2 is US.
    CountryDropDown() {
        auto& app = engine::GameObject::Create("ApplicationController")
                        .AddComponent<game::ApplicationController>();
        app.cars.emplace_back().model = "test_bike";
        app.countries = {{"Germany", "DE", "Flags/DE"},
                         {"France", "FR", "Flags/FR"},
                         {"United States", "US", "Flags/US"}};
        // Must come before the flag below, which borrows the texture of a sprite registered here.
        content::ui::RegisterSprites();
        // Only one flag painted: a missing picture leaves the flag out.
        engine::Sprites::Register("Flags/DE",
                                  engine::Sprites::Get(content::ui::WhiteSprite)->texture);
    }

    // Unlike the text drop-down's Make, this runs no frame and sets no value: the items are there
    // as soon as the box is built on an active canvas.
    game::CountrySelectBox& Make() {
        game::CountrySelectBox& box = content::ui::BuildCountrySelectBox(
            *canvas, "Country", {0.5f, 0.5f}, {0.0f, 200.0f}, {360.0f, 56.0f});
        (void)box.eventListener.Add([this](std::string code) { heard.push_back(code); });
        return box;
    }

    // The raised country codes in order, repeats included.
    std::vector<std::string> heard;
};

TEST_F(CountryDropDown, EveryChoiceRaisesItsCodeEvenTheCurrentOne) {
    game::CountrySelectBox& box = Make();
    ASSERT_EQ(box.Items().size(), 3U);
    EXPECT_EQ(box.Items()[1]->value, "FR");
    // The label is the term looked up under the code, not the name given in the country table.
    EXPECT_EQ(GetChild<engine::Text>(&box.Items()[0]->gameObject(), "label")->text,
              engine::Localization::Get("DE"));

    // The same code twice is raised twice, where the text drop-down would stay silent the second
    // time.
    box.setValue("DE");
    box.setValue("DE");
    EXPECT_EQ(heard, (std::vector<std::string>{"DE", "DE"}));
    const engine::GameObject& root = box.gameObject();
    EXPECT_EQ(GetChild<engine::Text>(&root, "label")->text, engine::Localization::Get("DE"));
    EXPECT_EQ(GetChild<engine::Image>(&root, "flag")->sprite, engine::Sprites::Get("Flags/DE"));
    EXPECT_TRUE(GetChild<engine::Image>(&root, "flag")->enabled());

    // Codes outside the country list are refused: nothing more is raised, and the value stays at
    // the last good code.
    box.setValue("");
    box.setValue("ZZ");
    EXPECT_EQ(heard.size(), 2U);
    EXPECT_EQ(box.value, "DE");

    Step();
    Tap(box.gameObject());
    ASSERT_TRUE(box.IsListOpen());
    Tap(box.Items()[1]->gameObject());
    EXPECT_EQ(heard.back(), "FR");
    EXPECT_FALSE(box.IsListOpen());
    EXPECT_FALSE(GetChild<engine::Image>(&root, "flag")->enabled()) << "France has no picture";
}

TEST_F(CountryDropDown, ACodeSetBeforeTheFirstShowingAppearsWhenShown) {
    GameObject& screen = engine::GameObject::Create("Profile", *canvas);
    screen.AddComponent<engine::RectTransform>().Stretch();
    screen.SetActive(false);
    game::CountrySelectBox& box = content::ui::BuildCountrySelectBox(
        screen, "Country", {0.5f, 0.5f}, {0.0f, 200.0f}, {360.0f, 56.0f});
    (void)box.eventListener.Add([this](std::string code) { heard.push_back(code); });
    // The screen is still hidden, so there are no items to match the code against yet. The box has
    // to keep it until it is shown.
    box.setValue("US");
    EXPECT_TRUE(box.Items().empty());
    screen.SetActive(true);
    ASSERT_EQ(box.Items().size(), 3U);
    // One entry in all, counting both the early call and the showing.
    EXPECT_EQ(heard, std::vector<std::string>{"US"});
    EXPECT_EQ(box.currentOption, box.Items()[2].Get());
    EXPECT_EQ(GetChild<engine::Text>(&box.gameObject(), "label")->text,
              engine::Localization::Get("US"));

    // Shown again in another language: the items are named anew and the choice applies again.
    screen.SetActive(false);
    // Changed while the box is hidden, so the new names can only be seen if showing it refreshes
    // the items.
    ASSERT_TRUE(engine::Localization::SetLanguage("Deutsch"));
    // Counted just before the showing, so the one extra entry comes from the showing alone.
    const std::size_t before = heard.size();
    screen.SetActive(true);
    EXPECT_EQ(heard.size(), before + 1);
    EXPECT_EQ(GetChild<engine::Text>(&box.Items()[0]->gameObject(), "label")->text,
              engine::Localization::Get("DE"));
    EXPECT_EQ(box.Items().size(), 3U) << "items are made once";
}

// [Section] Stepper

class Stepper : public menutest::MenuScene {};

// Goes from 9 to the maximum of 10 and back, watching which button can be pressed at each point.
TEST_F(Stepper, AtItsMaximumThePlusButtonIsOffUntilADecrease) {
    game::Numerator& stepper =
        content::ui::BuildNumerator(*canvas, "Sensitivity", {0.5f, 0.5f}, {0, 0});
    stepper.minValue = 1.0f;
    stepper.maxValue = 10.0f;
    stepper.step = 1.0f;
    stepper.value = 9.0f;
    stepper.unitLabel = "km";
    std::vector<float> heard;
    (void)stepper.eventListener.Add([&](float v) { heard.push_back(v); });
    Step();
    EXPECT_EQ(heard, std::vector<float>{9.0f}) << "refreshed once at start";
    // The unit goes on a line of its own under the number.
    EXPECT_EQ(stepper.label->text, "9\nkm");

    // 9 + 1 reaches the maximum exactly, and the plus button goes off with that step, not with the
    // next attempt.
    Tap(stepper.buttonPlus->gameObject());
    EXPECT_EQ(stepper.value, 10.0f);
    EXPECT_FALSE(stepper.buttonPlus->interactable());
    EXPECT_TRUE(stepper.buttonMinus->interactable());
    // The record stays at two entries, the 9 from the start and the 10, so the tap is not even
    // raised as an unchanged value.
    Tap(stepper.buttonPlus->gameObject());
    EXPECT_EQ(stepper.value, 10.0f);
    EXPECT_EQ(heard.size(), 2U) << "a disabled button does nothing";

    Tap(stepper.buttonMinus->gameObject());
    EXPECT_EQ(stepper.value, 9.0f);
    EXPECT_TRUE(stepper.buttonPlus->interactable());
    EXPECT_EQ(heard.back(), 9.0f);
}

TEST_F(Stepper, ButtonsKeptAfterTheStepperGoesNoLongerReachIt) {
    game::Numerator& stepper =
        content::ui::BuildNumerator(*canvas, "Sensitivity", {0.5f, 0.5f}, {0, 0});
    stepper.value = 5.0f;
    // Kept as a reference of its own, because the stepper's field must not be read once the
    // stepper is destroyed.
    engine::Button& plus = *stepper.buttonPlus;
    Step();
    Tap(plus.gameObject());
    // No step was set, so this also shows that the stepper moves by 1 unless told otherwise.
    EXPECT_EQ(stepper.value, 6.0f);
    EXPECT_EQ(plus.onClick.Count(), 1u);

    // Only the component goes. The button's object stays on the canvas and can still be tapped.
    engine::Destroy(stepper);
    // Lets the destruction take effect before the listeners are counted.
    Step();
    EXPECT_EQ(plus.onClick.Count(), 0u) << "the click no longer calls the freed stepper";
    // Nothing is checked after this tap: it is enough that it runs without reaching the destroyed
    // stepper.
    Tap(plus.gameObject());
}

TEST_F(Stepper, StepsStopAtTheEndsAndReadAsPlainNumbers) {
    game::Numerator& stepper = content::ui::BuildNumerator(*canvas, "Volume", {0.5f, 0.5f}, {0, 0});
    stepper.minValue = 0.0f;
    stepper.maxValue = 1.0f;
    // 0.3 has no exact float form, so repeated steps can gather a small error, which the label
    // must not show.
    stepper.step = 0.3f;
    stepper.value = 0.0f;
    Step();
    for (int i = 0; i < 3; ++i) {
        stepper.Increase();
    }
    EXPECT_EQ(stepper.label->text, "0.9");
    // 0.9 + 0.3 would be 1.2, so the last step is cut short at the maximum and lands on exactly 1.
    stepper.Increase();
    EXPECT_EQ(stepper.value, 1.0f);
    EXPECT_EQ(stepper.label->text, "1");
    // Down from 1 by 0.3: about 0.7, 0.4 and 0.1, then the fourth step stops at 0 and the fifth
    // changes nothing.
    for (int i = 0; i < 5; ++i) {
        stepper.Decrease();
    }
    EXPECT_EQ(stepper.value, 0.0f);
    EXPECT_FALSE(stepper.buttonMinus->interactable());
}

// [Section] Coloured slider

class ColoredSlider : public menutest::MenuScene {};

TEST_F(ColoredSlider, TheFillTurnsFromRedToGreenWithTheValue) {
    game::SliderColor& colored =
        content::ui::BuildColoredSlider(*canvas, "Volume", {0.5f, 0.5f}, {0, 0}, {400, 40});
    auto& slider = *colored.gameObject().GetComponent<engine::Slider>();
    // Reads the image's colour at each call, as it changes with the slider.
    const auto fill = [&] { return colored.FillImage->color; };
    EXPECT_EQ(fill(), colored.MinValueColor);

    slider.SetValue(0.5f);
    // Halfway between red (1, 0, 0) and green (0, 1, 0), each part is 0.5 while alpha stays 1.
    EXPECT_EQ(fill(), glm::vec4(0.5f, 0.5f, 0.0f, 1.0f));
    // 2 is past the slider's end, so the value is held at 1 and the colour at its green end.
    colored.UpdateSliderBar(2.0f);
    EXPECT_EQ(slider.value(), 1.0f);
    EXPECT_EQ(fill(), colored.MaxValueColor);

    // A touch a quarter of the way along the bar.
    Step();
    const engine::UiRect bar =
        colored.gameObject().GetComponent<engine::RectTransform>()->CanvasBounds();
    // The track is 10 units shorter than the bar at each end. With a width of 400 it is 380 long,
    // so a quarter of the way is 10 + 95 = 105 from the left edge. The fill is then three parts
    // red to one part green.
    Tap(glm::vec2(bar.x + 10.0f + (bar.width - 20.0f) * 0.25f, bar.Center().y));
    EXPECT_NEAR(slider.value(), 0.25f, 0.01f);
    EXPECT_NEAR(fill().r, 0.75f, 0.01f);
    EXPECT_NEAR(fill().g, 0.25f, 0.01f);
}

}  // namespace
