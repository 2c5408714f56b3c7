// Keyword, texture and float tables of a material; small, so flat lists. And the registry of
// shared materials by path.
#include "engine/render/Material.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Process.h"

namespace engine {
namespace {

// Keeps each material's keywords, textures and floats in short lists searched from the front, and
// a process-wide table of shared materials by path. Changes to a material raise its version
// number, so a reader can compare versions instead of contents. Register fills the shared table,
// Get reads it and warns about a missing path, and the reset empties both the table and the record
// of warnings.
struct Registry {
    // The transparent comparison lets a string_view be looked up without building a string.
    std::map<std::string, MaterialPtr, std::less<>> materials;
    std::set<std::string, std::less<>> warned;
};

Registry& Shared() {
    static Registry registry;
    return registry;
}

}  // namespace

// A keyword is stored at most once, and enabling it again leaves the version alone.
void Material::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) {
        _keywords.emplace_back(keyword);
        ++_version;
    }
}

void Material::DisableKeyword(std::string_view keyword) {
    // The size before and after tells whether anything was removed; disabling an absent keyword is
    // no change.
    const auto before = _keywords.size();
    std::erase_if(_keywords, [&](const std::string& k) { return k == keyword; });
    if (_keywords.size() != before) {
        ++_version;
    }
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(_keywords.begin(), _keywords.end(), keyword) != _keywords.end();
}

void Material::SetTexture(std::string_view slot, std::string path) {
    ++_version;
    for (auto& [name, value] : _textures) {
        if (name == slot) {
            value = std::move(path);
            return;
        }
    }
    _textures.emplace_back(std::string(slot), std::move(path));
}

// A slot set to an empty path reads like one never set: null. The pointer refers into the list, so
// do not keep it across a SetTexture.
const std::string* Material::GetTexture(std::string_view slot) const {
    for (const auto& [name, value] : _textures) {
        if (name == slot) {
            return value.empty() ? nullptr : &value;
        }
    }
    return nullptr;
}

// Writing the value already stored keeps the version, so setting the same float each frame costs
// no update. A new name always counts as a change.
void Material::SetFloat(std::string_view name, float value) {
    for (auto& [key, stored] : _floats) {
        if (key == name) {
            if (stored != value) {
                stored = value;
                ++_version;
            }
            return;
        }
    }
    _floats.emplace_back(std::string(name), value);
    ++_version;
}

float Material::GetFloat(std::string_view name, float fallback) const {
    for (const auto& [key, stored] : _floats) {
        if (key == name) {
            return stored;
        }
    }
    return fallback;
}

void Materials::Register(std::string path, MaterialPtr material) {
    if (!material) {
        Log::Error("render: material {} is null; not registered", path);
        return;
    }
    auto& materials = Shared().materials;
    if (materials.contains(path)) {
        Log::Warning("render: material {} registered again; the new one replaces it", path);
    }
    // The path is moved only here, after the check and the warning have used it.
    materials[std::move(path)] = std::move(material);
}

MaterialPtr Materials::Get(std::string_view path) {
    auto& registry = Shared();
    const auto it = registry.materials.find(path);
    if (it != registry.materials.end()) {
        return it->second;
    }
    // Warns once per missing path, so a lookup repeated each frame does not flood the log; the
    // path stays noted until ResetState.
    if (!registry.warned.contains(path)) {
        registry.warned.emplace(path);
        Log::Warning("render: no material at {}", path);
    }
    return nullptr;
}

bool Materials::Contains(std::string_view path) {
    return Shared().materials.contains(path);
}

void Materials::ResetState() {
    Shared() = Registry{};
}

LANESPLIT_REGISTER_RESET(Materials, &Materials::ResetState);

}  // namespace engine
