// The SDL window and its GL context, the per-frame event pump and the frame limiter.
#include "backend/sdl/SdlWindow.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string_view>

#include "backend/sdl/SdlInput.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/services/Settings.h"

namespace backend {
namespace {

// Window sizes outside these bounds are typing mistakes, not screens.
constexpr int MinimumSizePx = 160;
constexpr int MaximumSizePx = 16384;
// Frame limits above 1000 fps cannot be timed by SDL_Delay's millisecond sleep.
constexpr int MaximumFpsLimit = 1000;

// The range test runs on the 64-bit value, so the narrowing cast at the end cannot overflow. Both
// bounds are accepted: 160 and 16384 pass, while 159 logs a warning and gives the fallback. The
// fallback itself is not checked, so callers must pass a usable size.
int SizeSetting(const engine::Settings& settings, const char* key, int fallback) {
    const std::int64_t value = settings.GetInt(key, fallback);
    if (value < MinimumSizePx || value > MaximumSizePx) {
        engine::Log::Warning("window: {} = {} is outside {}..{}; using {}", key, value,
                             MinimumSizePx, MaximumSizePx, fallback);
        return fallback;
    }
    return static_cast<int>(value);
}

// The video driver SDL was told to use, empty when it chooses.
std::string_view AskedDriver() {
    // The returned view borrows the environment's own storage, so compare it at once rather than
    // keeping it.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked != nullptr ? std::string_view(asked) : std::string_view();
}

// A Linux desktop shows windows through X11 or Wayland. With neither named, SDL would fall
// back to drawing off screen, a ride no one sees, so say there is no display instead.
engine::Result<void> DisplayNamed() {
#if defined(__linux__) && !defined(__ANDROID__)
    // Either display variable is enough, and so is a driver named outright, since that one may
    // need no display. On other platforms this test is compiled out and the function succeeds.
    if (SDL_getenv("DISPLAY") == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr &&
        AskedDriver().empty()) {
        return engine::Fail(
            "no display could be opened: neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
#endif
    return {};
}

// The off-screen and dummy drivers draw nowhere: only when asked for by name (for example
// SDL_VIDEODRIVER=offscreen to take screenshots without an X server).
engine::Result<void> SeenDriver() {
    // SDL has a current driver only once its video subsystem is up, so this check has to follow
    // the initialisation in Open.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver != nullptr ? driver : "";
    // Asking for "offscreen" and getting it passes; asking for "x11" or nothing and ending up on
    // "dummy" fails.
    if ((name == "offscreen" || name == "dummy") && AskedDriver() != name) {
        return engine::Fail("no display could be opened (SDL fell back to its " +
                            std::string(name) + " driver)");
    }
    return {};
}

}  // namespace

// Each setting is read with the struct's default as its fallback, so a missing key leaves that
// field as it was.
WindowConfig WindowConfig::FromSettings(const engine::Settings& settings) {
    WindowConfig config;
    config.width = SizeSetting(settings, "window.width", config.width);
    config.height = SizeSetting(settings, "window.height", config.height);
    config.vsync = settings.GetBool("window.vsync", config.vsync);
    config.fullscreen = settings.GetBool("window.fullscreen", config.fullscreen);
    // Zero is in range and means no limit. A value of 1001 would warn and keep the default of 60.
    const std::int64_t fps = settings.GetInt("window.fps_limit", config.fpsLimit);
    if (fps < 0 || fps > MaximumFpsLimit) {
        engine::Log::Warning("window: window.fps_limit = {} is outside 0..{}; using {}", fps,
                             MaximumFpsLimit, config.fpsLimit);
    } else {
        config.fpsLimit = static_cast<int>(fps);
    }
    return config;
}

SdlWindow::~SdlWindow() {
    Close();
}

// The steps depend on each other: video subsystem, driver check, GL attributes, window, context,
// then whatever needs a current context. A failure after the initialisation goes through Close,
// which copes with a half-built state.
engine::Result<void> SdlWindow::Open(const WindowConfig& config) {
    if (auto display = DisplayNamed(); !display) {
        return display;
    }
    // If video is already running, something else started it; _ownsVideo then stays false and
    // Close leaves SDL running.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
            return engine::Fail(std::string("no display could be opened: ") + SDL_GetError());
        }
        _ownsVideo = true;
    }
    if (auto driver = SeenDriver(); !driver) {
        Close();
        return driver;
    }
    // These attributes must be set before the window is created, because SDL picks the window's
    // pixel format and the later context from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    // With high-DPI allowed, the drawable can have more pixels than the window has points, which
    // is why its size is queried separately.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    _window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               config.width, config.height, flags);
    if (_window == nullptr) {
        // The error text is copied before Close, whose own SDL calls may replace it.
        const std::string error = std::string("the window could not be created: ") + SDL_GetError();
        Close();
        return engine::Fail(error);
    }
    _context = SDL_GL_CreateContext(_window);
    if (_context == nullptr) {
        const std::string error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        Close();
        return engine::Fail(error);
    }
    SDL_GL_MakeCurrent(_window, _context);
    _fullscreen = config.fullscreen;
    // The swap interval is requested only if vsync is wanted, and counts as active only when SDL
    // reports success with 0.
    _vsyncActive = config.vsync && SDL_GL_SetSwapInterval(1) == 0;
    // Set explicitly, since a driver may have vsync on by default.
    if (!config.vsync)
        SDL_GL_SetSwapInterval(0);
    if (config.vsync && !_vsyncActive) {
        engine::Log::Info("window: the driver refused vsync; the frame limiter paces alone");
    }
    // Whole counter ticks per frame: a counter running at 1,000,000,000 per second with a limit of
    // 60 gives 16,666,666.
    _limiterPeriodTicks = config.fpsLimit > 0
                              ? SDL_GetPerformanceFrequency() / static_cast<Uint64>(config.fpsLimit)
                              : 0;
    _nextPresentTicks = SDL_GetPerformanceCounter() + _limiterPeriodTicks;
    _lastFrameTicks = SDL_GetPerformanceCounter();
    _closeRequested = false;
    RefreshDrawableSize();
    engine::Log::Info("window: {}x{} pixels, GL '{}' from '{}', vsync {}, limit {} fps",
                      _drawableWidth, _drawableHeight,
                      reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                      _vsyncActive ? "on" : "off", config.fpsLimit);
    return {};
}

// Can be called repeatedly and on a partly opened window, as each handle is tested and then
// cleared. The context goes before the window it was made for, and SDL itself last.
void SdlWindow::Close() {
    if (_context != nullptr)
        SDL_GL_DeleteContext(_context);
    _context = nullptr;
    if (_window != nullptr)
        SDL_DestroyWindow(_window);
    _window = nullptr;
    if (_ownsVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
        SDL_Quit();
    }
    _ownsVideo = false;
}

// Gives 0 while no window is open.
int SdlWindow::WindowHeight() const {
    int width = 0, height = 0;
    if (_window != nullptr)
        SDL_GetWindowSize(_window, &width, &height);
    return height;
}

void SdlWindow::RefreshDrawableSize() {
    SDL_GL_GetDrawableSize(_window, &_drawableWidth, &_drawableHeight);
}

void SdlWindow::Minimize() {
    if (_window != nullptr) {
        SDL_MinimizeWindow(_window);
    }
}

void SdlWindow::ToggleFullscreen() {
    const bool wanted = !_fullscreen;
    // The flag and drawable size change only after SDL accepts the switch, so a refusal leaves
    // _fullscreen matching the screen.
    if (SDL_SetWindowFullscreen(_window, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        engine::Log::Warning("window: fullscreen could not be {}: {}", wanted ? "entered" : "left",
                             SDL_GetError());
        return;
    }
    _fullscreen = wanted;
    RefreshDrawableSize();
}

void SdlWindow::PumpEvents(SdlInput& input) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                _closeRequested = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    _closeRequested = true;
                } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // SDL sends this event for resizes made by the program as well as by the user,
                    // so the stored size follows both.
                    RefreshDrawableSize();
                } else {
                    FollowPresence(event.window.event, input);
                }
                break;
            case SDL_KEYDOWN:
                // Repeats are ignored, otherwise holding the key would flip the mode back and
                // forth. KMOD_ALT matches either Alt key.
                if (event.key.repeat == 0 && (event.key.keysym.scancode == SDL_SCANCODE_F11 ||
                                              (event.key.keysym.scancode == SDL_SCANCODE_RETURN &&
                                               (event.key.keysym.mod & KMOD_ALT) != 0))) {
                    ToggleFullscreen();
                }
                break;
            default:
                break;
        }
        // Every event is passed on, including those the window has just acted on, so input also
        // sees F11 and Alt+Enter.
        input.HandleEvent(event);
    }
    SettlePresence();
}

void SdlWindow::FollowPresence(Uint8 windowEvent, SdlInput& input) {
    switch (windowEvent) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Key releases go to another window once the focus is gone, so held keys would
            // otherwise stay down.
            input.ReleaseAll();
            _focused = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            _focused = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            _minimized = true;
            break;
        // A minimised window can come back at normal size or maximised, so either event ends the
        // minimised state.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            _minimized = false;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            _hidden = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            _hidden = false;
            break;
        default:
            break;
    }
}

void SdlWindow::SettlePresence() {
    // The player cannot play a window without the focus, nor see a minimised or hidden one:
    // the game is in the background until all three are back. Settled once per pump, so a
    // blink within one frame (a fullscreen switch remapping the window) is no absence.
    const bool away = !_focused || _minimized || _hidden;
    // Only a change gets past here: losing the focus and being minimised in a later pump gives one
    // Pause, not two.
    if (away == _inBackground) {
        return;
    }
    // Stored before the call, so InBackground() already gives the new answer while Pause or Resume
    // runs.
    _inBackground = away;
    if (away) {
        engine::Application::Pause();
    } else {
        engine::Application::Resume();
    }
}

// The wait comes before the swap, so the limiter spaces out the moments at which frames are shown.
// With no limit set, only the swap itself can block.
void SdlWindow::Present() {
    if (_limiterPeriodTicks > 0) {
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        Uint64 now = SDL_GetPerformanceCounter();
        if (now < _nextPresentTicks) {
            // Sleep to within a millisecond of the mark, then spin: SDL_Delay overshoots.
            const Uint64 waitMs = (_nextPresentTicks - now) * 1000 / frequency;
            // With 10.4 ms left, waitMs is 10, so this sleeps 9 ms and the loop below spins for
            // the rest. The test also keeps the unsigned subtraction from wrapping at 0.
            if (waitMs > 1)
                SDL_Delay(static_cast<Uint32>(waitMs - 1));
            while ((now = SDL_GetPerformanceCounter()) < _nextPresentTicks) {
            }
        }
        // A frame that overran starts the next period from now instead of rushing to catch up.
        _nextPresentTicks = std::max(_nextPresentTicks + _limiterPeriodTicks, now);
    }
    SDL_GL_SwapWindow(_window);
}

// Each call restarts the measurement, so a second call in the same frame would return almost
// nothing and shorten the next reading. The result is not capped: a long stall comes back at full
// length.
float SdlWindow::MeasureFrameSeconds() {
    const Uint64 now = SDL_GetPerformanceCounter();
    // The tick difference is taken in integers and divided as double, so a large counter value
    // costs no precision.
    const double seconds = static_cast<double>(now - _lastFrameTicks) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
    _lastFrameTicks = now;
    return static_cast<float>(seconds);
}

}  // namespace backend
