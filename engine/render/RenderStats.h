// What the last drawn frame cost: the figures the window benchmark prints and
// the headless recorder reports in the same shape.
#pragma once

namespace engine {

struct RenderStats {
    int cameras = 0;    // cameras drawn, render-texture cameras included
    int objects = 0;    // mesh renderers drawn (after culling), summed over cameras
    int drawCalls = 0;  // the scene's GPU draw calls: batches, shadows, particles, overlays, sky
    int triangles = 0;  // the scene's triangles submitted
    int particles = 0;  // live particles drawn
    // The interface drawn over the scene: one draw call per batch (texture, grey-drawing and
    // clip changes), and its quads (two triangles each; not in `triangles`).
    int interfaceDrawCalls = 0;
    int interfaceQuads = 0;
    // What the frame sent to the GPU besides drawing (a window renderer's; the headless recorder
    // uploads nothing): pictures uploaded (new or changed, the glyph atlas included) and their
    // bytes, meshes uploaded, render textures made.
    int textureUploads = 0;
    long long textureUploadBytes = 0;
    int meshUploads = 0;
    int renderTargetsMade = 0;
    // Draws that used a mesh shader variant with a blending and target it had not drawn with
    // before: a software renderer builds its code for the mix then (Prepare does it up front).
    int shaderFirstDraws = 0;
};

}  // namespace engine
