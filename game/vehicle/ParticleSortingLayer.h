// Draws a particle effect's material in a chosen order among transparent things (a flame over
// the smoke behind it).
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

class ParticleSortingLayer : public engine::Behaviour {
public:
    // The material property the renderer orders transparent draws by.
    static constexpr const char* RenderQueueProperty = "_RenderQueue";

    int renderQueue = 3000;  // the usual queue of transparent surfaces

protected:
    void Start() override;
};

}  // namespace game
