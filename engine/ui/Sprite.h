// A picture for interface images: a part of a texture with its size in pixels and the borders a
// sliced image keeps unstretched. Content paints them in code and registers them by path
// ("UI/RoundedBox"); screens name them by path.
#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
    TexturePtr texture;
    // The part of the texture in pixels: x, y from the top-left corner (pictures are stored top
    // row first), width, height. Zero size: the whole texture.
    glm::vec4 rectPx{0.0f};
    // Left, bottom, right, top in pixels: the frame a sliced image does not stretch.
    glm::vec4 borderPx{0.0f};

    // Width and height in pixels (a whole texture's when rectPx is empty).
    [[nodiscard]] glm::vec2 SizePx() const;
    // Texture coordinates of the bottom-left and top-right corners (v = 0 is the bottom row).
    [[nodiscard]] glm::vec4 UvRect() const;
};

using SpritePtr = std::shared_ptr<const Sprite>;

class Sprites {
public:
    // Registers (or, with a warning, replaces) the sprite at `path`; a sprite without a valid
    // texture is refused with an error line.
    static bool Register(std::string path, Sprite sprite);
    // The whole texture as a sprite.
    static bool Register(std::string path, TexturePtr texture,
                         glm::vec4 borderPx = glm::vec4(0.0f));
    // The sprite at `path`, or nullptr with one warning per unknown path.
    [[nodiscard]] static SpritePtr Get(std::string_view path);
    [[nodiscard]] static bool Contains(std::string_view path);
    static void ResetState();
};

}  // namespace engine
