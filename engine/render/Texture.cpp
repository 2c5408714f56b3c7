// The picture registry: a sorted map by path, so lookups by string_view never
// allocate and a listing is in a stable order. Cleared with the process.
#include "engine/render/Texture.h"

#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Process.h"

namespace engine {
namespace {

// Maps paths to shared pictures and counts the changes to that map. The Register overloads that
// take pixels or a render target wrap them in a Texture and pass it to the first overload, so a
// single place checks, replaces and stores. Lookups read the same registry, and a caller holding
// an earlier version number can tell that its cached results are out of date.
struct Registry {
    std::map<std::string, TexturePtr, std::less<>> byPath;
    unsigned version = 0;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

void ResetTextures() {
    TheRegistry().byPath.clear();
    // The count goes on rather than back to zero, so a number kept from before the reset does not
    // match again.
    ++TheRegistry().version;
}

}  // namespace

LANESPLIT_REGISTER_RESET(Textures, &ResetTextures);

Texture::Texture(int widthIn, int heightIn, std::vector<std::uint8_t> rgbaIn)
    : width(widthIn), height(heightIn), rgba(std::move(rgbaIn)) {}

// A null target leaves the size at 0 x 0, which IsValid rejects, so Register refuses it.
Texture::Texture(RenderTexturePtr target) : renderTexture(std::move(target)) {
    if (renderTexture) {
        width = renderTexture->width;
        height = renderTexture->height;
    }
    repeat = false;
}

bool Texture::IsValid() const {
    if (renderTexture) {
        return renderTexture->width > 0 && renderTexture->height > 0;
    }
    // A 2 x 3 picture needs 2 * 3 * 4 = 24 bytes. Both sides are widened before multiplying, so
    // the product is not worked out in int.
    return width > 0 && height > 0 &&
           rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
}

bool Textures::Register(std::string path, TexturePtr texture) {
    if (path.empty() || !texture || !texture->IsValid()) {
        // The reasons are tested in the same order as the condition above, so the texture is read
        // only once it is known not to be null.
        Log::Error("textures: picture \"{}\" refused: {}", path,
                   path.empty() ? "empty path"
                   : !texture   ? "no picture"
                                : fmt::format("{}x{} does not match its {} bytes", texture->width,
                                              texture->height, texture->rgba.size()));
        return false;
    }
    Registry& registry = TheRegistry();
    auto found = registry.byPath.find(path);
    if (found != registry.byPath.end()) {
        Log::Warning("textures: picture \"{}\" registered again; the new one replaces it", path);
        found->second = std::move(texture);
    } else {
        registry.byPath.emplace(std::move(path), std::move(texture));
    }
    ++registry.version;
    return true;
}

bool Textures::Register(std::string path, int width, int height, std::vector<std::uint8_t> rgba) {
    return Register(std::move(path), std::make_shared<Texture>(width, height, std::move(rgba)));
}

bool Textures::Register(std::string path, RenderTexturePtr target) {
    return Register(std::move(path), std::make_shared<Texture>(std::move(target)));
}

// An unknown path leaves the version alone, so nobody drops cached lookups for nothing.
void Textures::Unregister(std::string_view path) {
    Registry& registry = TheRegistry();
    auto found = registry.byPath.find(path);
    if (found != registry.byPath.end()) {
        registry.byPath.erase(found);
        ++registry.version;
    }
}

bool Textures::Contains(std::string_view path) {
    return TheRegistry().byPath.find(path) != TheRegistry().byPath.end();
}

// The shared pointer ends with this statement, so the raw one lasts only while the registry or
// another owner holds the picture. Use GetShared to keep it across an Unregister or a replacement.
const Texture* Textures::Get(std::string_view path) {
    return GetShared(path).get();
}

TexturePtr Textures::GetShared(std::string_view path) {
    const Registry& registry = TheRegistry();
    auto found = registry.byPath.find(path);
    return found == registry.byPath.end() ? nullptr : found->second;
}

unsigned Textures::Version() {
    return TheRegistry().version;
}

}  // namespace engine
