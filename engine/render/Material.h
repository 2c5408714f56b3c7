// How a surface is drawn: a colour, named texture slots, keywords that switch
// shader features ("_HASDECAL") and named float values ("_IsBright"). Data
// only; a backend turns it into shader state. Renderers that must be painted
// on their own (a motorbike's body) hold their own copy.
#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Material {
public:
    explicit Material(std::string name = "Material") : _name(std::move(name)) {}

    [[nodiscard]] const std::string& Name() const { return _name; }

    glm::vec4 color{1.0f};

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    [[nodiscard]] bool IsKeywordEnabled(std::string_view keyword) const;

    // Textures are named by their resource path ("Decals/3/decal"); an empty
    // path clears the slot.
    void SetTexture(std::string_view slot, std::string path);
    [[nodiscard]] const std::string* GetTexture(std::string_view slot) const;

    void SetFloat(std::string_view name, float value);
    [[nodiscard]] float GetFloat(std::string_view name, float fallback = 0.0f) const;

    // Bumped on every change, so a backend re-uploads only what changed.
    [[nodiscard]] unsigned Version() const { return _version; }

private:
    std::string _name;
    std::vector<std::string> _keywords;
    std::vector<std::pair<std::string, std::string>> _textures;
    std::vector<std::pair<std::string, float>> _floats;
    unsigned _version = 0;
};

using MaterialPtr = std::shared_ptr<Material>;

// Shared materials by resource path ("Materials/desaturated"): content registers them, game code
// asks by path. Every user of a path shares the one material.
class Materials {
public:
    // Registers (or, with a warning, replaces) the material at `path`; a null one is refused.
    static void Register(std::string path, MaterialPtr material);
    // The material at `path`, or nullptr with one warning per unknown path.
    [[nodiscard]] static MaterialPtr Get(std::string_view path);
    [[nodiscard]] static bool Contains(std::string_view path);
    static void ResetState();
};

}  // namespace engine
