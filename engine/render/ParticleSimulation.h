// The live particles of one ParticleSystem: a fixed pool made when the system
// is first drawn, stepped once per drawn frame from the system's emission
// settings (and its ParticleShape, if any). Positions are in world space, or
// in the system's own axes for a local-space shape.
// Particles only show; they never feed back into the game, so they use their
// own random sequence and leave the game's Random alone.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class ParticleSystem;
class ParticleShape;

struct Particle {
    glm::vec3 position{0.0f};  // world (or the system's axes), metres
    glm::vec3 velocity{0.0f};  // world (or the system's axes), metres per second
    float age = 0.0f;          // seconds
    float lifetime = 1.0f;     // seconds
    float startSize = 0.1f;    // metres
    glm::vec4 startColor{1.0f};
};

class ParticleSimulation {
public:
    ParticleSimulation(ObjectHandle system, int capacity);

    [[nodiscard]] ObjectHandle System() const { return _system; }
    [[nodiscard]] int Capacity() const { return static_cast<int>(_pool.size()); }

    // Advances by `deltaSeconds` of game time: ages and moves the live
    // particles, drops the dead, and emits new ones while the system plays.
    // `budget` caps the live count below the pool size (lower quality levels).
    void Step(const ParticleSystem& system, const ParticleShape* shape, float deltaSeconds,
              int budget);
    // Forgets every live particle (the system went away or was cleared).
    void Clear();

    [[nodiscard]] std::span<const Particle> Alive() const {
        return {_pool.data(), static_cast<std::size_t>(_alive)};
    }

    // Size and colour of a particle now, from its age and the shape's fades.
    [[nodiscard]] static float SizeOf(const Particle& particle, const ParticleShape* shape);
    [[nodiscard]] static glm::vec4 ColorOf(const Particle& particle, const ParticleShape* shape);

private:
    void Emit(const ParticleSystem& system, const ParticleShape* shape, int budget);
    float NextUnit();  // 0..1

    ObjectHandle _system;
    std::vector<Particle> _pool;
    int _alive = 0;
    float _emitDebt = 0.0f;         // fractional particles owed from earlier frames
    float _emitSecondsLeft = 0.0f;  // non-looping: emission time left after Play
    unsigned _seenPlayCount = 0;
    unsigned _seenClearCount = 0;
    std::uint32_t _random;
};

}  // namespace engine
