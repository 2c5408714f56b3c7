// The road's soft pictures, drawn in code: a round blob for shadows and a long pool of light
// for headlights, both white with their fall-off in alpha.
#include "content/models/GroundPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace content {
namespace {

// 64 px a side: the fall-off is smooth and the pictures are drawn stretched over a few metres.
constexpr int GroundTextureSize = 64;

float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A white picture whose alpha is alphaAt(u, v) with u, v in -1..1 across it (v up the picture).
template <typename AlphaAt>
std::shared_ptr<engine::Texture> Picture(AlphaAt alphaAt) {
    const int size = GroundTextureSize;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            // Stored top row first: the first row is the top of the picture (v = 1).
            const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f;
            const float alpha = std::clamp(alphaAt(u, v), 0.0f, 1.0f);
            rgba[static_cast<std::size_t>((y * size + x) * 4 + 3)] =
                static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
        }
    }
    auto texture = std::make_shared<engine::Texture>(size, size, std::move(rgba));
    texture->repeat = false;
    return texture;
}

// Dense under the middle and gone well before the edge, as a blob of shade is; squarish
// (a rounded rectangle), so a long vehicle's shade reaches its corners.
float ShadowAlpha(float u, float v) {
    const float d =
        std::pow(std::pow(std::abs(u), 3.0f) + std::pow(std::abs(v), 3.0f), 1.0f / 3.0f);
    return 1.0f - SmoothStep(0.15f, 0.95f, d);
}

// Brightest a little ahead of the lamp (low v is nearest the motorbike), fading along the road
// and to the sides.
float PoolAlpha(float u, float v) {
    const float along = (v + 0.45f) / (v < -0.45f ? 0.55f : 1.45f);  // -1 at the near end, 1 far
    const float d = std::sqrt(u * u + along * along);
    return 1.0f - SmoothStep(0.1f, 0.95f, d);
}

}  // namespace

void RegisterGroundPictures() {
    if (!engine::Textures::Contains(SoftShadowTexturePath)) {
        engine::Textures::Register(SoftShadowTexturePath, Picture(ShadowAlpha));
    }
    if (!engine::Textures::Contains(HeadlightPoolTexturePath)) {
        engine::Textures::Register(HeadlightPoolTexturePath, Picture(PoolAlpha));
    }
}

}  // namespace content
