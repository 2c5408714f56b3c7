// The xorshift128 generator and its conversions, exactly as Random.h states
// them; the class-wide generator and its reset.
#include "engine/core/Random.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Process.h"

namespace engine {
namespace {

// Knuth's multiplier for the seeding recurrence (TAOCP vol. 2, 3rd ed., p. 106),
// the one the Mersenne Twister's init_genrand uses.
constexpr std::uint32_t SeedMultiplier = 1812433253u;

// 2^23 - 1: the largest value of the 23 bits that value() keeps, so that it
// maps to exactly 1.0f.
constexpr std::uint32_t ValueMask = 0x7FFFFFu;
constexpr float ValueDivisor = 8388607.0f;

void ResetShared() {
    Random::Shared().InitState(Random::DefaultSeed);
}

}  // namespace

LANESPLIT_REGISTER_RESET(Random, &ResetShared);

Random& Random::Shared() {
    static Random shared;
    return shared;
}

void Random::InitState(std::uint32_t seed) {
    std::uint32_t s[4];
    s[0] = seed;
    for (std::uint32_t i = 1; i < 4; ++i) {
        s[i] = SeedMultiplier * (s[i - 1] ^ (s[i - 1] >> 30)) + i;
    }
    _state = {s[0], s[1], s[2], s[3]};
}

void Random::SetState(const State& state) {
    if (state == State{}) {
        Log::Warning("random: refused an all-zero state; seeding with {} instead", DefaultSeed);
        InitState(DefaultSeed);
        return;
    }
    _state = state;
}

std::uint32_t Random::NextUInt() {
    const std::uint32_t t = _state.x ^ (_state.x << 11);
    _state.x = _state.y;
    _state.y = _state.z;
    _state.z = _state.w;
    _state.w = _state.w ^ (_state.w >> 19) ^ t ^ (t >> 8);
    return _state.w;
}

float Random::value() {
    return static_cast<float>(NextUInt() & ValueMask) / ValueDivisor;
}

float Random::Range(float min, float max) {
    const float v = value();
    const float span = max - min;
    const float scaled = span * v;
    const float r = min + scaled;
    return std::clamp(r, std::min(min, max), std::max(min, max));
}

int Random::Range(int min, int max) {
    const std::uint32_t u = NextUInt();
    if (max <= min) {
        return min;
    }
    const std::int64_t width = static_cast<std::int64_t>(max) - min;
    return static_cast<int>(min + static_cast<std::int64_t>(u) % width);
}

}  // namespace engine
