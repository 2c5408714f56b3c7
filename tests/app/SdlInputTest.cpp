// The SDL devices as the game reads them, fed with SDL events made here (no window needed):
// the keys and pad buttons by the game's names and numbers, key repeats, taps shorter than a
// frame, the desktop Q/E tilt, the mouse as one finger, and the [window] launch settings.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "backend/sdl/SdlInput.h"
#include "backend/sdl/SdlWindow.h"
#include "engine/input/Input.h"
#include "engine/services/Settings.h"

namespace {

using engine::Input;
using engine::KeyCode;

// Builds SDL events by hand, feeds them to an SdlInput through Frame, and checks what the game
// would then read. The results come from Input's static functions, not from the SdlInput object,
// so a test must run a Frame before its events show up there. Frame takes the events, updates the
// devices and rolls the edges in that order, and one call stands for one game frame; presses,
// releases and touch phases are therefore checked call by call. The last test needs no events: it
// loads TOML text and compares the window settings read from it.
SDL_Event Key(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL keeps the button in a Uint8, hence the cast from the enum.
SDL_Event PadButton(SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}

// SDL_Event is a union: motion events carry their position in `motion` and clicks in `button`, so
// the type decides which member is filled. The y given here counts down from the top of the
// window.
SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// One frame of the device poll: the events, the input's update, then the edges roll.
void Frame(backend::SdlInput& input, std::initializer_list<SDL_Event> events,
           float seconds = 1.0f / 60.0f) {
    // Several events may share one frame; they are handled in list order, which the tap and typing
    // tests depend on.
    for (const SDL_Event& e : events)
        input.HandleEvent(e);
    // The seconds drive the gradual Q/E tilt; 720 is the height from which the mouse's y is
    // flipped.
    input.Update(seconds, 720);
    // Must follow Update: the tests read GetKeyDown and GetKeyUp after this call and expect the
    // edges of the events just fed.
    Input::BeginFrame();
}

// One row of the key table: the SDL key that is pressed and the game key that must answer.
struct KeyCase {
    SDL_Scancode scancode;
    KeyCode key;
};

class SdlKeys : public ::testing::TestWithParam<KeyCase> {};

// Three frames: press, hold with no events, release. The empty middle frame shows that the key
// stays held without new events while its down edge lasts a single frame.
TEST_P(SdlKeys, KeyIsHeldFromDownToUp) {
    backend::SdlInput input;
    Frame(input, {Key(GetParam().scancode, true)});
    EXPECT_TRUE(Input::GetKey(GetParam().key));
    EXPECT_TRUE(Input::GetKeyDown(GetParam().key));
    Frame(input, {});
    EXPECT_TRUE(Input::GetKey(GetParam().key));
    EXPECT_FALSE(Input::GetKeyDown(GetParam().key));
    Frame(input, {Key(GetParam().scancode, false)});
    EXPECT_FALSE(Input::GetKey(GetParam().key));
    EXPECT_TRUE(Input::GetKeyUp(GetParam().key));
}

// Two scancodes lead to Escape: the Esc key and AC_BACK, the Back button on Android. With no name
// generator the cases are numbered in this order from 0, so a new row is best added at the end.
INSTANTIATE_TEST_SUITE_P(GameKeys, SdlKeys,
                         ::testing::Values(KeyCase{SDL_SCANCODE_UP, KeyCode::UpArrow},
                                           KeyCase{SDL_SCANCODE_DOWN, KeyCode::DownArrow},
                                           KeyCase{SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
                                           KeyCase{SDL_SCANCODE_RIGHT, KeyCode::RightArrow},
                                           KeyCase{SDL_SCANCODE_W, KeyCode::W},
                                           KeyCase{SDL_SCANCODE_A, KeyCode::A},
                                           KeyCase{SDL_SCANCODE_S, KeyCode::S},
                                           KeyCase{SDL_SCANCODE_D, KeyCode::D},
                                           KeyCase{SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
                                           KeyCase{SDL_SCANCODE_RSHIFT, KeyCode::RightShift},
                                           KeyCase{SDL_SCANCODE_SPACE, KeyCode::Space},
                                           KeyCase{SDL_SCANCODE_C, KeyCode::C},
                                           KeyCase{SDL_SCANCODE_ESCAPE, KeyCode::Escape},
                                           KeyCase{SDL_SCANCODE_AC_BACK, KeyCode::Escape}));

TEST(SdlInput, SteeringKeysDriveTheHorizontalAxisWithoutAPad) {
    backend::SdlInput input;
    Frame(input, {Key(SDL_SCANCODE_D, true)});
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    // The release and the opposite press arrive in the same frame, and the axis must go straight
    // to -1 with nothing left over from D.
    Frame(input, {Key(SDL_SCANCODE_D, false), Key(SDL_SCANCODE_LEFT, true)});
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
}

TEST(SdlInput, KeyRepeatsDoNotPressAgainAndATapWithinAFrameStillCounts) {
    backend::SdlInput input;
    // The key is already up again when Update runs, yet its down edge must still be reported.
    Frame(input, {Key(SDL_SCANCODE_C, true), Key(SDL_SCANCODE_C, false)});
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::C)) << "a tap shorter than a frame was lost";
    // C was released in the frame before, so a repeat that was taken for a press would show up as
    // a held key.
    Frame(input, {Key(SDL_SCANCODE_C, true, /*repeat=*/true)});
    EXPECT_FALSE(Input::GetKey(KeyCode::C)) << "a key repeat pressed the key again";
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::C));
}

TEST(SdlInput, ABackspaceTakesItsPlaceInTheTypedTextOnlyWhileAFieldIsEdited) {
    backend::SdlInput input;
    const auto text = [](const char* letters) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // SDL_TEXTINPUT carries its text in a fixed array inside the event; SDL_strlcpy cuts to
        // that size and keeps the terminator.
        SDL_strlcpy(e.text.text, letters, sizeof(e.text.text));
        return e;
    };
    Input::SetTextInputWanted(true);
    Frame(input, {});
    // One slow frame: a letter, an erasure, a letter, then the key's own repeat.
    Frame(input, {text("a"), Key(SDL_SCANCODE_BACKSPACE, true), text("b"),
                  Key(SDL_SCANCODE_BACKSPACE, true, /*repeat=*/true)});
    // Letters and erasures must keep their order of arrival: a, erase, b, erase. Unlike for the
    // game keys, a repeat counts here, so holding Backspace goes on erasing.
    EXPECT_EQ(Input::inputString(), std::string("a\bb\b"));
    Input::SetTextInputWanted(false);
    // Backspace is let go first, so that the next frame brings a fresh press with typing turned
    // off.
    Frame(input, {Key(SDL_SCANCODE_BACKSPACE, false)});
    Frame(input, {Key(SDL_SCANCODE_BACKSPACE, true)});
    EXPECT_EQ(Input::inputString(), "") << "a ride's Backspace is a key, not typing";
}

TEST(SdlInput, PadButtonsUseTheGameNumbers) {
    const struct {
        SDL_GameControllerButton sdl;
        int game;
    } cases[] = {{SDL_CONTROLLER_BUTTON_A, Input::ButtonA},
                 {SDL_CONTROLLER_BUTTON_B, Input::ButtonB},
                 {SDL_CONTROLLER_BUTTON_X, Input::ButtonX},
                 {SDL_CONTROLLER_BUTTON_Y, Input::ButtonY},
                 {SDL_CONTROLLER_BUTTON_BACK, Input::ButtonBack},
                 {SDL_CONTROLLER_BUTTON_START, Input::ButtonStart}};
    backend::SdlInput input;
    for (const auto& c : cases) {
        Frame(input, {PadButton(c.sdl, true)});
        // Checks the whole range of game buttons, so a press that also sets a second button, or
        // one left down by the previous case, fails too.
        for (int b = 0; b < Input::JoystickButtonCount; ++b) {
            EXPECT_EQ(Input::GetJoystickButton(b), b == c.game)
                << "SDL button " << c.sdl << ", game button " << b;
        }
        Frame(input, {PadButton(c.sdl, false)});
        EXPECT_TRUE(Input::GetJoystickButtonUp(c.game));
    }
}

TEST(SdlInput, QAndETiltTheDesktopAccelerometerGraduallyAndLevelOnRelease) {
    backend::SdlInput input;
    // The keys stand in for a tilt sensor, so the expectations below hold for a device without
    // one.
    ASSERT_FALSE(input.HasSensor());
    Frame(input, {Key(SDL_SCANCODE_E, true)}, 0.1f);
    const float afterOneStep = Input::acceleration().x;
    EXPECT_GT(afterOneStep, 0.0f);
    EXPECT_LT(afterOneStep, backend::SdlInput::DesktopTiltMaxG) << "the tilt jumped to full";
    // 20 frames of 0.1 s give 2 s, enough to reach full tilt; the exact value afterwards also
    // shows that the tilt stops at the limit.
    for (int i = 0; i < 20; ++i)
        Frame(input, {}, 0.1f);
    EXPECT_FLOAT_EQ(Input::acceleration().x, backend::SdlInput::DesktopTiltMaxG);
    // Changes sides in one frame: the tilt has to travel from the positive limit through level to
    // the negative one.
    Frame(input, {Key(SDL_SCANCODE_E, false), Key(SDL_SCANCODE_Q, true)}, 0.1f);
    for (int i = 0; i < 20; ++i)
        Frame(input, {}, 0.1f);
    EXPECT_FLOAT_EQ(Input::acceleration().x, -backend::SdlInput::DesktopTiltMaxG);
    Frame(input, {Key(SDL_SCANCODE_Q, false)}, 0.1f);
    for (int i = 0; i < 20; ++i)
        Frame(input, {}, 0.1f);
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.0f);
    // Q and E together hold the device level.
    Frame(input, {Key(SDL_SCANCODE_Q, true), Key(SDL_SCANCODE_E, true)}, 0.5f);
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.0f);
}

TEST(SdlInput, TheMouseIsOneFingerFromTheBottomLeft) {
    backend::SdlInput input;
    Frame(input, {Mouse(SDL_MOUSEBUTTONDOWN, 100, 700)});
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Began);
    // SDL's y of 700 from the top becomes 720 - 700 = 20 from the bottom.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100.0f, 20.0f));
    Frame(input, {});
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Stationary);
    Frame(input, {Mouse(SDL_MOUSEMOTION, 130, 690)});
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Moved);
    // SDL's y fell from 700 to 690, which is 10 upwards for the game, so the delta is positive.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30.0f, 10.0f));
    Frame(input, {Mouse(SDL_MOUSEBUTTONUP, 130, 690)});
    // A lifted finger stays in the list for one more frame with phase Ended, so that the game can
    // see the release.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Ended);
    Frame(input, {});
    EXPECT_EQ(Input::touchCount(), 0);
    // Moving without the button is no touch.
    Frame(input, {Mouse(SDL_MOUSEMOTION, 300, 300)});
    EXPECT_EQ(Input::touchCount(), 0);
}

// Touch positions are fractions of the window, 0 to 1, with y counted from the top; the id tells
// fingers apart from event to event.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Two fingers at once (a pedal held while the wheel is dragged): each its own engine finger,
// placed on the drawable from the window's 0..1, with its own phases.
TEST(SdlInput, TouchScreenFingersAreTouchesOfTheirOwn) {
    backend::SdlInput input;
    // Gives the scale for the fractions: x 0.9 becomes 0.9 * 1280 = 1152, and y 0.9 from the top
    // becomes 0.1 * 720 = 72 from the bottom.
    input.SetDrawableSize(1280, 720);
    Frame(input, {FingerEvent(SDL_FINGERDOWN, 77, 0.9f, 0.9f),
                  FingerEvent(SDL_FINGERDOWN, 78, 0.1f, 0.5f)});
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Began);
    EXPECT_NE(Input::GetTouch(0).fingerId, Input::GetTouch(1).fingerId);
    EXPECT_NE(Input::GetTouch(0).fingerId, 0);  // 0 is the mouse's
    EXPECT_NEAR(Input::GetTouch(0).position.x, 1152.0f, 1e-3f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 72.0f, 1e-3f);
    Frame(input, {FingerEvent(SDL_FINGERMOTION, 78, 0.2f, 0.5f)});
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, engine::TouchPhase::Moved);
    // From 0.1 to 0.2 of the width is 0.1 * 1280 = 128 pixels.
    EXPECT_NEAR(Input::GetTouch(1).deltaPosition.x, 128.0f, 1e-3f);
    Frame(input, {FingerEvent(SDL_FINGERUP, 77, 0.9f, 0.9f)});
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Ended);
    Frame(input, {});
    // Finger 78 is still down; the ended finger 77 has left the list.
    ASSERT_EQ(Input::touchCount(), 1);
    // A tap within one frame ends at once.
    Frame(input,
          {FingerEvent(SDL_FINGERDOWN, 90, 0.5f, 0.5f), FingerEvent(SDL_FINGERUP, 90, 0.5f, 0.5f)});
    // The held finger 78 and the tap that has just ended; the count below makes sure that the held
    // one did not end with it.
    ASSERT_EQ(Input::touchCount(), 2);
    int ended = 0;
    for (int i = 0; i < Input::touchCount(); ++i) {
        ended += Input::GetTouch(i).phase == engine::TouchPhase::Ended ? 1 : 0;
    }
    EXPECT_EQ(ended, 1);
}

// A mouse click is spread over two frames: the press shows first and the release is held back to
// the next frame, so a game that looks for Began does not miss it. A finger tap, by contrast, ends
// in its own frame.
TEST(SdlInput, AClickWithinOneFrameBeginsThenEnds) {
    backend::SdlInput input;
    Frame(input, {Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), Mouse(SDL_MOUSEBUTTONUP, 10, 10)});
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Began);
    Frame(input, {});
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Ended);
    Frame(input, {});
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(SdlInput, FocusLossReleasesEverything) {
    backend::SdlInput input;
    Frame(input, {Key(SDL_SCANCODE_UP, true), PadButton(SDL_CONTROLLER_BUTTON_Y, true),
                  Mouse(SDL_MOUSEBUTTONDOWN, 5, 5)});
    // No up events follow for the key, the pad button or the mouse, so this call has to let go of
    // them itself. The touch must be gone after the next frame, not still listed as Ended.
    input.ReleaseAll();
    Frame(input, {});
    EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow));
    EXPECT_FALSE(Input::GetJoystickButton(Input::ButtonY));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(WindowConfig, LaunchSettingsAreReadAndBadValuesFallBack) {
    // Pairs of TOML text and the settings expected from it. The empty text gives the defaults, and
    // the bad values must lead back to them: zero or negative sizes, a limit of -1 or 100000, and
    // values of the wrong type. An fps_limit of 0 is valid and kept.
    const struct {
        const char* toml;
        backend::WindowConfig expected;
    } cases[] = {
        {"", {1280, 720, true, 60, false}},
        {"[window]\nwidth = 800\nheight = 600\nvsync = false\nfps_limit = 0\nfullscreen = true\n",
         {800, 600, false, 0, true}},
        {"[window]\nwidth = 0\nheight = -5\nfps_limit = -1\n", {1280, 720, true, 60, false}},
        {"[window]\nwidth = \"wide\"\nvsync = 3\nfps_limit = 100000\n",
         {1280, 720, true, 60, false}},
    };
    for (const auto& c : cases) {
        engine::Settings settings;
        const auto loaded = settings.LoadString(c.toml);
        // An unusable value is not a load error: the text must still load, and the default shows
        // up in the config.
        ASSERT_TRUE(loaded) << loaded.Error();
        const auto config = backend::WindowConfig::FromSettings(settings);
        // Adds the TOML text to a failure message, which tells the cases apart.
        SCOPED_TRACE(c.toml);
        EXPECT_EQ(config.width, c.expected.width);
        EXPECT_EQ(config.height, c.expected.height);
        EXPECT_EQ(config.vsync, c.expected.vsync);
        EXPECT_EQ(config.fpsLimit, c.expected.fpsLimit);
        EXPECT_EQ(config.fullscreen, c.expected.fullscreen);
    }
}

}  // namespace
