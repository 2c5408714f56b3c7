// A game pad through SDL's virtual joystick, read by the real SdlInput and followed by the
// engine's focus in real frames: a pad plugged in while the game runs is opened by its arrival
// event, the d-pad and the left stick move the focus (the stick past its dead zone, once per push,
// repeating while held), A presses, B and back are the back key while a screen has the pad (in a
// ride B brakes), the right stick, the triggers and the mouse wheel feed the camera's axes, and a
// pad pulled out lets go of everything.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "backend/sdl/SdlInput.h"
#include "engine/core/Behaviour.h"
#include "engine/input/Input.h"
#include "engine/ui/FocusLayer.h"
#include "engine/ui/Selectable.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::GameObject;
using engine::Input;

// Reads the back key as a screen's controller does.
class BackReader : public engine::Behaviour {
public:
    int backs = 0;

protected:
    void Update() override { backs += Input::GetBackKeyDown() ? 1 : 0; }
};

class SdlPad : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // SDL's joystick drivers keep allocations of their own past SDL_Quit.
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
        _leakCheckPaused = true;
        if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) {
            GTEST_SKIP() << "no SDL game-controller subsystem: " << SDL_GetError();
        }
        _sdl = true;
        input.Open();
        // The window's poll: SDL's events into SdlInput, then its per-frame update.
        Input::InstallPollHook([this] {
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) {
                input.HandleEvent(event);
            }
            input.Update(uitest::Step, 720);
        });
    }

    void TearDown() override {
        Input::InstallPollHook({});
        input.Close();
        if (_pad != nullptr) {
            SDL_JoystickClose(_pad);
        }
        if (_sdl) {
            SDL_Quit();
        }
#if defined(__SANITIZE_ADDRESS__)
        if (_leakCheckPaused) {
            __lsan_enable();
        }
#endif
    }

    // Plugs in a pad with the standard controller layout; SDL gives it a game-controller
    // mapping of its own (a: b0, b: b1, back: b4, d-pad: b11..b14, left stick: a0 and a1).
    void PlugIn() {
        _index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                           SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(_index, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(_index));
        _pad = SDL_JoystickOpen(_index);
        ASSERT_NE(_pad, nullptr) << SDL_GetError();
    }
    void PullOut() {
        SDL_JoystickClose(_pad);
        _pad = nullptr;
        SDL_JoystickDetachVirtual(_index);
    }

    void Hold(SDL_GameControllerButton button, bool held) {
        SDL_JoystickSetVirtualButton(_pad, button, held ? 1 : 0);
    }
    void Tap(SDL_GameControllerButton button) {
        Hold(button, true);
        Frames(1);
        Hold(button, false);
        Frames(1);
    }
    // The left stick, -1..+1 on each axis, y up.
    void Stick(float x, float y) {
        SDL_JoystickSetVirtualAxis(_pad, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x * 32767));
        SDL_JoystickSetVirtualAxis(_pad, SDL_CONTROLLER_AXIS_LEFTY,
                                   static_cast<Sint16>(-y * 32767));
    }

    // A stick axis of the pad, -1..+1.
    void Axis(SDL_GameControllerAxis axis, float value) {
        SDL_JoystickSetVirtualAxis(_pad, axis, static_cast<Sint16>(value * 32767));
    }
    // A trigger, 0 (released) to 1: the joystick's whole range, which the mapping halves.
    void Trigger(SDL_GameControllerAxis axis, float value) {
        SDL_JoystickSetVirtualAxis(_pad, axis, static_cast<Sint16>(value * 65535.0f - 32768.0f));
    }

    // A screen layer with a column of buttons, top to bottom.
    void MakeScreen(int count) {
        auto& rect = Box("Screen", *canvasObject, {0.5f, 0.5f}, {0, 0}, {1280, 720});
        screen = &rect.gameObject();
        screen->SetActive(false);
        screen->AddComponent<engine::FocusLayer>();
        clicks.assign(static_cast<std::size_t>(count), 0);
        for (int i = 0; i < count; ++i) {
            auto& button = Panel("Button", *screen, {640, 650 - 100 * i}, {200, 60});
            auto& control = button.gameObject().AddComponent<engine::Button>();
            (void)control.onClick.Add([this, i] { ++clicks[static_cast<std::size_t>(i)]; });
            buttons.push_back(&button.gameObject());
        }
        screen->SetActive(true);
    }
    [[nodiscard]] int FocusedIndex() const {
        const auto found = std::find(buttons.begin(), buttons.end(), events->Selected());
        return found == buttons.end() ? -1 : static_cast<int>(found - buttons.begin());
    }

    backend::SdlInput input;
    GameObject* screen = nullptr;
    std::vector<GameObject*> buttons;
    std::vector<int> clicks;

private:
    bool _sdl = false;
    bool _leakCheckPaused = false;
    int _index = -1;
    SDL_Joystick* _pad = nullptr;
};

TEST_F(SdlPad, APadPluggedInWhileRunningMovesTheFocusAndPresses) {
    MakeScreen(4);
    Frames(2);
    PlugIn();
    Frames(1);  // its arrival event opens it
    ASSERT_EQ(FocusedIndex(), 0);
    Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(FocusedIndex(), 1);
    Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    Tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(FocusedIndex(), 1);
    Tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(clicks, (std::vector<int>{0, 1, 0, 0}));
    Tap(SDL_CONTROLLER_BUTTON_X);  // not a press
    EXPECT_EQ(clicks, (std::vector<int>{0, 1, 0, 0}));

    // Held, the d-pad moves once, then again after 0.4 s.
    Hold(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    Frames(2);
    EXPECT_EQ(FocusedIndex(), 2);
    Frames(24);
    EXPECT_EQ(FocusedIndex(), 3);
    Hold(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    Frames(1);
}

TEST_F(SdlPad, TheRightStickTriggersAndWheelFeedTheCameraAxes) {
    PlugIn();
    Frames(2);
    Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0.8f);
    Axis(SDL_CONTROLLER_AXIS_RIGHTY, -0.5f);  // pushed up
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.0f);
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    Frames(1);
    EXPECT_NEAR(Input::GetAxis("Orbit X"), 0.8f, 0.01f);
    EXPECT_NEAR(Input::GetAxis("Orbit Y"), 0.5f, 0.01f);
    EXPECT_NEAR(Input::GetAxis("Zoom"), 1.0f, 0.01f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f) << "the right stick steers nothing";
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f);
    Frames(1);
    EXPECT_NEAR(Input::GetAxis("Zoom"), -1.0f, 0.01f);

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    ASSERT_EQ(SDL_PushEvent(&wheel), 1) << SDL_GetError();
    Frames(1);
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 1.0f) << "two notches, held to the axis' range";
    Frames(1);
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f) << "a notch counts for one frame";

    PullOut();
    Frames(2);
    EXPECT_EQ(Input::GetAxis("Orbit X"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Zoom"), 0.0f);
}

TEST_F(SdlPad, TheStickMovesOncePerPushPastItsDeadZoneAndRepeatsWhenHeld) {
    MakeScreen(5);
    PlugIn();
    Frames(2);
    ASSERT_EQ(FocusedIndex(), 0);
    struct Push {
        const char* name;
        glm::vec2 stick;
        int frames;
        int focused;  // after the frames
    };
    const Push pushes[] = {
        {"resting a little off centre", {0.1f, -0.2f}, 30, 0},
        {"a light push short of half way", {0.0f, -0.45f}, 5, 0},
        {"pushed down", {0.0f, -0.9f}, 5, 1},
        {"eased back but still past the release line", {0.0f, -0.4f}, 5, 1},
        {"let go", {0.0f, 0.0f}, 2, 1},
        {"pushed down again", {0.1f, -1.0f}, 2, 2},
        {"held: a repeat after 0.4 s", {0.1f, -1.0f}, 24, 3},
        {"centred", {0.0f, 0.0f}, 2, 3},
        {"pushed up", {0.0f, 1.0f}, 2, 2},
        {"pushed sideways: nothing there", {1.0f, 0.0f}, 2, 2},
    };
    for (const Push& push : pushes) {
        Stick(push.stick.x, push.stick.y);
        Frames(push.frames);
        EXPECT_EQ(FocusedIndex(), push.focused) << push.name;
    }
}

TEST_F(SdlPad, BAndBackAreTheBackKeyOnScreensAndBBrakesInARide) {
    auto& reader = GameObject::Create("Controller").AddComponent<BackReader>();
    PlugIn();
    Frames(2);
    // A ride: nothing on screen has the pad.
    Hold(SDL_CONTROLLER_BUTTON_B, true);
    Frames(1);
    EXPECT_TRUE(Input::GetJoystickButton(Input::ButtonB));
    Hold(SDL_CONTROLLER_BUTTON_B, false);
    Frames(1);
    EXPECT_EQ(reader.backs, 0);

    MakeScreen(2);
    Frames(1);
    Tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(reader.backs, 1);
    Tap(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_EQ(reader.backs, 2);
    EXPECT_EQ(clicks, (std::vector<int>{0, 0}));
}

TEST_F(SdlPad, APadPulledOutLetsGoOfItsDirectionsAndButtons) {
    MakeScreen(3);
    PlugIn();
    Frames(2);
    Hold(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    Hold(SDL_CONTROLLER_BUTTON_B, true);
    Frames(2);
    ASSERT_TRUE(Input::GetPadDirection(engine::PadDirection::Down));
    PullOut();
    Frames(2);
    EXPECT_FALSE(Input::GetPadDirection(engine::PadDirection::Down));
    EXPECT_FALSE(Input::GetJoystickButton(Input::ButtonB));
    Frames(40);
    EXPECT_EQ(FocusedIndex(), 1) << "no repeats from a pad that is gone";
}

}  // namespace
