// SDL events into the game's input: keys by scancode (so WASD sits under the left hand on
// every layout), pad buttons by the game's numbers, the left stick as "Horizontal", the left
// mouse button as one finger, the accelerometer (or the desktop Q/E tilt) as acceleration.
#include "backend/sdl/SdlInput.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace backend {
namespace {

using engine::Input;
using engine::KeyCode;

// SDL's controller type as the game's neutral pad family (whose glyphs the hints draw).
engine::PadKind PadKindOf(SDL_GameControllerType type) {
    switch (type) {
        case SDL_CONTROLLER_TYPE_XBOX360:
        case SDL_CONTROLLER_TYPE_XBOXONE:
            return engine::PadKind::Xbox;
        case SDL_CONTROLLER_TYPE_PS3:
        case SDL_CONTROLLER_TYPE_PS4:
        case SDL_CONTROLLER_TYPE_PS5:
            return engine::PadKind::PlayStation;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
            return engine::PadKind::Nintendo;
        default:
            return engine::PadKind::Generic;
    }
}

std::optional<KeyCode> KeyOf(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_W:
            return KeyCode::W;
        case SDL_SCANCODE_A:
            return KeyCode::A;
        case SDL_SCANCODE_S:
            return KeyCode::S;
        case SDL_SCANCODE_D:
            return KeyCode::D;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_C:
            return KeyCode::C;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_AC_BACK:
            return KeyCode::Escape;  // Android's back key
        case SDL_SCANCODE_Q:
            return KeyCode::Q;
        case SDL_SCANCODE_E:
            return KeyCode::E;
        case SDL_SCANCODE_F11:
            return KeyCode::F11;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_DELETE:
            return KeyCode::Delete;
        case SDL_SCANCODE_HOME:
            return KeyCode::Home;
        case SDL_SCANCODE_END:
            return KeyCode::End;
        default:
            return std::nullopt;
    }
}

// The game's pad numbers: 0 A, 1 B, 2 X, 3 Y, 8 back, 9 start; other buttons are not read.
int ButtonOf(std::uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return Input::ButtonA;
        case SDL_CONTROLLER_BUTTON_B:
            return Input::ButtonB;
        case SDL_CONTROLLER_BUTTON_X:
            return Input::ButtonX;
        case SDL_CONTROLLER_BUTTON_Y:
            return Input::ButtonY;
        case SDL_CONTROLLER_BUTTON_BACK:
            return Input::ButtonBack;
        case SDL_CONTROLLER_BUTTON_START:
            return Input::ButtonStart;
        default:
            return -1;
    }
}

static_assert(static_cast<int>(engine::PadDirection::Count) == 4, "one slot per focus direction");

// The focus direction of a d-pad button, or -1.
int DirectionOf(std::uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return static_cast<int>(engine::PadDirection::Up);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return static_cast<int>(engine::PadDirection::Down);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return static_cast<int>(engine::PadDirection::Left);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return static_cast<int>(engine::PadDirection::Right);
        default:
            return -1;
    }
}

float Approach(float value, float target, float step) {
    if (value < target)
        return std::min(value + step, target);
    return std::max(value - step, target);
}

}  // namespace

SdlInput::~SdlInput() {
    Close();
}

void SdlInput::Open() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i))
            OpenController(i);
    }
    OpenSensor();
}

void SdlInput::Close() {
    for (SDL_GameController*& pad : _controllers) {
        if (pad != nullptr)
            SDL_GameControllerClose(pad);
        pad = nullptr;
    }
    if (_sensor != nullptr)
        SDL_SensorClose(_sensor);
    _sensor = nullptr;
}

void SdlInput::OpenController(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* pad : _controllers) {
        if (pad != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) {
            return;  // already open (the start-up scan and its arrival event)
        }
    }
    for (SDL_GameController*& pad : _controllers) {
        if (pad == nullptr) {
            pad = SDL_GameControllerOpen(deviceIndex);
            if (pad == nullptr) {
                engine::Log::Warning("input: game pad {} did not open: {}", deviceIndex,
                                     SDL_GetError());
            } else {
                engine::Log::Info("input: game pad '{}' connected", SDL_GameControllerName(pad));
                Input::SetPadKind(PadKindOf(SDL_GameControllerGetType(pad)));
            }
            return;
        }
    }
    engine::Log::Warning("input: more than {} game pads; the extra one is ignored", MaxControllers);
}

void SdlInput::CloseController(SDL_JoystickID instanceId) {
    const auto closed = [this] {
        // The hints follow the pad still in hand, if any.
        engine::PadKind kind = engine::PadKind::Generic;
        for (SDL_GameController* pad : _controllers) {
            if (pad != nullptr) {
                kind = PadKindOf(SDL_GameControllerGetType(pad));
            }
        }
        Input::SetPadKind(kind);
    };
    for (SDL_GameController*& pad : _controllers) {
        if (pad != nullptr &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == instanceId) {
            SDL_GameControllerClose(pad);
            pad = nullptr;
            // A pad pulled out mid-press must not leave the bike braking (or the focus moving).
            for (int b = 0; b < Input::JoystickButtonCount; ++b)
                Input::SetJoystickButton(b, false);
            Input::SetAxis("Horizontal", 0.0f);
            Input::SetAxis("Orbit X", 0.0f);
            Input::SetAxis("Orbit Y", 0.0f);
            Input::SetAxis("Zoom", 0.0f);
            _dpadDown = {};
            _stickPushed = {};
            FeedPadDirections();
            closed();
        }
    }
}

void SdlInput::OpenSensor() {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            _sensor = SDL_SensorOpen(i);
            if (_sensor != nullptr) {
                engine::Log::Info("input: accelerometer '{}' in use", SDL_SensorGetName(_sensor));
                return;
            }
        }
    }
    engine::Log::Debug("input: no accelerometer; Q and E tilt instead");
}

void SdlInput::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat == 0) {
                if (auto key = KeyOf(event.key.keysym.scancode)) {
                    Input::SetKey(*key, event.type == SDL_KEYDOWN);
                }
            }
            // An erasure goes in the typed text where it came, so letters typed before and
            // after it in one slow frame keep their order (the key's own repeats included).
            if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_BACKSPACE &&
                SDL_IsTextInputActive() == SDL_TRUE) {
                const char erase[] = {Input::TypedBackspace, '\0'};
                Input::AddInputText(erase);
            }
            break;
        case SDL_TEXTINPUT:
            // Typed characters after the keyboard layout and any input method; only delivered
            // while a text field asks for them (see Update).
            Input::AddInputText(event.text.text);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const int button = ButtonOf(event.cbutton.button); button >= 0) {
                Input::SetJoystickButton(button, event.type == SDL_CONTROLLERBUTTONDOWN);
            }
            // At once, not at the next Update: a press shorter than a frame still moves.
            if (const int direction = DirectionOf(event.cbutton.button); direction >= 0) {
                int& down = _dpadDown[static_cast<std::size_t>(direction)];
                down = std::max(0, down + (event.type == SDL_CONTROLLERBUTTONDOWN ? 1 : -1));
                FeedPadDirections();
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            OpenController(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(event.cdevice.which);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                _mouseDown = true;
                _mousePosition = {static_cast<float>(event.button.x),
                                  static_cast<float>(event.button.y)};
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                _mouseDown = false;
                _touchEnded = true;
                _mousePosition = {static_cast<float>(event.button.x),
                                  static_cast<float>(event.button.y)};
            }
            break;
        case SDL_FINGERDOWN:
            if (Finger* finger = FingerFor(event.tfinger.fingerId, true)) {
                finger->began = true;
                finger->ended = false;
                finger->position = {event.tfinger.x, event.tfinger.y};
            }
            break;
        case SDL_FINGERMOTION:
            if (Finger* finger = FingerFor(event.tfinger.fingerId, false)) {
                finger->position = {event.tfinger.x, event.tfinger.y};
            }
            break;
        case SDL_FINGERUP:
            if (Finger* finger = FingerFor(event.tfinger.fingerId, false)) {
                finger->ended = true;
                finger->position = {event.tfinger.x, event.tfinger.y};
            }
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which != SDL_TOUCH_MOUSEID) {
                const float notches = static_cast<float>(event.wheel.y);
                _wheelNotches +=
                    event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches;
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                _mousePosition = {static_cast<float>(event.motion.x),
                                  static_cast<float>(event.motion.y)};
            }
            break;
        default:
            break;
    }
}

void SdlInput::Update(float frameSeconds, int windowHeightPoints, float pixelsPerPoint) {
    // Text input (and the on-screen keyboard of a phone) only while a text field is edited:
    // desktop SDL starts with it on, which would open input-method windows during rides.
    const bool textWanted = Input::TextInputWanted();
    if (textWanted != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (textWanted) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }

    // The left stick of the first pad that is off centre; the d-pad when no stick is.
    float horizontal = 0.0f;
    for (SDL_GameController* pad : _controllers) {
        if (pad == nullptr)
            continue;
        const float stick =
            static_cast<float>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX)) /
            32767.0f;
        if (std::fabs(stick) > StickDeadZone) {
            horizontal = std::clamp(stick, -1.0f, 1.0f);
            break;
        }
        const int padLeft = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        const int padRight = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        if (padLeft != padRight) {
            horizontal = padRight != 0 ? 1.0f : -1.0f;
            break;
        }
    }
    Input::SetAxis("Horizontal", horizontal);

    // The right stick of the first pad that is off centre (y up), the triggers as one axis
    // (right toward +1), and the wheel's notches of this frame alone.
    glm::vec2 orbit(0.0f);
    float zoom = 0.0f;
    for (SDL_GameController* pad : _controllers) {
        if (pad == nullptr)
            continue;
        const glm::vec2 value(
            static_cast<float>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX)) /
                32767.0f,
            -static_cast<float>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY)) /
                32767.0f);
        const float triggers =
            (static_cast<float>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) -
             static_cast<float>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT))) /
            32767.0f;
        if (glm::length(value) > StickDeadZone || std::fabs(triggers) > StickDeadZone) {
            orbit = glm::length(value) > StickDeadZone ? glm::clamp(value, -1.0f, 1.0f) : orbit;
            zoom = std::fabs(triggers) > StickDeadZone ? std::clamp(triggers, -1.0f, 1.0f) : 0.0f;
            break;
        }
    }
    Input::SetAxis("Orbit X", orbit.x);
    Input::SetAxis("Orbit Y", orbit.y);
    Input::SetAxis("Zoom", zoom);
    Input::SetAxis("Mouse ScrollWheel", _wheelNotches);
    _wheelNotches = 0.0f;

    // The first pad's stick that is off centre moves the focus (y grows downwards in SDL).
    glm::vec2 stick(0.0f);
    for (SDL_GameController* pad : _controllers) {
        if (pad == nullptr)
            continue;
        const glm::vec2 value(
            static_cast<float>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX)) /
                32767.0f,
            -static_cast<float>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY)) /
                32767.0f);
        if (glm::length(value) > StickDeadZone) {
            stick = glm::clamp(value, -1.0f, 1.0f);
            break;
        }
    }
    const float along[4] = {stick.y, -stick.y, -stick.x, stick.x};  // up, down, left, right
    for (std::size_t d = 0; d < _stickPushed.size(); ++d) {
        _stickPushed[d] = along[d] > (_stickPushed[d] ? StickReleaseThreshold : StickPushThreshold);
    }
    FeedPadDirections();

    if (_sensor != nullptr) {
        // SDL gives m/s² with the device upright; the game reads g.
        float data[3] = {0.0f, 0.0f, 0.0f};
        if (SDL_SensorGetData(_sensor, data, 3) == 0) {
            Input::SetAcceleration(glm::vec3(data[0], data[1], data[2]) / SDL_STANDARD_GRAVITY);
        }
    } else {
        const bool left = Input::GetKey(KeyCode::Q);
        const bool right = Input::GetKey(KeyCode::E);
        const float target = left == right ? 0.0f : (right ? DesktopTiltMaxG : -DesktopTiltMaxG);
        _desktopTiltG = Approach(_desktopTiltG, target,
                                 DesktopTiltRateGPerSecond * std::max(frameSeconds, 0.0f));
        // Lying flat, face up: -1 g on z, the tilt along x.
        Input::SetAcceleration({_desktopTiltG, 0.0f, -1.0f});
    }

    // The mouse as finger 0, in drawable pixels from the bottom left.
    const glm::vec2 position =
        glm::vec2(_mousePosition.x, static_cast<float>(windowHeightPoints) - _mousePosition.y) *
        pixelsPerPoint;
    std::array<engine::Touch, 1 + MaxFingers> touches{};
    std::size_t count = 0;
    if (_mouseDown || _touchEnded) {
        engine::Touch& touch = touches[count++];
        touch.fingerId = 0;
        touch.position = position;
        touch.deltaPosition = _mouseWasDown ? position - _lastMousePosition : glm::vec2(0.0f);
        // A click shorter than a frame still begins on one frame and ends on the next.
        const bool clickWithinFrame = !_mouseWasDown && !_mouseDown;
        if (!_mouseWasDown) {
            touch.phase = engine::TouchPhase::Began;
        } else if (!_mouseDown) {
            touch.phase = engine::TouchPhase::Ended;
        } else {
            touch.phase = touch.deltaPosition == glm::vec2(0.0f) ? engine::TouchPhase::Stationary
                                                                 : engine::TouchPhase::Moved;
        }
        _mouseWasDown = _mouseDown || clickWithinFrame;
        _touchEnded = clickWithinFrame;
    } else {
        _mouseWasDown = false;
    }
    for (int f = 0; f < MaxFingers; ++f) {
        Finger& finger = _fingers[static_cast<std::size_t>(f)];
        if (!finger.inUse) {
            continue;
        }
        engine::Touch& touch = touches[count++];
        touch.fingerId = f + 1;
        touch.position = {finger.position.x * _drawablePx.x,
                          (1.0f - finger.position.y) * _drawablePx.y};
        touch.deltaPosition = finger.began ? glm::vec2(0.0f) : touch.position - finger.lastPx;
        if (finger.ended) {
            // Down and up within one frame reads as a tap: the interface presses and releases.
            touch.phase = engine::TouchPhase::Ended;
            finger = Finger{};
            continue;
        }
        if (finger.began) {
            touch.phase = engine::TouchPhase::Began;
        } else {
            touch.phase = touch.deltaPosition == glm::vec2(0.0f) ? engine::TouchPhase::Stationary
                                                                 : engine::TouchPhase::Moved;
        }
        finger.began = false;
        finger.lastPx = touch.position;
    }
    Input::SetTouches({touches.data(), count});
    _lastMousePosition = position;
}

void SdlInput::FeedPadDirections() {
    for (std::size_t d = 0; d < _dpadDown.size(); ++d) {
        Input::SetPadDirection(static_cast<engine::PadDirection>(d),
                               _dpadDown[d] > 0 || _stickPushed[d]);
    }
}

SdlInput::Finger* SdlInput::FingerFor(SDL_FingerID id, bool claim) {
    for (Finger& finger : _fingers) {
        if (finger.inUse && finger.id == id) {
            return &finger;
        }
    }
    if (!claim) {
        return nullptr;
    }
    for (Finger& finger : _fingers) {
        if (!finger.inUse) {
            finger = Finger{};
            finger.id = id;
            finger.inUse = true;
            return &finger;
        }
    }
    return nullptr;  // more fingers than the game follows: this one is ignored
}

void SdlInput::SetDrawableSize(int widthPx, int heightPx) {
    _drawablePx = {static_cast<float>(std::max(1, widthPx)),
                   static_cast<float>(std::max(1, heightPx))};
}

void SdlInput::ReleaseAll() {
    Input::ReleaseAll();
    _dpadDown = {};
    _stickPushed = {};
    _fingers = {};
    _mouseDown = false;
    _mouseWasDown = false;
    _touchEnded = false;
    _wheelNotches = 0.0f;
    _desktopTiltG = 0.0f;
}

}  // namespace backend
