// The class-wide input state: what the backends fed, with edges rolled once per frame.
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/frame.h"

namespace engine {
namespace {

// Keeps one shared State that the Set functions write and the Get functions read. Key, button and
// pad-direction changes pass through Feed, which records edges as pending; BeginFrame then moves
// those edges, the any-press flag and the typed text into the values the current frame sees. Held
// flags, axes, touches and acceleration skip that step and are readable as soon as they are fed.
// The hook set by InstallPollHook polls first and rolls second, so whatever the poll feeds counts
// in the same frame.
constexpr std::string_view HorizontalAxis = "Horizontal";
constexpr std::size_t KeyCount = static_cast<std::size_t>(KeyCode::Count);
constexpr std::size_t PadDirectionCount = static_cast<std::size_t>(PadDirection::Count);

// One key or button: held now, and the edges fed since the last roll (pending) and rolled
// into this frame.
struct Switch {
    // Changes at once when fed, while down and up change only at a roll. A tap that starts and
    // ends between two rolls therefore reads as down and up in the same frame with held false.
    bool held = false;
    bool pendingDown = false;
    bool pendingUp = false;
    bool down = false;
    bool up = false;
};

struct Axis {
    // Room for 23 bytes and the terminator; SetAxis refuses longer names, so reading the name back
    // through data() always stops inside the array.
    std::array<char, 24> name{};  // NUL-terminated; fixed so feeding never allocates
    float value = 0.0f;
};

// The class-wide state of Input.
struct State {
    std::array<Switch, KeyCount> keys{};
    std::array<Switch, Input::JoystickButtonCount> buttons{};
    std::array<Switch, PadDirectionCount> padDirections{};
    bool padOnInterface = false;
    bool backKeyUsed = false;  // this frame's back key has done its work
    std::array<Axis, Input::MaxAxes> axes{};
    std::size_t axisCount = 0;
    glm::vec3 acceleration{0.0f};
    std::array<Touch, Input::MaxTouches> touches{};
    std::size_t touchCount = 0;
    // Typed text: fed since the last roll (pending) and rolled into this frame.
    std::array<char, Input::MaxInputTextBytes> pendingText{};
    std::size_t pendingTextLength = 0;
    std::array<char, Input::MaxInputTextBytes> text{};
    std::size_t textLength = 0;
    bool textInputWanted = false;
    InputDevice lastDevice = InputDevice::None;
    bool pendingPress = false;  // a press fed since the last roll
    bool pressDown = false;     // rolled into this frame
    PadKind padKind = PadKind::Generic;
};

// A stick pushed this far (of 1) is a press of the pad; a resting stick's drift is not.
constexpr float StickPressThreshold = 0.5f;

// Built on first use, so code that runs during static initialisation already finds it constructed.
State& S() {
    static State state;
    return state;
}

// Compares with the stored held flag, so feeding the same state again, as key repeat would, makes
// no second edge. Only a press that names a device updates lastDevice and the any-press flag;
// releases never do.
void Feed(Switch& s, bool held, InputDevice device = InputDevice::None) {
    if (held && !s.held) {
        s.pendingDown = true;
        if (device != InputDevice::None) {
            S().lastDevice = device;
            S().pendingPress = true;
        }
    } else if (!held && s.held) {
        s.pendingUp = true;
    }
    s.held = held;
}

// Overwrites the previous frame's edges, so each edge lasts exactly one frame. The held flag is
// left alone: a key kept down reports down once and held from then on.
void Roll(Switch& s) {
    s.down = s.pendingDown;
    s.up = s.pendingUp;
    s.pendingDown = false;
    s.pendingUp = false;
}

std::size_t KeyIndex(KeyCode key) {
    return static_cast<std::size_t>(key);
}

// One upper bound covers both ends, since a negative value would convert to a huge size_t.
bool ValidKey(KeyCode key) {
    return KeyIndex(key) < static_cast<std::size_t>(KeyCode::Count);
}

bool ValidDirection(PadDirection direction) {
    return static_cast<std::size_t>(direction) < PadDirectionCount;
}

bool ValidButton(int button) {
    return button >= 0 && button < Input::JoystickButtonCount;
}

}  // namespace

// [Section] Reading

bool Input::GetKey(KeyCode key) {
    return ValidKey(key) && S().keys[KeyIndex(key)].held;
}
bool Input::GetKeyDown(KeyCode key) {
    return ValidKey(key) && S().keys[KeyIndex(key)].down;
}
bool Input::GetKeyUp(KeyCode key) {
    return ValidKey(key) && S().keys[KeyIndex(key)].up;
}

bool Input::GetJoystickButton(int button) {
    return ValidButton(button) && S().buttons[button].held;
}
bool Input::GetJoystickButtonDown(int button) {
    return ValidButton(button) && S().buttons[button].down;
}
bool Input::GetJoystickButtonUp(int button) {
    return ValidButton(button) && S().buttons[button].up;
}

bool Input::GetPadDirection(PadDirection direction) {
    return ValidDirection(direction) && S().padDirections[static_cast<std::size_t>(direction)].held;
}
bool Input::GetPadDirectionDown(PadDirection direction) {
    return ValidDirection(direction) && S().padDirections[static_cast<std::size_t>(direction)].down;
}

// Escape counts at any time, but the pad's B and Back buttons only while the pad is on the
// interface, leaving them free for other uses otherwise.
bool Input::GetBackKeyDown() {
    if (S().backKeyUsed) {
        return false;
    }
    return GetKeyDown(KeyCode::Escape) ||
           (S().padOnInterface &&
            (GetJoystickButtonDown(ButtonB) || GetJoystickButtonDown(ButtonBack)));
}

// Hides the press from every later GetBackKeyDown until BeginFrame clears the flag, so one press
// does not act twice. GetKeyDown for Escape still reports it.
void Input::UseBackKey() {
    S().backKeyUsed = true;
}

bool Input::PadOnInterface() {
    return S().padOnInterface;
}

void Input::SetPadOnInterface(bool onInterface) {
    S().padOnInterface = onInterface;
}

float Input::GetAxis(std::string_view name) {
    float fed = 0.0f;
    for (std::size_t i = 0; i < S().axisCount; ++i) {
        if (name == std::string_view(S().axes[i].name.data())) {
            fed = S().axes[i].value;
            break;
        }
    }
    // A non-zero fed value wins over the keys. Other axes have no keyboard fallback, and a name
    // never fed reads as 0.
    if (name != HorizontalAxis || fed != 0.0f) {
        return fed;
    }
    // Digital steering: the arrows or A/D, as a keyboard gives it.
    const bool right = GetKey(KeyCode::RightArrow) || GetKey(KeyCode::D);
    const bool left = GetKey(KeyCode::LeftArrow) || GetKey(KeyCode::A);
    // Opposite keys cancel: right alone gives 1 - 0 = 1, left alone -1, both 0.
    return (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
}

glm::vec3 Input::acceleration() {
    return S().acceleration;
}

int Input::touchCount() {
    return static_cast<int>(S().touchCount);
}

// The index is clamped to the array, not to touchCount(); entries from touchCount() on are not
// current touches, so callers should stay below it.
const Touch& Input::GetTouch(int index) {
    const auto clamped =
        static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(MaxTouches) - 1));
    return S().touches[clamped];
}

std::string_view Input::inputString() {
    return {S().text.data(), S().textLength};
}

bool Input::TextInputWanted() {
    return S().textInputWanted;
}

// [Section] Feeding

void Input::SetKey(KeyCode key, bool held) {
    if (ValidKey(key)) {
        Feed(S().keys[KeyIndex(key)], held, InputDevice::Keyboard);
    }
}

void Input::SetJoystickButton(int button, bool held) {
    if (ValidButton(button)) {
        Feed(S().buttons[button], held, InputDevice::Pad);
    } else {
        Log::Warning("input: game-pad button {} is outside 0..9; ignored", button);
    }
}

void Input::SetPadDirection(PadDirection direction, bool held) {
    if (ValidDirection(direction)) {
        Feed(S().padDirections[static_cast<std::size_t>(direction)], held, InputDevice::Pad);
    }
}

void Input::SetAxis(std::string_view name, float value) {
    const float clamped = std::clamp(value, -1.0f, 1.0f);
    // Only the horizontal axis counts as a press: -0.7 makes the pad the last device, while 0.3 is
    // just stored.
    if (name == HorizontalAxis && std::abs(clamped) >= StickPressThreshold) {
        S().lastDevice = InputDevice::Pad;
        S().pendingPress = true;
    }
    for (std::size_t i = 0; i < S().axisCount; ++i) {
        if (name == std::string_view(S().axes[i].name.data())) {
            S().axes[i].value = clamped;
            return;
        }
    }
    // Reached only for a name not yet in the table, so known axes keep updating even when the
    // table is full.
    if (S().axisCount == MaxAxes || name.empty() || name.size() >= Axis{}.name.size()) {
        Log::Warning("input: axis '{}' refused (empty, too long or too many axes)", name);
        return;
    }
    Axis& axis = S().axes[S().axisCount++];
    std::memcpy(axis.name.data(), name.data(), name.size());
    axis.name[name.size()] = '\0';
    axis.value = clamped;
}

void Input::SetAcceleration(glm::vec3 g) {
    S().acceleration = g;
}

void Input::SetTouches(std::span<const Touch> touches) {
    // Each call replaces the whole set, and touches beyond MaxTouches are dropped.
    S().touchCount = std::min(touches.size(), MaxTouches);
    std::copy_n(touches.begin(), S().touchCount, S().touches.begin());
    for (std::size_t i = 0; i < S().touchCount; ++i) {
        if (S().touches[i].phase == TouchPhase::Began) {
            S().lastDevice = InputDevice::Touch;
            S().pendingPress = true;
        }
    }
}

void Input::SetPadKind(PadKind kind) {
    S().padKind = kind;
}

InputDevice Input::LastDevice() {
    return S().lastDevice;
}

bool Input::AnyPressDown() {
    return S().pressDown;
}

PadKind Input::ConnectedPadKind() {
    return S().padKind;
}

// Appends, so several calls before one roll build up a single text.
void Input::AddInputText(std::string_view utf8) {
    State& s = S();
    const std::size_t room = s.pendingText.size() - s.pendingTextLength;
    std::size_t length = std::min(utf8.size(), room);
    if (length < utf8.size()) {
        // Never keep half a character: back up to the start of the one that did not fit.
        while (length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0U) == 0x80U) {
            --length;
        }
        Log::Warning("input: more than {} bytes typed in one frame; {} dropped", MaxInputTextBytes,
                     utf8.size() - length);
    }
    std::copy_n(utf8.data(), length,
                s.pendingText.begin() + static_cast<std::ptrdiff_t>(s.pendingTextLength));
    s.pendingTextLength += length;
}

void Input::SetTextInputWanted(bool wanted) {
    S().textInputWanted = wanted;
}

// Releases go through Feed, so whatever was held still gets its up edge at the next roll. Touches
// vanish without an ending phase, and text not yet rolled is discarded.
void Input::ReleaseAll() {
    for (auto& key : S().keys) {
        Feed(key, false);
    }
    for (auto& button : S().buttons) {
        Feed(button, false);
    }
    for (auto& direction : S().padDirections) {
        Feed(direction, false);
    }
    for (std::size_t i = 0; i < S().axisCount; ++i) {
        S().axes[i].value = 0.0f;
    }
    S().touchCount = 0;
    S().pendingTextLength = 0;
}

// [Section] Frame

void Input::BeginFrame() {
    for (auto& key : S().keys) {
        Roll(key);
    }
    for (auto& button : S().buttons) {
        Roll(button);
    }
    for (auto& direction : S().padDirections) {
        Roll(direction);
    }
    State& s = S();
    s.backKeyUsed = false;
    s.pressDown = s.pendingPress;
    s.pendingPress = false;
    // Both arrays have the same size, so the pending text always fits.
    std::copy_n(s.pendingText.begin(), s.pendingTextLength, s.text.begin());
    s.textLength = s.pendingTextLength;
    s.pendingTextLength = 0;
}

void Input::InstallPollHook(std::function<void()> poll) {
    Frame::SetPollInputHook([poll = std::move(poll)] {
        if (poll) {
            poll();
        }
        // Rolls even when the poll function is empty, so edges fed by other means still arrive.
        BeginFrame();
    });
}

// Unlike ReleaseAll, this drops held keys without an up edge and also forgets axis names, the last
// device and the pad kind.
void Input::ResetState() {
    S() = State{};
}

LANESPLIT_REGISTER_RESET(Input, &Input::ResetState);

}  // namespace engine
