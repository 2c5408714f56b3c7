// A game pad plugged in through SDL's virtual joystick and read by the real SdlInput each frame,
// as the window reads a pad (no window needed): a test taps its buttons and d-pad between frames.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "backend/sdl/SdlInput.h"
#include "engine/core/frame.h"
#include "engine/input/Input.h"

namespace apptest {

class VirtualPad {
public:
    VirtualPad() = default;
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;
    ~VirtualPad() {
        engine::Input::InstallPollHook({});
        _input.Close();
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

    // Starts SDL's controller subsystem and hooks SdlInput into every frame's poll. False where
    // the machine has no such subsystem (SDL_GetError says why): a skip, not a fault.
    [[nodiscard]] bool Start() {
        // SDL's joystick drivers keep allocations of their own past SDL_Quit.
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
        _leakCheckPaused = true;
#endif
        if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) {
            return false;
        }
        _sdl = true;
        _input.Open();
        engine::Input::InstallPollHook([this] {
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) {
                _input.HandleEvent(event);
            }
            _input.Update(StepSeconds, 720);
        });
        return true;
    }

    // Plugs the pad in; SdlInput opens it as a game controller on the next poll.
    void Plug() {
        const int index =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        _pad = SDL_JoystickOpen(index);
        ASSERT_NE(_pad, nullptr) << SDL_GetError();
    }

    // Holds a button (a d-pad way, A, B) for one frame and lets it go for the next.
    void Tap(SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(_pad, button, 1);
        engine::Frame::Step(StepSeconds);
        SDL_JoystickSetVirtualButton(_pad, button, 0);
        engine::Frame::Step(StepSeconds);
    }

private:
    static constexpr float StepSeconds = 1.0f / 60.0f;

    backend::SdlInput _input;
    SDL_Joystick* _pad = nullptr;
    bool _sdl = false;
    bool _leakCheckPaused = false;
};

}  // namespace apptest
