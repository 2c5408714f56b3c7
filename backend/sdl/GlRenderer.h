// Draws the scenes with OpenGL 3.3 core (shaders that also build as GLSL ES
// 3.00): every enabled camera, lowest depth first, render-texture cameras into
// their textures, then the screen with fog, sun, blob shadows, particles and
// lens overlays, and the interface over it all. The window (and its current GL
// context) belongs to the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/render/RenderStats.h"

namespace engine {
class UiDrawList;
}

namespace backend {

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Builds shaders and buffers in the GL context current on this thread.
    // Fails with a readable message when the context cannot run them.
    engine::Result<void> Initialize();
    // Frees GPU objects; the context must still be current. Also run by the
    // destructor if it was not called.
    void Shutdown();

    // 0 (lowest) to 3: fewer particles, no blob shadows or lens overlays and no
    // mirror cameras at the low end. Out-of-range values are clamped.
    void SetQuality(int level);
    [[nodiscard]] int Quality() const;

    // Before the first frame of a scene (and after each load): uploads every mesh and picture
    // of the loaded scenes, lays the interface out for widthPx × heightPx so its letters are in
    // the glyph atlas, and draws each shader once with the states it will draw with, so that
    // the first frames of a ride do not stop for uploads and a software renderer's code builds.
    void Prepare(int widthPx, int heightPx);

    // Draws one frame into the default framebuffer of widthPx × heightPx: the cameras'
    // views, then every enabled canvas (built for this size, which also becomes the canvas
    // screen size). With no camera on the screen, the interface goes over black.
    void RenderFrame(int widthPx, int heightPx);

    // The default framebuffer as RGBA8, top row first (for screenshots).
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);

    [[nodiscard]] engine::RenderStats LastStats() const;
    // What the interface drew in the last frame.
    [[nodiscard]] const engine::UiDrawList& LastInterface() const;

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace backend
