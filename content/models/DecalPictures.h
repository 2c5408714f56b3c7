// The decal pictures painted on the motorbikes ("Decals/<folder>/decal", drawn over the paint
// through its alpha) and their garage swatches ("Decals/<folder>/preview", opaque), generated in
// code: stripes, checks, flames, numbers, splashes and the rest, one look per folder name.
#pragma once

#include <string_view>
#include <vector>

#include "engine/render/Texture.h"
#include "game/vehicle/CarData.h"

namespace content {

inline constexpr int DecalPictureSize = 128;  // pixels a side

// The decal of a folder. Folders the painter does not know by name get one of its patterns
// picked and varied by the name, so a new decal in the catalogue still shows something.
engine::TexturePtr PaintDecal(std::string_view folder);

// Registers the decal and preview of every decal folder of `cars` (but the no-decal folder);
// pictures already registered are kept.
void RegisterDecalPictures(const std::vector<game::CarData>& cars);

}  // namespace content
