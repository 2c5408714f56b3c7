// Text fields: focus by a tap or by the keys, typed text and the editing keys (UTF-8 aware),
// the character limit, the placeholder, the blinking caret, and the ways editing ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Input;
using engine::InputField;
using engine::KeyCode;

class InputFieldTest : public uitest::UiFixture {
protected:
    // A 400 x 60 field centred at `position`, its text left-aligned inside 10-unit margins.
    InputField& MakeField(glm::vec2 position = {640, 360}) {
        auto& rect = Panel("Name Field", *canvasObject, position, {400, 60});
        auto& field = rect.gameObject().AddComponent<InputField>();
        auto& text = Box("Text", rect.gameObject(), {0, 0}, {0, 0}, {0, 0});
        text.Stretch(10, 0, 10, 0);
        field.textComponent = &text.gameObject().AddComponent<engine::Text>();
        field.textComponent->alignment = engine::TextAnchor::MiddleLeft;
        auto& hint = Box("Placeholder", rect.gameObject(), {0, 0}, {0, 0}, {0, 0});
        hint.Stretch(10, 0, 10, 0);
        auto& hintText = hint.gameObject().AddComponent<engine::Text>();
        hintText.text = "Your name";
        field.placeholder = &hintText;
        return field;
    }
    static void Type(std::string_view text) {
        Input::AddInputText(text);
        Frames(1);
    }
    static void Hold(KeyCode key, int frames) {
        Input::SetKey(key, true);
        Frames(frames);
        Input::SetKey(key, false);
        Frames(1);
    }
};

TEST_F(InputFieldTest, TapFocusesAndTypedTextGoesIn) {
    InputField& field = MakeField();
    std::vector<std::string> values;
    (void)field.onValueChanged.Add([&](const std::string& v) { values.push_back(v); });
    Frames(1);
    EXPECT_TRUE(field.placeholder->enabled());
    Type("ignored");  // not editing yet
    EXPECT_EQ(field.text(), "");
    EXPECT_FALSE(Input::TextInputWanted());

    Tap({640, 360});
    ASSERT_TRUE(field.IsFocused());
    EXPECT_EQ(InputField::Focused(), &field);
    EXPECT_TRUE(Input::TextInputWanted());
    Type("Zo");
    Type("\xC3\xAB");  // ë
    EXPECT_EQ(field.text(), "Zo\xC3\xAB");
    EXPECT_EQ(field.textComponent->text, "Zo\xC3\xAB");
    EXPECT_FALSE(field.placeholder->enabled());
    EXPECT_EQ(values, (std::vector<std::string>{"Zo", "Zo\xC3\xAB"}));
    EXPECT_EQ(field.caretPosition(), 3);
}

TEST_F(InputFieldTest, EditingKeysWorkOnWholeCharacters) {
    struct Step {
        KeyCode key;  // Count: type `typed` instead
        const char* typed;
    };
    struct Case {
        const char* start;
        std::vector<Step> steps;
        const char* expected;
        int caret;
    };
    const KeyCode type = KeyCode::Count;
    const Case cases[] = {
        {"Zo\xC3\xAB", {{KeyCode::Backspace, ""}}, "Zo", 2},
        {"abc", {{KeyCode::Home, ""}, {KeyCode::Delete, ""}}, "bc", 0},
        {"abc", {{KeyCode::LeftArrow, ""}, {type, "X"}}, "abXc", 3},
        {"\xE2\x82\xAC"
         "5",
         {{KeyCode::Home, ""}, {KeyCode::RightArrow, ""}, {KeyCode::Backspace, ""}},
         "5",
         0},
        {"ab",
         {{KeyCode::Home, ""}, {KeyCode::Backspace, ""}, {KeyCode::End, ""}, {KeyCode::Delete, ""}},
         "ab",
         2},
        {"",
         {{type,
           "a\x01\xFF"
           "b\n"}},
         "ab",
         2},  // control characters and broken bytes dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        InputField& field = MakeField();
        field.SetText(c.start);
        Frames(1);
        field.ActivateInputField();
        Frames(1);
        for (const Step& step : c.steps) {
            if (step.key == type) {
                Type(step.typed);
            } else {
                Press(step.key);
            }
        }
        EXPECT_EQ(field.text(), c.expected);
        EXPECT_EQ(field.caretPosition(), c.caret);
        engine::Destroy(field.gameObject());
        Frames(1);
    }
}

TEST_F(InputFieldTest, LimitCountsCharactersNotBytes) {
    InputField& field = MakeField();
    field.characterLimit = 3;
    field.SetText("\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F");  // äöüß
    EXPECT_EQ(field.text(), "\xC3\xA4\xC3\xB6\xC3\xBC");
    Frames(1);
    field.ActivateInputField();
    Frames(1);
    Type("x");
    EXPECT_EQ(field.text(), "\xC3\xA4\xC3\xB6\xC3\xBC");
    Press(KeyCode::Backspace);
    Type("xyz");
    EXPECT_EQ(field.text(), "\xC3\xA4\xC3\xB6x");
}

TEST_F(InputFieldTest, HeldBackspaceRepeatsAfterADelay) {
    InputField& field = MakeField();
    field.SetText("abcdefghijklmnopqrstuvwxyz");
    Frames(1);
    field.ActivateInputField();
    Frames(1);
    Hold(KeyCode::Backspace, 30);  // half a second: the press only
    EXPECT_EQ(field.text().size(), 25U);
    // One second: the press, then from 0.5 s on one every 0.05 s.
    Hold(KeyCode::Backspace, 60);
    EXPECT_NEAR(static_cast<double>(field.text().size()), 25.0 - 11.0, 1.0);
}

TEST_F(InputFieldTest, ErasuresInTheTypedTextKeepTheirOrderAndTheKeyDoesNotEraseAgain) {
    InputField& field = MakeField();
    Frames(1);
    field.ActivateInputField();
    Frames(1);
    // A slow frame in which "ab", Backspace and "c" were typed: the device also reports the key.
    Input::SetKey(KeyCode::Backspace, true);
    Type("ab\bc");
    EXPECT_EQ(field.text(), "ac");
    // Held on: the device's own repeats erase, the field's repeat no longer does.
    Frames(60);
    EXPECT_EQ(field.text(), "ac");
    Type("\b");
    EXPECT_EQ(field.text(), "a");
    Input::SetKey(KeyCode::Backspace, false);
    Frames(1);
}

TEST_F(InputFieldTest, CaretBlinksOnTheRealClockAndFollowsTheText) {
    engine::Time::SetTimeScale(0.0f);  // a paused game still edits
    InputField& field = MakeField();
    Frames(1);
    EXPECT_EQ(field.Caret(), nullptr);  // made on first use
    Tap({640, 360});
    ASSERT_NE(field.Caret(), nullptr);
    EXPECT_TRUE(field.IsCaretShown());
    const float emptyX = field.Caret()->rectTransform().CanvasBounds().Center().x;
    EXPECT_NEAR(emptyX, 450.0f, 1.5f);  // at the left margin
    bool shown[4];
    for (bool& s : shown) {
        Frames(30);
        s = field.IsCaretShown();
    }
    EXPECT_FALSE(shown[0]);
    EXPECT_TRUE(shown[1]);
    EXPECT_FALSE(shown[2]);
    EXPECT_TRUE(shown[3]);

    Type("WWW");
    EXPECT_TRUE(field.IsCaretShown());  // shows at once after an edit
    const float afterX = field.Caret()->rectTransform().CanvasBounds().Center().x;
    EXPECT_GT(afterX, emptyX + 30.0f);
    // The caret stands just after the last letter drawn.
    const auto& letters = field.textComponent->Letters();
    ASSERT_FALSE(letters.empty());
    const float lastRight =
        field.textComponent->rectTransform().LocalToCanvasPoint({letters.back().rect.Max().x, 0}).x;
    EXPECT_NEAR(afterX, lastRight, 4.0f);
    field.DeactivateInputField();
    Frames(1);
    EXPECT_FALSE(field.IsCaretShown());
}

TEST_F(InputFieldTest, EditingEndsOnReturnATouchElsewhereOrAnotherField) {
    InputField& field = MakeField({640, 500});
    InputField& other = MakeField({640, 200});
    std::vector<std::string> ended;
    (void)field.onEndEdit.Add([&](const std::string& v) { ended.push_back(v); });
    Frames(1);

    Tap({640, 500});
    Type("Ace");
    Press(KeyCode::Return);
    EXPECT_FALSE(field.IsFocused());
    EXPECT_FALSE(Input::TextInputWanted());
    EXPECT_EQ(ended, (std::vector<std::string>{"Ace"}));

    Tap({640, 500});
    Tap({100, 100});  // on nothing
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ended.size(), 2U);

    Tap({640, 500});
    Tap({640, 200});
    EXPECT_FALSE(field.IsFocused());
    EXPECT_TRUE(other.IsFocused());
    EXPECT_EQ(InputField::Focused(), &other);
    EXPECT_EQ(ended.size(), 3U);

    // Hidden while editing: editing stops quietly and the keyboard goes away.
    other.gameObject().SetActive(false);
    EXPECT_FALSE(other.IsFocused());
    EXPECT_FALSE(Input::TextInputWanted());
    EXPECT_EQ(InputField::Focused(), nullptr);
}

TEST_F(InputFieldTest, LettersTypedInTheFrameOfTheTouchThatEndsEditingStillGoIn) {
    InputField& field = MakeField({640, 500});
    std::vector<std::string> ended;
    (void)field.onEndEdit.Add([&](const std::string& v) { ended.push_back(v); });
    Frames(1);
    Tap({640, 500});
    Type("Nov");
    // One slow frame holds the last letter and the touch on the OK button beside the field.
    Input::AddInputText("a");
    Tap({100, 100});
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(field.text(), "Nova");
    EXPECT_EQ(ended, (std::vector<std::string>{"Nova"}));
}

TEST_F(InputFieldTest, KeysReachTheFieldThroughSelectionAndKeepItWhileEditing) {
    InputField& field = MakeField({640, 500});
    auto& below = Panel("Button", *canvasObject, {640, 200}, {200, 60});
    below.gameObject().AddComponent<engine::Button>();
    Frames(1);
    events->SetSelected(&field.gameObject());
    Frames(1);
    ASSERT_TRUE(field.IsFocused());
    // S and the down arrow would move the focus; while editing they do not.
    Input::SetKey(KeyCode::S, true);
    Type("s");
    Input::SetKey(KeyCode::S, false);
    Press(KeyCode::DownArrow);
    EXPECT_EQ(events->Selected(), &field.gameObject());
    EXPECT_EQ(field.text(), "s");
    Press(KeyCode::Return);
    EXPECT_FALSE(field.IsFocused());  // not started again by the same Return
    Press(KeyCode::DownArrow);
    EXPECT_EQ(events->Selected(), &below.gameObject());
}

}  // namespace
