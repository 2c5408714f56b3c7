// The real SDL window under the X server: its focus, minimise and hide events, pushed through
// SDL's queue and pumped by the window as every frame does (one pump per case), are the
// application's pause and resume.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "backend/sdl/SdlInput.h"
#include "backend/sdl/SdlWindow.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using engine::Application;

struct EventCase {
    const char* what;
    std::vector<SDL_WindowEventID> events;
    std::vector<bool> heard;  // the values applicationPaused was raised with
    bool pausedAfter;
};

class SdlWindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            GTEST_SKIP() << "no X display (DISPLAY unset): run under Xvfb to test the window";
        }
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();  // the display connection and GL driver keep allocations past SDL_Quit
#endif
        _leakCheckPaused = true;
        backend::WindowConfig config;
        config.width = 320;
        config.height = 180;
        if (const auto opened = _window.Open(config); !opened) {
            GTEST_SKIP() << "no window: " << opened.Error();
        }
        _input.Open();
        // Whatever the X server said on opening is not this test's: start in front.
        Pump();
        for (const SDL_WindowEventID id :
             {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
            Push(id);
        }
        Pump();
        ASSERT_FALSE(Application::IsPaused());
    }
    void TearDown() override {
        _input.Close();
        _window.Close();
#if defined(__SANITIZE_ADDRESS__)
        // Only if SetUp paused it: a run without a display skips before that.
        if (_leakCheckPaused) {
            __lsan_enable();
        }
#endif
    }

    void Push(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void Pump() {
        _window.PumpEvents(_input);
    }

    backend::SdlWindow _window;
    bool _leakCheckPaused = false;
    backend::SdlInput _input;
};

TEST_F(SdlWindowEvents, FocusLostMinimisedAndHiddenAreTheApplicationsPauseAndResume) {
    const std::vector<EventCase> cases = {
        {"focus lost", {SDL_WINDOWEVENT_FOCUS_LOST}, {true}, true},
        {"... and back", {SDL_WINDOWEVENT_FOCUS_GAINED}, {false}, false},
        // What a minimise sends: one pause; restored and shown without the focus stays away.
        {"minimised and restored",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN,
          SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED},
         {true},
         true},
        {"... until the focus comes back", {SDL_WINDOWEVENT_FOCUS_GAINED}, {false}, false},
        {"minimised with the focus kept", {SDL_WINDOWEVENT_MINIMIZED}, {true}, true},
        {"... and restored", {SDL_WINDOWEVENT_RESTORED}, {false}, false},
        // Within one frame (a fullscreen switch remaps the window): no absence.
        {"hidden and shown at once", {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}, {}, false},
        {"hidden", {SDL_WINDOWEVENT_HIDDEN}, {true}, true},
        {"... and shown", {SDL_WINDOWEVENT_SHOWN}, {false}, false},
        {"focus gained while in front", {SDL_WINDOWEVENT_FOCUS_GAINED}, {}, false},
    };
    for (const EventCase& c : cases) {
        std::vector<bool> heard;
        auto token =
            Application::applicationPaused.Add([&](bool paused) { heard.push_back(paused); });
        for (const SDL_WindowEventID id : c.events) {
            Push(id);
        }
        Pump();
        Application::applicationPaused.Remove(token);
        EXPECT_EQ(heard, c.heard) << c.what;
        EXPECT_EQ(Application::IsPaused(), c.pausedAfter) << c.what;
        EXPECT_EQ(engine::Time::IsClockHeld(), c.pausedAfter) << c.what;
    }
}

}  // namespace
