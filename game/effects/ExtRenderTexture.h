// One picture by a camera into a texture: mirrors drawn on demand and the motorbike pictures of
// the online race screens.
#pragma once

#include "engine/render/Camera.h"

namespace game {

class ExtRenderTexture {
public:
    // Points the camera at the texture for one drawn frame, then back at what it drew before.
    static void Render(engine::Camera& camera, const engine::RenderTexturePtr& texture);
};

}  // namespace game
