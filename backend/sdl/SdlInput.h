// The player's devices through SDL: keyboard, typed text, game pads (SDL's game-controller
// API, so any pad SDL knows a mapping for works the same), the mouse as a touch and the
// accelerometer, fed into engine::Input once per frame. A pad's d-pad and left stick are also
// the interface's focus directions; its right stick and triggers, and the mouse wheel, feed the
// axes "Orbit X", "Orbit Y", "Zoom" and "Mouse ScrollWheel" (the garage's camera turns by them).
// On a desktop without an accelerometer, Q and E tilt a virtual one so the tilt controls
// can be played.
#pragma once

#include <SDL.h>

#include <array>

#include <glm/glm.hpp>

namespace backend {

class SdlInput {
public:
    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Opens the pads and the accelerometer already attached (later ones join by their events).
    // Needs SDL's game-controller and sensor subsystems initialised.
    void Open();
    void Close();

    // One SDL event: keys, typed text, pad buttons, the mouse and device arrivals and departures.
    void HandleEvent(const SDL_Event& event);
    // After the frame's events: the stick, the tilt and the touch into engine::Input; starts or
    // stops SDL's text input as engine::Input::TextInputWanted() asks.
    // `frameSeconds` is the real time since the previous poll (for the desktop tilt ramp).
    // SDL gives the mouse in window points; `pixelsPerPoint` (drawable pixels over window
    // points, 2 on a high-density screen) turns it into the drawable's pixels, which the
    // interface lays out in.
    void Update(float frameSeconds, int windowHeightPoints, float pixelsPerPoint = 1.0f);
    // Focus lost: nothing stays held.
    void ReleaseAll();
    // The drawable's size in pixels: touch-screen fingers come in 0..1 of the window and are
    // placed on it (the window sets this every frame; 1280 x 720 until then).
    void SetDrawableSize(int widthPx, int heightPx);

    [[nodiscard]] bool HasSensor() const { return _sensor != nullptr; }
    // The desktop tilt in g along the device's x axis (for tests and the overlay).
    [[nodiscard]] float DesktopTilt() const { return _desktopTiltG; }

    // 0.5 g: a full Q or E tilt; beyond what the tilt steering needs to reach full lock.
    static constexpr float DesktopTiltMaxG = 0.5f;
    // 1.5 g per second: half a second from level to a full tilt.
    static constexpr float DesktopTiltRateGPerSecond = 1.5f;
    // Stick values inside this dead zone read as centred (SDL axes are -32768..32767).
    static constexpr float StickDeadZone = 0.15f;
    // A stick moves the focus once it is pushed past half way, and lets go of that direction
    // below 0.3 (the gap keeps a stick held near the line from moving it again and again).
    static constexpr float StickPushThreshold = 0.5f;
    static constexpr float StickReleaseThreshold = 0.3f;

private:
    void OpenController(int deviceIndex);
    void CloseController(SDL_JoystickID instanceId);
    void OpenSensor();
    // The focus directions: d-pad presses of every pad and the pushed stick.
    void FeedPadDirections();

    static constexpr int MaxControllers = 4;
    std::array<SDL_GameController*, MaxControllers> _controllers{};
    SDL_Sensor* _sensor = nullptr;
    // Per focus direction (engine::PadDirection): d-pads holding it down, and whether the stick
    // is pushed that way.
    std::array<int, 4> _dpadDown{};
    std::array<bool, 4> _stickPushed{};
    float _desktopTiltG = 0.0f;
    bool _mouseDown = false;
    bool _mouseWasDown = false;
    glm::vec2 _mousePosition{0.0f};
    glm::vec2 _lastMousePosition{0.0f};
    bool _touchEnded = false;
    float _wheelNotches = 0.0f;  // since the last Update; away from the player is positive

    // Touch-screen fingers, as engine fingers 1..9 (0 is the mouse).
    struct Finger {
        SDL_FingerID id = 0;
        bool inUse = false;
        bool began = false;        // went down since the last Update
        bool ended = false;        // lifted since the last Update
        glm::vec2 position{0.0f};  // 0..1 of the window, y down
        glm::vec2 lastPx{0.0f};
    };
    static constexpr int MaxFingers = 9;
    std::array<Finger, MaxFingers> _fingers{};
    glm::vec2 _drawablePx{1280.0f, 720.0f};
    Finger* FingerFor(SDL_FingerID id, bool claim);
};

}  // namespace backend
