// The game's seedable random numbers: one class-wide generator for the whole
// game (traffic, rewards, weather) plus instances for code that needs its own
// stream. The matchmaking service draws the same numbers from the same seed, so
// everything below is exact to the bit; keep it that way. A second, independent
// implementation in tests/engine/random/reference_random.py checks it.
//
// Algorithm: Marsaglia's xorshift128 ("Xorshift RNGs", 2003) on four unsigned
// 32-bit words x, y, z, w. All arithmetic is on unsigned 32-bit integers and
// wraps modulo 2^32; << and >> are logical shifts. One step:
//     t = x ^ (x << 11)
//     x = y;  y = z;  z = w
//     w = w ^ (w >> 19) ^ t ^ (t >> 8)
//     return w                                   -- NextUInt()
//
// Seeding, InitState(seed): s0 = seed, then for i = 1, 2, 3
//     s[i] = 1812433253 * (s[i-1] ^ (s[i-1] >> 30)) + i      (modulo 2^32)
// and x = s0, y = s1, z = s2, w = s3. Every seed gives a non-zero state
// (s0 = 0 makes s1 = 1), so seed 0 works like any other. A seed given as a
// signed 32-bit number is its two's-complement bit pattern (-1 = 0xFFFFFFFF).
//
// Conversions. Each one draws exactly one NextUInt(), whatever its arguments
// (so an empty range still advances the stream):
// - value():  float((u & 0x7FFFFF)) / 8388607.0f, with u = NextUInt(): the low
//   23 bits over 2^23 - 1, one IEEE-754 binary32 division rounded to nearest.
//   Uniform over 8388608 values from 0.0f to 1.0f, both ends included.
// - Range(float min, float max): v = value(), then in binary32 with round to
//   nearest and no fused multiply-add: r = min + ((max - min) * v); finally r is
//   clamped to [smaller, larger] of min and max, because the rounding of the
//   sum can step one unit past the far end. Both ends included; min > max is allowed
//   (the range runs downward). Arguments must be finite, and max - min too.
// - Range(int min, int max): with u = NextUInt(), in 64-bit signed arithmetic
//   min + (u % (max - min)) when max > min, else min. Excludes max. The modulo
//   bias is below (max - min) / 2^32: invisible for the game's small ranges.
//
// Not thread-safe: every use is on the main thread.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    // The four words of the generator; save it, restore it, and the same
    // numbers follow. Never all zero (SetState refuses that state).
    struct State {
        std::uint32_t x = 0;
        std::uint32_t y = 0;
        std::uint32_t z = 0;
        std::uint32_t w = 0;
        friend bool operator==(const State&, const State&) = default;
    };

    // The seed of the class-wide generator at start-up and after a process reset.
    static constexpr std::uint32_t DefaultSeed = 0;

    Random() : Random(DefaultSeed) {}
    explicit Random(std::uint32_t seed) { InitState(seed); }

    // The class-wide generator ("the engine's random generator").
    static Random& Shared();

    void InitState(std::uint32_t seed);
    [[nodiscard]] State GetState() const { return _state; }
    // An all-zero state would return zero forever: it is refused with a
    // warning and the generator is seeded with DefaultSeed instead.
    void SetState(const State& state);

    std::uint32_t NextUInt();
    // Uniform in [0, 1], both ends included.
    float value();
    // Uniform between min and max, both ends included.
    float Range(float min, float max);
    // Uniform in [min, max); min when max <= min.
    int Range(int min, int max);

private:
    State _state;
};

}  // namespace engine
