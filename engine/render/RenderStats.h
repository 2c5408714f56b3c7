// What the last drawn frame cost: the figures the window benchmark prints and
// the headless recorder reports in the same shape.
#pragma once

namespace engine {

struct RenderStats {
    int cameras = 0;    // cameras drawn, render-texture cameras included
    int objects = 0;    // mesh renderers drawn (after culling), summed over cameras
    int drawCalls = 0;  // GPU draw calls: batches, shadows, particles, overlays, sky
    int triangles = 0;  // triangles submitted
    int particles = 0;  // live particles drawn
};

}  // namespace engine
