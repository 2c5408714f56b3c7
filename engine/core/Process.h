// Process-wide reset of class-wide state, so a test can start a fresh
// "process" in memory and nothing leaks from one test into the next.
#pragma once

#include <functional>
#include <string_view>

namespace engine {

// The layers whose class-wide state resets, in the order they reset: the
// program itself (the app, a test binary), the game, its content, the device
// backends, and the engine last, whose objects, clocks and registries the
// others' state refers to. Each library names its own layer (see
// LANESPLIT_RESET_LAYER below).
enum class ResetLayer { App, Game, Content, Backend, Engine };

class Process {
public:
    using ResetFn = std::function<void()>;

    // Registers a reset of one class's class-wide state. Resets run layer by
    // layer in ResetLayer's order and by name within a layer, whatever the
    // order of registration (which follows static initialisation, and so the
    // linker). Registering the same name twice replaces the first entry.
    static void RegisterReset(ResetLayer layer, std::string_view name, ResetFn reset);

    // Runs every registered reset.
    static void Reset();
};

namespace detail {
struct ResetRegistrar {
    ResetRegistrar(ResetLayer layer, std::string_view name, Process::ResetFn reset) {
        Process::RegisterReset(layer, name, std::move(reset));
    }
};
}  // namespace detail

}  // namespace engine

// Each library's CMake target defines its layer for its own sources
// (LANESPLIT_RESET_LAYER=Game, ...); code outside the libraries (the app's
// main, test binaries) is the program itself.
#ifndef LANESPLIT_RESET_LAYER
#define LANESPLIT_RESET_LAYER App
#endif

// Registers a reset at static initialisation of the file that holds the state.
// Use once per class, in its .cpp: LANESPLIT_REGISTER_RESET(DataController,
// &DataController::ResetState);
#define LANESPLIT_REGISTER_RESET(name, fn)                                         \
    static const ::engine::detail::ResetRegistrar lanesplitResetRegistrar_##name { \
        ::engine::ResetLayer::LANESPLIT_RESET_LAYER, #name, fn                     \
    }
