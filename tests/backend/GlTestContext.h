// A hidden SDL window with a current OpenGL 3.3 core or ES 3.0 context, for the tests that draw
// with the GL renderer and read the pixels back. Opening says why it could not (no display, no
// such context), so a test skips only where there is no display to draw on.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace testsupport {

// Every GL case runs on both profiles, so the one shader source is compiled by both languages'
// compilers.
enum class GlProfile { Core, Es };

inline std::string GlProfileName(GlProfile profile) {
    return profile == GlProfile::Core ? "Core33" : "Es30";
}

class GlTestContext {
public:
    GlTestContext() = default;
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;
    ~GlTestContext() { Close(); }

    // Empty when the context is current; otherwise the reason to skip.
    std::string Open(GlProfile profile, int width, int height) {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            return "no X display (DISPLAY unset): run under Xvfb to test the GL renderer";
        }
        // The display connection and the GL driver keep allocations of their own past
        // SDL_Quit (D-Bus, Mesa); the leak checker is paused while a GL test runs so it
        // reports only what it should. The recorder tests cover the shared logic.
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
        _paused = true;
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            return std::string("SDL cannot open the display: ") + SDL_GetError();
        }
        _sdl = true;
        const bool es = profile == GlProfile::Es;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        _window = SDL_CreateWindow("GlTest", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (_window == nullptr) {
            return std::string("no OpenGL window: ") + SDL_GetError();
        }
        _context = SDL_GL_CreateContext(_window);
        if (_context == nullptr) {
            return std::string("no OpenGL ") + (es ? "ES 3.0" : "3.3 core") +
                   " context: " + SDL_GetError();
        }
        return {};
    }

    [[nodiscard]] bool IsOpen() const {
        return _context != nullptr;
    }

    // The renderer using the context must have shut down first.
    void Close() {
        if (_context != nullptr) {
            SDL_GL_DeleteContext(_context);
            _context = nullptr;
        }
        if (_window != nullptr) {
            SDL_DestroyWindow(_window);
            _window = nullptr;
        }
        if (_sdl) {
            SDL_Quit();
            _sdl = false;
        }
        if (_paused) {
#if defined(__SANITIZE_ADDRESS__)
            __lsan_enable();
#endif
            _paused = false;
        }
    }

private:
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    bool _sdl = false;
    bool _paused = false;
};

}  // namespace testsupport
