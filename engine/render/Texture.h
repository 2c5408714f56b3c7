// Pictures by resource path ("Decals/3/decal", "Lens/WaterDrops"): content
// generates them in code and registers them; materials name them by path. A
// picture can also be a camera's render texture (mirrors, motorbike photos),
// so a material draws what that camera saw.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Camera.h"

namespace engine {

// Shared-owned (TexturePtr), so a backend's cache keyed by address can tell a picture that went
// away, and a new one made at its address, from the one it uploaded (weak_from_this()).
class Texture : public std::enable_shared_from_this<Texture> {
public:
    Texture() = default;
    // A picture of width × height RGBA8 pixels, top row first.
    Texture(int widthIn, int heightIn, std::vector<std::uint8_t> rgbaIn);
    // A picture whose pixels come from a camera rendering into `target`.
    explicit Texture(RenderTexturePtr target);

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first
    bool repeat = true;              // wrap (tiling road) or clamp (decals, overlays)
    RenderTexturePtr renderTexture;  // set: drawn from this render target, rgba unused

    // True when the pixel data matches the size (or it is a render texture).
    [[nodiscard]] bool IsValid() const;
    // Call after changing rgba in place, so a backend uploads it again.
    void MarkChanged() { ++_version; }
    [[nodiscard]] unsigned Version() const { return _version; }

private:
    unsigned _version = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

class Textures {
public:
    // Registers (or, with a warning, replaces) the picture at `path`. A picture
    // whose pixels do not match its size is refused with an error line.
    static bool Register(std::string path, TexturePtr texture);
    static bool Register(std::string path, int width, int height, std::vector<std::uint8_t> rgba);
    // Registers a render texture as a picture, so materials can name it.
    static bool Register(std::string path, RenderTexturePtr target);
    static void Unregister(std::string_view path);

    [[nodiscard]] static bool Contains(std::string_view path);
    // The picture at `path`, or nullptr (quietly: drawing code logs a missing
    // path once and draws white).
    [[nodiscard]] static const Texture* Get(std::string_view path);
    [[nodiscard]] static TexturePtr GetShared(std::string_view path);
    // Bumped on every register or unregister, so a backend drops its cached lookups.
    [[nodiscard]] static unsigned Version();
};

}  // namespace engine
