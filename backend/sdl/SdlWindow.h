// The game's window: SDL2 with an OpenGL 3.3 core context (functions through libepoxy),
// vsync and a frame limiter as the launch settings ask, fullscreen on F11 or Alt+Enter.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "engine/core/Result.h"

namespace engine {
class Settings;
}

namespace backend {

class SdlInput;

struct WindowConfig {
    int width = 1280;  // pixels at start-up
    int height = 720;
    bool vsync = true;
    int fpsLimit = 60;  // frames per second at most; 0 for no limit
    bool fullscreen = false;
    std::string title = "Lanesplit";

    // The [window] table of the settings; out-of-range values fall back to the defaults
    // with one warning each.
    static WindowConfig FromSettings(const engine::Settings& settings);
};

class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Creates the window and makes its GL context current; fails with one line when there
    // is no display or no GL 3.3 core.
    engine::Result<void> Open(const WindowConfig& config);
    void Close();

    // Handles every waiting event: the window's own (close, resize, F11, Alt+Enter, focus)
    // here, the player's devices through `input`. Call once per frame. Losing the focus, being
    // minimised or hidden is the application's pause (engine::Application); having all three
    // back, its resume.
    void PumpEvents(SdlInput& input);
    // Shows the drawn frame, then waits out the rest of the frame limiter's period.
    void Present();
    // Real seconds since the previous call (the first call: since Open).
    float MeasureFrameSeconds();

    void ToggleFullscreen();
    // Leaves the screen for the taskbar (the platform's "send to background"); the game goes on.
    void Minimize();

    [[nodiscard]] bool CloseRequested() const { return _closeRequested; }
    void RequestClose() { _closeRequested = true; }
    [[nodiscard]] bool IsOpen() const { return _window != nullptr; }
    [[nodiscard]] bool IsFullscreen() const { return _fullscreen; }
    // Without the focus, minimised or hidden: the application is paused.
    [[nodiscard]] bool InBackground() const { return _inBackground; }
    // The size of the GL drawable in pixels (the window size on a normal screen).
    [[nodiscard]] int DrawableWidth() const { return _drawableWidth; }
    [[nodiscard]] int DrawableHeight() const { return _drawableHeight; }
    // The window in window coordinates (what mouse events use).
    [[nodiscard]] int WindowHeight() const;
    // Whether the swap waits for the display (vsync was asked for and the driver took it).
    [[nodiscard]] bool VsyncActive() const { return _vsyncActive; }

private:
    void RefreshDrawableSize();
    void FollowPresence(Uint8 windowEvent, SdlInput& input);
    void SettlePresence();

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    bool _ownsVideo = false;
    bool _closeRequested = false;
    bool _fullscreen = false;
    bool _vsyncActive = false;
    // What the window manager last said; a new window starts in front.
    bool _focused = true;
    bool _minimized = false;
    bool _hidden = false;
    bool _inBackground = false;
    int _drawableWidth = 0;
    int _drawableHeight = 0;
    std::uint64_t _limiterPeriodTicks = 0;  // 0: no limit
    std::uint64_t _nextPresentTicks = 0;
    std::uint64_t _lastFrameTicks = 0;
};

}  // namespace backend
