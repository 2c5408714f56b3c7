// Emission, ageing and motion of CPU particles in a fixed pool; dead particles
// are swapped out with the last live one, so the live ones stay packed.
#include "engine/render/ParticleSimulation.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleShape.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
namespace {

constexpr float DefaultSpreadDegrees = 15.0f;
// No more than this many particles are born in one frame, so a long stall
// (a loading hitch) does not dump a whole second of rain at once.
constexpr float MaximumCatchUpSeconds = 0.1f;

}  // namespace

ParticleSimulation::ParticleSimulation(ObjectHandle system, int capacity)
    : _system(system),
      _pool(static_cast<std::size_t>(std::max(capacity, 0))),
      // xorshift32 needs a non-zero state; the handle keeps systems apart.
      _random(0x9E3779B9u ^ (system.index * 2654435761u) ^ system.generation) {
    if (_random == 0) {
        _random = 1;
    }
}

float ParticleSimulation::NextUnit() {
    _random ^= _random << 13;
    _random ^= _random >> 17;
    _random ^= _random << 5;
    return static_cast<float>(_random >> 8) * (1.0f / 16777215.0f);
}

void ParticleSimulation::Clear() {
    _alive = 0;
    _emitDebt = 0.0f;
}

void ParticleSimulation::Step(const ParticleSystem& system, const ParticleShape* shape,
                              float deltaSeconds, int budget) {
    budget = std::clamp(budget, 0, Capacity());
    if (system.ClearCount() != _seenClearCount) {
        _seenClearCount = system.ClearCount();
        Clear();
        _emitSecondsLeft = 0.0f;
    }
    const bool restarted = system.PlayCount() != _seenPlayCount;
    _seenPlayCount = system.PlayCount();

    // Age and move.
    const glm::vec3 gravity = shape != nullptr ? shape->gravity : glm::vec3(0.0f);
    for (int i = 0; i < _alive;) {
        Particle& p = _pool[static_cast<std::size_t>(i)];
        p.age += deltaSeconds;
        if (p.age >= p.lifetime) {
            p = _pool[static_cast<std::size_t>(_alive - 1)];
            --_alive;
            continue;
        }
        p.velocity += gravity * deltaSeconds;
        p.position += p.velocity * deltaSeconds;
        ++i;
    }

    if (restarted) {
        _emitSecondsLeft = shape != nullptr ? shape->duration : 1.0f;
        const int burst = shape != nullptr ? shape->burstCount : 0;
        for (int i = 0; i < burst; ++i) {
            Emit(system, shape, budget);
        }
    }
    if (!system.isPlaying()) {
        _emitDebt = 0.0f;
        return;
    }
    if (!system.loop) {
        if (_emitSecondsLeft <= 0.0f) {
            return;
        }
        _emitSecondsLeft -= deltaSeconds;
    }
    _emitDebt +=
        std::max(system.emissionRate, 0.0f) * std::min(deltaSeconds, MaximumCatchUpSeconds);
    while (_emitDebt >= 1.0f) {
        _emitDebt -= 1.0f;
        Emit(system, shape, budget);
    }
}

void ParticleSimulation::Emit(const ParticleSystem& system, const ParticleShape* shape,
                              int budget) {
    if (_alive >= budget) {
        return;
    }
    const Transform& transform = system.transform();
    const glm::vec3 box = shape != nullptr ? shape->boxSize : glm::vec3(0.0f);
    const glm::vec3 local{(NextUnit() - 0.5f) * box.x, (NextUnit() - 0.5f) * box.y,
                          (NextUnit() - 0.5f) * box.z};
    // A direction in the cone around +z: uniform in angle, which is close enough
    // for narrow cones and clusters a little at the centre for wide ones.
    const float spread = glm::radians(
        std::clamp(shape != nullptr ? shape->spreadDegrees : DefaultSpreadDegrees, 0.0f, 180.0f));
    const float tilt = spread * NextUnit();
    const float around = glm::two_pi<float>() * NextUnit();
    const glm::vec3 direction{std::sin(tilt) * std::cos(around), std::sin(tilt) * std::sin(around),
                              std::cos(tilt)};

    Particle& p = _pool[static_cast<std::size_t>(_alive++)];
    if (shape != nullptr && shape->localSpace) {
        p.position = local;
        p.velocity = direction * system.startSpeed;
    } else {
        p.position = transform.TransformPoint(local);
        p.velocity = transform.Rotation() * direction * system.startSpeed;
    }
    p.age = 0.0f;
    p.lifetime = std::max(system.startLifetime, 0.001f);
    p.startSize = system.startSize;
    p.startColor = system.startColor;
}

float ParticleSimulation::SizeOf(const Particle& particle, const ParticleShape* shape) {
    const float t = particle.age / particle.lifetime;
    const float end = shape != nullptr ? shape->endSizeFactor : 1.0f;
    return particle.startSize * (1.0f + (end - 1.0f) * t);
}

glm::vec4 ParticleSimulation::ColorOf(const Particle& particle, const ParticleShape* shape) {
    const float t = particle.age / particle.lifetime;
    const float end = shape != nullptr ? shape->endAlpha : 1.0f;
    glm::vec4 color = particle.startColor;
    color.a *= 1.0f + (end - 1.0f) * t;
    return color;
}

}  // namespace engine
