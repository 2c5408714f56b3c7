// Records the frame the GL renderer would draw, from the same draw list.
#include "backend/null/NullRenderer.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

namespace backend {

// Builds the draw list and the interface batches for one frame and keeps counts of what would be
// drawn. The recorded passes are replaced on each call, while _framesRecorded keeps growing.
// WasDrawn searches the draw list and DrewCamera the recorded passes, so both answer for the
// latest frame only.
void NullRenderer::RenderFrame(int widthPx, int heightPx) {
    _list.Build(widthPx, heightPx, engine::Time::deltaTime());
    _frame.frame = engine::Time::frameCount();
    _frame.stats = _list.Stats();
    _frame.passes.clear();
    const auto& particles = _list.Particles();
    // Blended particles come before the index and additive ones from it on: with 10 particles and
    // index 10, only blended exist.
    const bool blended = _list.AdditiveParticlesBegin() > 0;
    const bool additive = particles.size() > _list.AdditiveParticlesBegin();
    for (const engine::RenderPass& pass : _list.Passes()) {
        RecordedPass recorded;
        recorded.camera = pass.camera;
        recorded.toTexture = pass.target != nullptr;
        recorded.width = pass.width;
        recorded.height = pass.height;
        recorded.shadows = pass.shadowCount;
        recorded.particles = pass.drawParticles;
        // Shadows cost one call however many there are: 5 batches, sky, 3 shadows and both
        // particle kinds make 5 + 1 + 1 + 2 = 9.
        recorded.drawCalls = pass.batchCount + (pass.drawSky ? 1 : 0) +
                             (pass.shadowCount > 0 ? 1 : 0) +
                             (pass.drawParticles ? (blended ? 1 : 0) + (additive ? 1 : 0) : 0);
        for (int b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b) {
            recorded.objects += _list.Batches()[static_cast<std::size_t>(b)].itemCount;
        }
        _frame.passes.push_back(recorded);
    }
    // Drawn after the scene, as the window does: one draw per batch.
    _interface.Build(widthPx, heightPx);
    _frame.stats.interfaceDrawCalls = static_cast<int>(_interface.Batches().size());
    // A quad is two triangles, hence six indices.
    _frame.stats.interfaceQuads = static_cast<int>(_interface.Indices().size() / 6);
    ++_framesRecorded;
}

bool NullRenderer::WasDrawn(const engine::MeshRenderer& renderer) const {
    // Matches by address over the whole list, whichever pass used the item.
    const auto& items = _list.Items();
    return std::any_of(items.begin(), items.end(),
                       [&](const engine::DrawItem& item) { return item.renderer == &renderer; });
}

bool NullRenderer::DrewCamera(const engine::Camera& camera) const {
    return std::any_of(_frame.passes.begin(), _frame.passes.end(),
                       [&](const RecordedPass& pass) { return pass.camera == &camera; });
}

}  // namespace backend
