// The headless stand-in for the GL renderer: makes the same per-frame
// decisions (cameras, culling, batches, shadows, particles, overlays, the
// interface's draw list) and records them instead of drawing, so tests can
// check what a frame would show.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/RenderList.h"
#include "engine/render/RenderStats.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
class Camera;
class MeshRenderer;
}  // namespace engine

namespace backend {

struct RecordedPass {
    const engine::Camera* camera = nullptr;
    bool toTexture = false;
    int width = 0;
    int height = 0;
    int drawCalls = 0;
    int objects = 0;
    int shadows = 0;
    bool particles = false;
};

struct RecordedFrame {
    std::int64_t frame = 0;  // engine frame count when it was recorded
    engine::RenderStats stats;
    std::vector<RecordedPass> passes;
};

class NullRenderer {
public:
    // 0..3, as the GL renderer takes it.
    void SetQuality(int level) { _list.SetQuality(level); }
    [[nodiscard]] int Quality() const { return _list.Quality(); }

    // Decides one frame for a screen of this size, stepping particles by the
    // game clock's delta, and records it.
    void RenderFrame(int widthPx = 1280, int heightPx = 720);

    [[nodiscard]] engine::RenderStats LastStats() const { return _frame.stats; }
    [[nodiscard]] const RecordedFrame& LastFrame() const { return _frame; }
    // The full decision list of the last frame.
    [[nodiscard]] const engine::RenderList& List() const { return _list; }
    // The interface the last frame would draw over the scene.
    [[nodiscard]] const engine::UiDrawList& LastInterface() const { return _interface; }
    // Whether this renderer was drawn by any camera in the last frame.
    [[nodiscard]] bool WasDrawn(const engine::MeshRenderer& renderer) const;
    // Whether this camera drew in the last frame.
    [[nodiscard]] bool DrewCamera(const engine::Camera& camera) const;
    // Frames recorded since construction.
    [[nodiscard]] std::int64_t FramesRecorded() const { return _framesRecorded; }

private:
    engine::RenderList _list;
    engine::UiDrawList _interface;
    RecordedFrame _frame;
    std::int64_t _framesRecorded = 0;
};

}  // namespace backend
