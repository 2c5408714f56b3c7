// The input state of the whole application: keys, game-pad buttons, named axes,
// the accelerometer and touches. Device backends (SDL, the headless scripted
// feeder, the bot) write it; game code reads it. Class-wide, reset with the process.
//
// Edges: a key or button that goes down (or up) between two frames reads as
// "down this frame" (GetKeyDown) for exactly the next frame, even when it went
// up again before that frame began (a tap shorter than a frame still counts).
// BeginFrame() rolls the edges; it is the last thing of the frame's input poll
// (InstallPollHook installs it there, after the backend's own poll).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {

// The keys the game reads.
enum class KeyCode : std::uint8_t {
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    W,
    A,
    S,
    D,
    LeftShift,
    RightShift,
    Space,
    C,
    Escape,  // the device's back key too
    Q,
    E,
    F11,
    Return,
    LeftAlt,
    RightAlt,
    // Editing keys of text fields.
    Backspace,
    Delete,
    Home,
    End,
    Count
};

// The directions a game pad moves the interface's focus with: its d-pad, and its left stick
// pushed well past centre (the backend decides how far, so a resting stick never moves it).
enum class PadDirection : std::uint8_t { Up, Down, Left, Right, Count };

// The kind of device that gave the last press: the game shows its on-screen controls for touch
// and hides them for keys and pads. None until the first press.
enum class InputDevice : std::uint8_t { None, Touch, Keyboard, Pad };

// The family of the game pad in use, so that hints draw its own button glyphs; the backend
// maps its device's type to one of these. Generic: an unknown pad, or none.
enum class PadKind : std::uint8_t { Generic, Xbox, PlayStation, Nintendo };

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};       // pixels, origin bottom left
    glm::vec2 deltaPosition{0.0f};  // pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Game-pad buttons 0..9: 0 A, 1 B, 2 X, 3 Y, 8 back/select, 9 start.
    static constexpr int JoystickButtonCount = 10;
    static constexpr int ButtonA = 0;
    static constexpr int ButtonB = 1;
    static constexpr int ButtonX = 2;
    static constexpr int ButtonY = 3;
    static constexpr int ButtonBack = 8;
    static constexpr int ButtonStart = 9;
    // Touches beyond this many are ignored (ten fingers).
    static constexpr std::size_t MaxTouches = 10;
    // Named axes that can be fed; "Horizontal" is one of them.
    static constexpr std::size_t MaxAxes = 8;
    // Typed text kept per frame: far more than fingers or keys produce in 1/10 s.
    static constexpr std::size_t MaxInputTextBytes = 256;

    // [Section] Reading
    [[nodiscard]] static bool GetKey(KeyCode key);
    [[nodiscard]] static bool GetKeyDown(KeyCode key);
    [[nodiscard]] static bool GetKeyUp(KeyCode key);
    // Game-pad buttons; a number outside 0..9 reads as not pressed.
    [[nodiscard]] static bool GetJoystickButton(int button);
    [[nodiscard]] static bool GetJoystickButtonDown(int button);
    [[nodiscard]] static bool GetJoystickButtonUp(int button);
    // The pad's focus directions, with edges like the keys'.
    [[nodiscard]] static bool GetPadDirection(PadDirection direction);
    [[nodiscard]] static bool GetPadDirectionDown(PadDirection direction);
    // The back key went down this frame and nothing has used it yet: Escape (a phone's back key
    // arrives as Escape), and the pad's B or back button while the pad works the interface
    // (SetPadOnInterface; during a ride B brakes and back changes the camera).
    [[nodiscard]] static bool GetBackKeyDown();
    // The back key did its work (an open list closed): readers later in the frame see nothing,
    // so the screen beneath does not also go back.
    static void UseBackKey();
    // Whether the pad works the interface (a screen or dialog has the focus). The event system
    // sets it at the start of each frame's updates.
    [[nodiscard]] static bool PadOnInterface();
    static void SetPadOnInterface(bool onInterface);
    // The device of the last press fed: a key or pad button going down, a pad direction or the
    // "Horizontal" stick pushed past half way, a finger (or the mouse, which the window feeds as
    // a finger) going down.
    [[nodiscard]] static InputDevice LastDevice();
    // Whether any press (of those LastDevice counts) went down since the previous frame.
    [[nodiscard]] static bool AnyPressDown();
    // The pad connected last (Generic without one).
    [[nodiscard]] static PadKind ConnectedPadKind();
    // A named axis in -1..+1, 0 for an unknown name. "Horizontal" is the fed
    // value (a stick) when it is not 0, else the arrow keys and A/D: right or D
    // gives +1, left or A gives -1, both give 0.
    [[nodiscard]] static float GetAxis(std::string_view name);
    // The accelerometer in units of g (x to the right of the held device).
    [[nodiscard]] static glm::vec3 acceleration();
    [[nodiscard]] static int touchCount();
    // The touch at `index` (0..touchCount() - 1).
    [[nodiscard]] static const Touch& GetTouch(int index);
    // UTF-8 text typed since the previous frame (what the keyboard or the on-screen keyboard
    // produced, not key presses); rolled like the key edges, empty when nothing was typed. A
    // device that knows the order of letters and erasures puts each Backspace in it as
    // TypedBackspace, so a slow frame keeps "ab<-c" as "ac".
    [[nodiscard]] static std::string_view inputString();
    static constexpr char TypedBackspace = '\b';
    // Whether a text field is being edited, so the device should deliver typed text (and show
    // its on-screen keyboard). Text fields set it; backends read it each poll.
    [[nodiscard]] static bool TextInputWanted();

    // [Section] Feeding (backends and scripted feeders)
    static void SetKey(KeyCode key, bool held);
    static void SetJoystickButton(int button, bool held);
    static void SetPadDirection(PadDirection direction, bool held);
    // Values are clamped to -1..+1. At most MaxAxes names; more are refused
    // with a warning.
    static void SetAxis(std::string_view name, float value);
    static void SetAcceleration(glm::vec3 g);
    static void SetPadKind(PadKind kind);
    // Replaces this frame's touches (at most MaxTouches are kept).
    static void SetTouches(std::span<const Touch> touches);
    // Appends typed UTF-8 text for the next frame's inputString(). Beyond MaxInputTextBytes a
    // frame the rest is dropped (cut at a character boundary) with a warning.
    static void AddInputText(std::string_view utf8);
    static void SetTextInputWanted(bool wanted);
    // Every key, button, pad direction, axis and touch released (focus lost, device unplugged).
    static void ReleaseAll();

    // [Section] Frame
    // Rolls the edges: what went down or up since the last call now reads as
    // down or up this frame; the earlier edges are cleared.
    static void BeginFrame();
    // Installs the frame's input poll (engine::Frame step 1): `poll` (the
    // backend's device poll or a scripted feeder; may be empty), then BeginFrame().
    static void InstallPollHook(std::function<void()> poll);

    // Back to nothing pressed (engine::Process::Reset).
    static void ResetState();
};

}  // namespace engine
