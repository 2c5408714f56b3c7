// How a particle system emits and ages its particles, beside its
// ParticleSystem on the same object: the emission volume, the spread of the
// start direction, gravity and how size and alpha change over a life. A
// system without one emits from a point in a 15° cone along its forward axis.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class ParticleShape : public Component {
public:
    // Size of the emission box in metres, centred on the object, in its axes.
    glm::vec3 boxSize{0.0f};
    // Half-angle of the cone of start directions around the local +z, degrees.
    float spreadDegrees = 15.0f;
    // World acceleration, metres per second squared (rain falls, flames rise).
    glm::vec3 gravity{0.0f};
    // Size and alpha at the end of a life, as factors of the start.
    float endSizeFactor = 1.0f;
    float endAlpha = 1.0f;
    // Length of a streak along the velocity in seconds of travel (rain);
    // 0 draws a round billboard.
    float stretchSeconds = 0.0f;
    // Particles a Play emits at once (crash debris, a muzzle flash).
    int burstCount = 0;
    // Seconds a non-looping system keeps emitting after Play.
    float duration = 1.0f;
    // Added (glow: flames) instead of blended (rain, smoke).
    bool additive = false;
    // Particles ride along with the object (exhaust and muzzle flames) instead
    // of staying where they were born (rain, spray, crash debris). Positions,
    // velocities and gravity are then in the object's axes.
    bool localSpace = false;
};

}  // namespace engine
