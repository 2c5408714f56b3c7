// The bot rider: rides through the game's own input like a good player (gas,
// steering toward gaps found with the traffic's lane queries, near passes,
// nitro, front lift on straights), in the JOYSTICK control mode. Its skill from
// 0 to 1 sets how late it reacts and how far its steering strays, so a
// recorded ride looks human: smooth steering, no frame-perfect dodges at low skill.
//
// It is an input device, not a behaviour: Poll() runs in the frame's input poll
// (before engine::Input::BeginFrame), looks at the ride as the last frame left
// it and writes keys, pad buttons and the "Horizontal" axis.
//
// Its chance draws come from a Random of its own seeded from the ride seed, never
// from engine::Random::Shared(): traffic is laid out from the shared generator,
// and an online race replays a recorded ride beside traffic rebuilt from the same
// seed, so the bot must not shift the traffic's draws.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Random.h"

namespace game {

class Autopilot {
public:
    // Mixed into the ride seed so the bot's stream differs from the traffic's.
    static constexpr std::uint32_t SeedSalt = 0x9E3779B9u;

    // `skill` is clamped to 0..1.
    Autopilot(float skill, std::uint32_t rideSeed);

    // One look at the ride and one set of inputs; call once per frame.
    void Poll();

    [[nodiscard]] float skill() const { return _skill; }
    // The path the bot is steering for: 0, 2, 4, 6 are the lane centres 0..3, 1, 3, 5 the
    // lines between them (near passes on both sides); -1 while not riding.
    [[nodiscard]] int targetPath() const { return _targetLane; }

private:
    struct Plan {
        float targetX = 0.0f;
        bool gas = true;
        bool brake = false;
        bool nitro = false;
        bool frontLift = false;
    };

    Plan Decide();
    void Apply(const Plan& plan);

    float _skill;
    engine::Random _random;
    // Plans wait here for the reaction delay before they reach the hands.
    static constexpr int DelayCapacity = 32;
    std::array<Plan, DelayCapacity> _delayLine{};
    int _delayHead = 0;
    int _delayFrames = 0;
    int _targetLane = -1;  // a path index, see targetPath()
    float _aimErrorMetres = 0.0f;
    float _nextAimErrorTime = 0.0f;
    float _nextLaneDecisionTime = 0.0f;
    float _steer = 0.0f;
    bool _nitroHeld = false;
    bool _liftHeld = false;
};

}  // namespace game
