// Soft pictures laid on the road: the blob under every vehicle and the pool a headlight throws,
// each fading to nothing at its edge so no quad's outline ever shows.
#pragma once

namespace content {

// Texture paths: white with the fall-off in alpha, tinted by their material's colour.
inline constexpr const char* SoftShadowTexturePath = "Ground/SoftShadow";
inline constexpr const char* HeadlightPoolTexturePath = "Ground/HeadlightPool";

// Registers both pictures; ones already registered are left as they are.
void RegisterGroundPictures();

}  // namespace content
