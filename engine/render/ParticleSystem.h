// A particle effect simulated on the CPU (rain, snow, spray, exhaust and muzzle
// flames, crash): emission settings and the play state the game drives. The
// particles themselves are simulated and drawn by the backend side.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class ParticleSystem : public Component {
public:
    float emissionRate = 10.0f;  // particles per second
    float startSpeed = 1.0f;     // metres per second
    float startLifetime = 1.0f;  // seconds
    float startSize = 0.1f;      // metres
    glm::vec4 startColor{1.0f};
    int maxParticles = 256;
    bool loop = true;
    bool playOnAwake = false;

    void Play() {
        _playing = true;
        ++_playCount;
    }
    void Stop() { _playing = false; }
    // Stops and forgets the particles alive now.
    void Clear() { ++_clearCount; }

    [[nodiscard]] bool isPlaying() const { return _playing; }
    // How often Play was called: lets tests and the backend see a restart.
    [[nodiscard]] unsigned PlayCount() const { return _playCount; }
    [[nodiscard]] unsigned ClearCount() const { return _clearCount; }

private:
    bool _playing = false;
    unsigned _playCount = 0;
    unsigned _clearCount = 0;
};

}  // namespace engine
