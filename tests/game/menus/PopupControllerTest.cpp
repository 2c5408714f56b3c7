// The message popup on its real screen: shown at the end of the frame with its buttons, pressed
// with real touches, its pool of buttons reused, and the record kept in a scene without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/screens/PopupScreen.h"
#include "content/screens/UiKit.h"
#include "content/screens/Widgets.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/services/Localization.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/menus/PopupController.h"
#include "game/run/GameColors.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

using game::AudioType;
using game::PopupButtonColor;
using game::PopupController;

// Builds the popup screen on the canvas of MenuScene, whose constructor has run by the time the
// member initialiser needs it. The tests drive the popup through the static functions of
// PopupController and use the reference only to look at what the screen holds: labels, pictures
// and the two lists of buttons.
class Popup : public menutest::MenuScene {
protected:
    Popup() : popup(content::ui::BuildPopupScreen(*canvas)) {}

    // The shown buttons' labels, left to right on screen.
    [[nodiscard]] std::vector<std::string> ShownButtonsLeftToRight() const {
        // The x centre goes first in the pair so that the order comes from the screen and not from
        // activeButtons.
        std::vector<std::pair<float, std::string>> shown;
        for (const game::PopupButton& button : popup.activeButtons) {
            // Buttons that are not active on screen are left out, so a popup that has not appeared
            // yields an empty list.
            if (button.buttonObject->ActiveInHierarchy()) {
                shown.emplace_back(CentrePx(*button.buttonObject).x, button.buttonLabel->text);
            }
        }
        // Pairs compare by x first; the label would decide only between two buttons at the same x.
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> labels;
        for (auto& [x, label] : shown) {
            labels.push_back(label);
        }
        return labels;
    }

    PopupController& popup;
};

TEST_F(Popup, ShowsAtTheEndOfTheFrameWithTheButtonsAddedInThatFrame) {
    // As when an online race is lost: the game clock stands still, the popup still appears.
    engine::Time::SetTimeScale(0.0f);
    PopupController::Display("pleaseconfirm", "areyousuretorestart");
    PopupController::AddButton("yes", {}, PopupButtonColor::Yellow);
    PopupController::AddButton("cancel", {}, PopupButtonColor::Gray);
    // On a real screen Display only asks for the popup. It stays closed until the frame ends, so
    // the buttons added after the call still belong to it.
    EXPECT_FALSE(PopupController::IsOpen());
    Step();
    ASSERT_TRUE(PopupController::IsOpen());
    EXPECT_EQ(PopupController::Title(), "pleaseconfirm");
    EXPECT_EQ(PopupController::Message(), "areyousuretorestart");
    // Title and Message return the keys as they were given, while the label holds the looked-up
    // text: "pleaseconfirm" becomes "PLEASE CONFIRM".
    EXPECT_EQ(popup.titleLabel->text, "PLEASE CONFIRM");
    EXPECT_EQ(ShownButtonsLeftToRight(), (std::vector<std::string>{"YES", "CANCEL"}));
    EXPECT_EQ(PlaysOf(AudioType::UI_POPUP), 1);

    // The colours: the yellow picture with the dark label, the gray one with the white label.
    const game::PopupButton& yes = popup.activeButtons[0];
    // activeButtons keeps the order of the AddButton calls: 0 is "yes", 1 is "cancel".
    const game::PopupButton& cancel = popup.activeButtons[1];
    EXPECT_EQ(cancel.buttonSprite->sprite, popup.graySprite);
    EXPECT_EQ(cancel.buttonLabel->color, game::GameColors::popupButtonGray);
    EXPECT_EQ(yes.buttonSprite->sprite, popup.yellowSprite);
    EXPECT_EQ(yes.buttonLabel->color, game::GameColors::popupButtonYellow);

    // The texts follow a change of language while it is open.
    ASSERT_TRUE(engine::Localization::SetLanguage("Deutsch"));
    // The expected text comes from the lookup itself; the next check then rules out a label that
    // simply kept the English text.
    EXPECT_EQ(popup.titleLabel->text, engine::Localization::Get("pleaseconfirm"));
    EXPECT_NE(popup.titleLabel->text, "PLEASE CONFIRM");
}

TEST_F(Popup, DisplayedTwiceShowsOnlyTheSecondPopup) {
    int firstPressed = 0;
    PopupController::Display("connectionlost", "youaredisconnected");
    PopupController::AddButton(
        "ok", [&] { ++firstPressed; }, PopupButtonColor::Yellow);
    // The second Display in the same frame replaces the whole pending popup: title, message and
    // the "ok" button already added.
    PopupController::Display("pleaseconfirm", "areyousuretorestart");
    PopupController::AddButton("yes", {}, PopupButtonColor::Yellow);
    Step();
    EXPECT_EQ(PopupController::Title(), "pleaseconfirm");
    EXPECT_EQ(PopupController::Message(), "areyousuretorestart");
    // An ASSERT, since the next line reads element 0.
    ASSERT_EQ(PopupController::Buttons().size(), 1U);
    EXPECT_EQ(PopupController::Buttons()[0].text, "yes");
    EXPECT_EQ(ShownButtonsLeftToRight(), (std::vector<std::string>{"YES"}));
    // PressButton looks for the key passed to AddButton and returns false when no current button
    // has it, so the dropped action cannot run.
    EXPECT_FALSE(PopupController::PressButton("ok"));
    // One popup appeared, so one popup sound.
    EXPECT_EQ(PlaysOf(AudioType::UI_POPUP), 1);
    EXPECT_EQ(firstPressed, 0);
}

TEST_F(Popup, HiddenInTheFrameItWasDisplayedNeverAppears) {
    PopupController::Display("pleaseconfirm", "areyousuretorestart");
    PopupController::AddButton("yes", {}, PopupButtonColor::Yellow);
    PopupController::Hide();
    // The first step reaches the frame end at which the popup would have shown; the second would
    // catch one that came a frame late.
    Step(2);
    EXPECT_FALSE(PopupController::IsOpen());
    EXPECT_EQ(PlaysOf(AudioType::UI_POPUP), 0);
    // The whole pool of two is free, so the withdrawn popup holds on to no button.
    EXPECT_EQ(popup.usableButtons.size(), 2U);
}

TEST_F(Popup, TappingAButtonClicksClosesThenRunsItsAction) {
    struct Case {
        const char* name;
        bool withAction;
    };
    // Both cases run on the same screen, so the second pass works with buttons the first one gave
    // back.
    for (const Case c : {Case{"with an action", true}, Case{"without an action", false}}) {
        SCOPED_TRACE(c.name);
        // Starts as true so that an action that never ran also fails the check on the closing
        // order.
        bool openWhenRun = true;
        int runs = 0;
        std::function<void()> action;
        if (c.withAction) {
            action = [&] {
                openWhenRun = PopupController::IsOpen();
                ++runs;
            };
        }
        PopupController::Display("pleaseconfirm", "areyousuretorestart");
        PopupController::AddButton("cancel", {}, PopupButtonColor::Gray);
        PopupController::AddButton("yes", action, PopupButtonColor::Yellow);
        Step();
        // Counted before the tap, because the comparison is for one more click and must not depend
        // on the earlier pass.
        const int clicks = PlaysOf(AudioType::UI_CLICK);
        // Index 1 is "yes", the second button added. In the second case its action is an empty
        // std::function, which would throw if it were called.
        Tap(*popup.activeButtons[1].buttonObject);
        EXPECT_FALSE(PopupController::IsOpen());
        EXPECT_EQ(PlaysOf(AudioType::UI_CLICK), clicks + 1);
        EXPECT_EQ(runs, c.withAction ? 1 : 0);
        EXPECT_FALSE(c.withAction && openWhenRun) << "the popup closes before the action";
        // Both buttons are back in the pool, unbound.
        EXPECT_TRUE(popup.activeButtons.empty());
        ASSERT_EQ(popup.usableButtons.size(), 2U);
        for (const game::PopupButton& button : popup.usableButtons) {
            EXPECT_FALSE(button.buttonObject->ActiveSelf());
            // A handler left on a pooled button would run the old popup's action when the button
            // is used again.
            EXPECT_EQ(
                button.buttonSprite->gameObject().GetComponent<engine::Button>()->onClick.Count(),
                0U);
        }
        Step(10);  // the click sounds' least interval
    }
}

TEST_F(Popup, AnActionMayOpenTheNextPopup) {
    PopupController::Display("pleaseconfirm", "areyousuretorestart");
    PopupController::AddButton(
        "yes",
        [] {
            // This runs after the first popup has closed; were the order reversed, the closing
            // would take this new popup away with it.
            PopupController::Display("connectionlost", "youaredisconnected");
            PopupController::AddButton("ok", {}, PopupButtonColor::Yellow);
        },
        PopupButtonColor::Yellow);
    Step();
    ASSERT_TRUE(PopupController::PressButton("yes"));
    // The popup asked for inside the action waits for the end of a frame like any other.
    Step();
    ASSERT_TRUE(PopupController::IsOpen());
    EXPECT_EQ(PopupController::Title(), "connectionlost");
    EXPECT_EQ(ShownButtonsLeftToRight(), (std::vector<std::string>{"OK"}));
    ASSERT_TRUE(PopupController::PressButton("ok"));
    EXPECT_FALSE(PopupController::IsOpen());
}

TEST_F(Popup, HoldsTheFocusOnItsFirstButtonAndGivesItBack) {
    content::ui::ButtonParts resume = content::ui::MakeButton(
        *canvas, "Resume", "", content::ui::Gray, {0.5f, 0.5f}, {0.0f, -300.0f}, {200.0f, 60.0f});
    engine::EventSystem& events = *engine::EventSystem::Current();
    // Something below the popup must have the focus first, or there would be nothing to give back.
    events.SetSelected(&resume.background->gameObject());
    int pressed = 0;
    PopupController::Display("pleaseconfirm", "areyousuretorestart");
    PopupController::AddButton(
        "yes", [&] { ++pressed; }, PopupButtonColor::Yellow);
    PopupController::AddButton("cancel", {}, PopupButtonColor::Gray);
    Step();
    EXPECT_EQ(events.Selected(), popup.activeButtons[0].buttonObject);
    engine::Input::SetKey(engine::KeyCode::Return, true);
    Step();
    // Released so that the key does not stay held after the single frame in which it confirmed the
    // focused button.
    engine::Input::SetKey(engine::KeyCode::Return, false);
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(PopupController::IsOpen());
    EXPECT_EQ(events.Selected(), &resume.background->gameObject());
}

TEST_F(Popup, TheBackdropTakesTheTouchesMeantForTheScreenBelow) {
    content::ui::ButtonParts below = content::ui::MakeButton(
        *canvas, "Below", "", content::ui::Gray, {0.5f, 0.5f}, {0.0f, -300.0f}, {200.0f, 60.0f});
    int clicks = 0;
    (void)below.button->onClick.Add([&] { ++clicks; });
    Step();
    // This tap without a popup shows that the button can be hit; otherwise an unchanged count
    // further down would prove nothing.
    Tap(below.background->gameObject());
    EXPECT_EQ(clicks, 1);
    PopupController::Display("pleaseconfirm", "areyousuretorestart");
    PopupController::AddButton("yes", {}, PopupButtonColor::Yellow);
    Step();
    Tap(below.background->gameObject());
    EXPECT_EQ(clicks, 1);
    // A touch on the backdrop is swallowed and does not close the popup either.
    EXPECT_TRUE(PopupController::IsOpen());
}

// A plain TEST without the fixture, so no popup screen is built and the static functions work on
// their record alone.
TEST(PopupWithoutScreen, KeepsWhatItWouldShowAndPressesIt) {
    int pressed = 0;
    PopupController::Display("pleaseconfirm", "areyousuretorestart");
    PopupController::AddButton("cancel", {}, PopupButtonColor::Gray);
    PopupController::AddButton(
        "yes", [&] { ++pressed; }, PopupButtonColor::Yellow);
    // Open at once, with no frame stepped, unlike the popup on a real screen.
    ASSERT_TRUE(PopupController::IsOpen());
    EXPECT_EQ(PopupController::Title(), "pleaseconfirm");
    ASSERT_EQ(PopupController::Buttons().size(), 2U);
    // An unknown key changes nothing: the popup is still there for the "yes" that follows.
    EXPECT_FALSE(PopupController::PressButton("no"));
    EXPECT_TRUE(PopupController::PressButton("yes"));
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(PopupController::IsOpen());
    // The first press closed the popup, so the same key no longer finds a button.
    EXPECT_FALSE(PopupController::PressButton("yes"));
}

}  // namespace
