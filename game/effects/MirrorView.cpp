// The mirror's reflection texture and when its camera draws.
#include "game/effects/MirrorView.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "game/vehicle/CarController.h"

namespace game {
namespace {

// A small picture of plain glass: a dark blue-grey that lightens toward its top edge.
void RegisterPlainGlass() {
    // All mirrors share this one picture, so only the first to start builds it.
    if (engine::Textures::Contains(MirrorView::PlainGlassPath)) {
        return;
    }
    constexpr int Width = 8;
    constexpr int Height = 16;
    // Filling with 255 makes every pixel opaque, since the loop below writes only red, green and
    // blue.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(Width * Height * 4), 255);
    for (int y = 0; y < Height; ++y) {
        // Stored top row first: row 0 is the top of the glass.
        const float up = 1.0f - static_cast<float>(y) / static_cast<float>(Height - 1);
        // The square keeps most of the glass dark and brightens it quickly near the top. Shade
        // runs from 0.18 in the bottom row, about (41, 45, 57), to 0.5 in the top row, about (114,
        // 127, 159).
        const float shade = 0.18f + 0.32f * up * up;
        for (int x = 0; x < Width; ++x) {
            const auto at = static_cast<std::size_t>((y * Width + x) * 4);
            rgba[at + 0] = static_cast<std::uint8_t>(255.0f * shade * 0.9f);
            rgba[at + 1] = static_cast<std::uint8_t>(255.0f * shade);
            rgba[at + 2] = static_cast<std::uint8_t>(255.0f * std::min(1.0f, shade * 1.25f));
        }
    }
    auto glass = std::make_shared<engine::Texture>(Width, Height, std::move(rgba));
    glass->repeat = false;
    engine::Textures::Register(MirrorView::PlainGlassPath, std::move(glass));
}

}  // namespace

void MirrorView::Start() {
    if (cam == nullptr) {
        return;
    }
    cam->depth = ReflectionDepth;
    // The lower bound of 2 keeps the height at 1 or more: 128 gives 128 x 64, while 0 gives 2 x 1.
    const int width = std::max(TextureWidthPerHeight, m_TextureSize);
    m_ReflectionTexture = std::make_shared<engine::RenderTexture>();
    m_ReflectionTexture->width = width;
    m_ReflectionTexture->height = width / TextureWidthPerHeight;
    cam->targetTexture = m_ReflectionTexture;
    _texturePath = fmt::format("__MirrorReflection{}", Handle().index);
    engine::Textures::Register(_texturePath, m_ReflectionTexture);
    RegisterPlainGlass();
    _car = gameObject().GetComponentInParent<CarController>();
    if (reflectionMaterial) {
        std::vector<engine::MeshRenderer*> renderers;
        gameObject().GetComponentsInChildren(renderers);
        for (engine::MeshRenderer* renderer : renderers) {
            // Matched by pointer, so a renderer using a separate copy of the material is not
            // counted as glass. If none matches, IsOnScreen reports true and visibility no longer
            // limits the drawing.
            if (renderer->material() == reflectionMaterial.get()) {
                _glass.push_back(renderer);
            }
        }
    }
    // An OnEnable that ran before the texture existed changed nothing in SetCameraOn, so the state
    // is settled here.
    SetCameraOn(IsActiveAndEnabled());
}

void MirrorView::OnEnable() {
    SetCameraOn(true);
}

void MirrorView::LateUpdate() {
    // Repeated every frame because the view, the mirror meshes and the motorbike's mirror setting
    // can all change while this component stays enabled.
    SetCameraOn(true);
}

void MirrorView::OnDisable() {
    SetCameraOn(false);
}

void MirrorView::OnDestroy() {
    // The path is still empty when Start had no camera to set up, and then nothing was registered.
    if (!_texturePath.empty()) {
        engine::Textures::Unregister(_texturePath);
    }
}

bool MirrorView::IsOnScreen() const {
    if (_glass.empty()) {
        return true;
    }
    const engine::Camera* screen = engine::Camera::Main();
    if (screen == nullptr) {
        return false;
    }
    const glm::ivec2 size = engine::Canvas::ScreenSizePx();
    // The lower bound of 1 avoids dividing by a zero screen height.
    const float aspect = static_cast<float>(size.x) / static_cast<float>(std::max(1, size.y));
    for (const engine::MeshRenderer* renderer : _glass) {
        if (!renderer->enabled() || !renderer->gameObject().ActiveInHierarchy() ||
            !renderer->mesh) {
            continue;
        }
        const engine::Bounds& bounds = renderer->mesh->GetBounds();
        const glm::mat4& toWorld = renderer->transform().LocalToWorldMatrix();
        glm::vec2 min(std::numeric_limits<float>::max());
        glm::vec2 max(std::numeric_limits<float>::lowest());
        bool inFront = false;
        // Each bit of the number picks min or max on one axis, which covers all eight corners of
        // the box: corner 5 is binary 101, so it takes max x, min y and max z.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local{(corner & 1) ? bounds.max.x : bounds.min.x,
                                  (corner & 2) ? bounds.max.y : bounds.min.y,
                                  (corner & 4) ? bounds.max.z : bounds.min.z};
            const glm::vec3 seen =
                screen->WorldToViewportPoint(glm::vec3(toWorld * glm::vec4(local, 1.0f)), aspect);
            // Corners at or behind the near plane have no usable screen position and would distort
            // the rectangle, so only those in front widen it.
            if (seen.z > screen->nearClipPlane) {
                inFront = true;
                min = glm::min(min, glm::vec2(seen));
                max = glm::max(max, glm::vec2(seen));
            }
        }
        const bool overlaps = max.x > 0.0f && min.x < 1.0f && max.y > 0.0f && min.y < 1.0f;
        // Only height is measured, in viewport units where 1 is the full screen: at 1080 px high,
        // 0.014 is about 15 px. One large enough mesh settles it for the whole mirror.
        if (inFront && overlaps && max.y - min.y >= MinScreenShare) {
            return true;
        }
    }
    return false;
}

void MirrorView::SetCameraOn(bool on) {
    if (cam == nullptr || !m_ReflectionTexture) {
        return;
    }
    const CarController* car = _car.Get();
    // Ordered from cheap to costly: the corners are projected only when the component is on and
    // the motorbike's mirrors are too. A mirror with no CarController above it skips that setting.
    const bool draws = on && (car == nullptr || car->MirrorsEnabled()) && IsOnScreen();
    if (cam->enabled() != draws) {
        cam->SetEnabled(draws);
    }
    if (draws) {
        // A picture drawn into a texture has no sky of its own: the glass shows the scene's
        // horizon behind the road, by day or night.
        cam->clearColor = glm::vec4(
            glm::mix(engine::RenderSettings::horizonColor, engine::RenderSettings::skyColor, 0.3f),
            1.0f);
    }
    // While unset, the optional differs from both true and false, so the first call always gives
    // the material a picture. After that it is touched only on a change.
    if (reflectionMaterial && _glassShowsReflection != draws) {
        // Not drawn, the reflection would show whatever it last held, or nothing at all.
        reflectionMaterial->SetTexture("_MainTex", draws ? _texturePath : PlainGlassPath);
        _glassShowsReflection = draws;
    }
}

bool MirrorView::IsRendering() const {
    return cam != nullptr && cam->IsActiveAndEnabled() && cam->targetTexture != nullptr;
}

}  // namespace game
