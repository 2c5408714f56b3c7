// Process-wide reset of class-wide state, so a test can start a fresh
// "process" in memory and nothing leaks from one test into the next.
#pragma once

#include <functional>
#include <string_view>

namespace engine {

class Process {
public:
    using ResetFn = std::function<void()>;

    // Registers a reset of one class's class-wide state. Resets run in the
    // reverse order of registration, so state built on other state is torn
    // down first. Registering the same name twice replaces the first entry.
    static void RegisterReset(std::string_view name, ResetFn reset);

    // Runs every registered reset.
    static void Reset();
};

namespace detail {
struct ResetRegistrar {
    ResetRegistrar(std::string_view name, Process::ResetFn reset) {
        Process::RegisterReset(name, std::move(reset));
    }
};
}  // namespace detail

}  // namespace engine

// Registers a reset at static initialisation of the file that holds the state.
// Use once per class, in its .cpp: LANESPLIT_REGISTER_RESET(DataController,
// &DataController::ResetState);
#define LANESPLIT_REGISTER_RESET(name, fn)                                         \
    static const ::engine::detail::ResetRegistrar lanesplitResetRegistrar_##name { \
#name, fn                                                                  \
    }
