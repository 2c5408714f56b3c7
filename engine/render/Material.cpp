// Keyword, texture and float tables of a material; small, so flat lists.
#include "engine/render/Material.h"

#include <algorithm>

namespace engine {

void Material::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) {
        _keywords.emplace_back(keyword);
        ++_version;
    }
}

void Material::DisableKeyword(std::string_view keyword) {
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

const std::string* Material::GetTexture(std::string_view slot) const {
    for (const auto& [name, value] : _textures) {
        if (name == slot) {
            return value.empty() ? nullptr : &value;
        }
    }
    return nullptr;
}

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

}  // namespace engine
