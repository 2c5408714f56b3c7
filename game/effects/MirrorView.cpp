// The mirror's reflection texture and when its camera draws.
#include "game/effects/MirrorView.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "game/vehicle/CarController.h"

namespace game {

void MirrorView::Start() {
    if (cam == nullptr) {
        return;
    }
    cam->depth = ReflectionDepth;
    const int side = std::max(1, m_TextureSize);
    m_ReflectionTexture = std::make_shared<engine::RenderTexture>();
    m_ReflectionTexture->width = side;
    m_ReflectionTexture->height = side;
    cam->targetTexture = m_ReflectionTexture;
    _texturePath = fmt::format("__MirrorReflection{}", Handle().index);
    engine::Textures::Register(_texturePath, m_ReflectionTexture);
    if (reflectionMaterial) {
        reflectionMaterial->SetTexture("_MainTex", _texturePath);
    }
    _car = gameObject().GetComponentInParent<CarController>();
    SetCameraOn(IsActiveAndEnabled());
}

void MirrorView::OnEnable() {
    SetCameraOn(true);
}

void MirrorView::LateUpdate() {
    SetCameraOn(true);
}

void MirrorView::OnDisable() {
    SetCameraOn(false);
}

void MirrorView::OnDestroy() {
    if (!_texturePath.empty()) {
        engine::Textures::Unregister(_texturePath);
    }
}

void MirrorView::SetCameraOn(bool on) {
    if (cam == nullptr || !m_ReflectionTexture) {
        return;
    }
    const CarController* car = _car.Get();
    const bool draws = on && (car == nullptr || car->MirrorsEnabled());
    if (cam->enabled() != draws) {
        cam->SetEnabled(draws);
    }
}

bool MirrorView::IsRendering() const {
    return cam != nullptr && cam->IsActiveAndEnabled() && cam->targetTexture != nullptr;
}

}  // namespace game
