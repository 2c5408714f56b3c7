// Sprite maths and the registry of interface pictures.
#include "engine/ui/Sprite.h"

#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Process.h"

namespace engine {
namespace {

// Maps paths to immutable sprites and turns a sprite's pixel rectangle into a size and texture
// coordinates. Register, Get, Contains and ResetState work on one function-local state, built on
// first use. Register checks the texture before storing, and Get returns a shared pointer, so a
// holder keeps its sprite after a replacement or a reset.
struct State {
    std::map<std::string, SpritePtr, std::less<>> sprites;
    std::set<std::string, std::less<>> warned;
};

State& Shared() {
    static State state;
    return state;
}

}  // namespace

glm::vec2 Sprite::SizePx() const {
    if (rectPx.z > 0.0f && rectPx.w > 0.0f) {
        return {rectPx.z, rectPx.w};
    }
    return texture ? glm::vec2(texture->width, texture->height) : glm::vec2(0.0f);
}

// Pixel rows count down from the top while v counts up, so both v values are flipped. In a 100 by
// 50 texture, rectPx {10, 5, 20, 10} gives left 0.1, bottom 0.7, right 0.3, top 0.9. Without a
// usable texture the full 0..1 square is returned, which avoids dividing by zero.
glm::vec4 Sprite::UvRect() const {
    if (!texture || texture->width <= 0 || texture->height <= 0) {
        return {0.0f, 0.0f, 1.0f, 1.0f};
    }
    const glm::vec2 size = SizePx();
    const float w = static_cast<float>(texture->width);
    const float h = static_cast<float>(texture->height);
    const float left = rectPx.x / w;
    const float right = (rectPx.x + size.x) / w;
    const float top = 1.0f - rectPx.y / h;
    const float bottom = 1.0f - (rectPx.y + size.y) / h;
    return {left, bottom, right, top};
}

bool Sprites::Register(std::string path, Sprite sprite) {
    if (!sprite.texture || !sprite.texture->IsValid()) {
        Log::Error("ui: sprite {} has no valid texture; not registered", path);
        return false;
    }
    auto& sprites = Shared().sprites;
    if (sprites.contains(path)) {
        Log::Warning("ui: sprite {} registered again; the new one replaces it", path);
    }
    sprites[std::move(path)] = std::make_shared<const Sprite>(std::move(sprite));
    return true;
}

bool Sprites::Register(std::string path, TexturePtr texture, glm::vec4 borderPx) {
    Sprite sprite;
    sprite.texture = std::move(texture);
    sprite.borderPx = borderPx;
    return Register(std::move(path), std::move(sprite));
}

SpritePtr Sprites::Get(std::string_view path) {
    auto& state = Shared();
    const auto it = state.sprites.find(path);
    if (it != state.sprites.end()) {
        return it->second;
    }
    if (!state.warned.contains(path)) {
        // Remembered until ResetState, so a lookup repeated every frame logs once.
        state.warned.emplace(path);
        Log::Warning("ui: no sprite at {}", path);
    }
    return nullptr;
}

bool Sprites::Contains(std::string_view path) {
    return Shared().sprites.contains(path);
}

void Sprites::ResetState() {
    Shared() = State{};
}

LANESPLIT_REGISTER_RESET(Sprites, &Sprites::ResetState);

}  // namespace engine
