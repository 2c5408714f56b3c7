// Sets the draw order on the shared material of the renderer on this object.
#include "game/vehicle/ParticleSortingLayer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void ParticleSortingLayer::Start() {
    const engine::MeshRenderer* renderer = GetComponent<engine::MeshRenderer>();
    if (renderer != nullptr && renderer->material() != nullptr) {
        renderer->material()->SetFloat(RenderQueueProperty, static_cast<float>(renderQueue));
    }
}

}  // namespace game
