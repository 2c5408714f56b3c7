// The frame's input poll for as long as a ride (or a benchmark) runs: installed when made,
// removed when it goes out of scope on every way out, so no later frame calls into a feeder
// that is gone.
#pragma once

#include <functional>
#include <utility>

#include "engine/input/Input.h"

namespace engine {

class [[nodiscard]] ScopedPollHook {
public:
    explicit ScopedPollHook(std::function<void()> poll) { Input::InstallPollHook(std::move(poll)); }
    ~ScopedPollHook() { Input::InstallPollHook({}); }
    ScopedPollHook(const ScopedPollHook&) = delete;
    ScopedPollHook& operator=(const ScopedPollHook&) = delete;
};

}  // namespace engine
