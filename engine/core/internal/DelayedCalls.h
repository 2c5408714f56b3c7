// Engine-internal: the pending Invoke calls of every behaviour, on the game
// clock and on the real clock. Not for game code (use Behaviour::Invoke).
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Behaviour.h"

namespace engine::detail {

class DelayedCalls {
public:
    enum class Clock { Game, Real };

    // The interval of a call that runs once; any interval >= 0 repeats (0:
    // every frame).
    static constexpr float Once = -1.0f;

    static InvokeToken Add(Behaviour& owner, Clock clock, float delaySeconds, float intervalSeconds,
                           std::function<void()> call);
    static void Cancel(Behaviour& owner, InvokeToken token);
    static void CancelAllOf(Behaviour& owner);
    [[nodiscard]] static bool IsPending(const Behaviour& owner, InvokeToken token);

    // The owner's count of pending calls (lets CancelAllOf skip idle owners).
    static std::uint32_t& InvokeCount(Behaviour& owner);

    // Frame step 2.
    static void RunDue();

    static void Clear();
};

}  // namespace engine::detail
