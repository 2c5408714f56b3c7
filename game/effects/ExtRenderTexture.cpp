// One-off camera pictures go through the renderer's request list, which restores the camera's
// own target after drawing.
#include "game/effects/ExtRenderTexture.h"

#include "engine/render/RenderList.h"

namespace game {

void ExtRenderTexture::Render(engine::Camera& camera, const engine::RenderTexturePtr& texture) {
    engine::RenderRequests::RenderOnce(camera, texture);
}

}  // namespace game
