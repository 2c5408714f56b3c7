// A short flat table of global shader values; cleared with the process.
#include "engine/render/ShaderGlobals.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Process.h"

namespace engine {
namespace {

// Keeps named floats in one vector that setter and getter both search from the front by exact
// name. Being a local static, it is built on first use, whichever file's static initialisers run
// first.
std::vector<std::pair<std::string, float>>& Table() {
    static std::vector<std::pair<std::string, float>> table;
    return table;
}

void ResetGlobals() {
    Table().clear();
}

}  // namespace

LANESPLIT_REGISTER_RESET(ShaderGlobals, &ResetGlobals);

void ShaderGlobals::SetFloat(std::string_view name, float value) {
    for (auto& [key, stored] : Table()) {
        if (key == name) {
            stored = value;
            return;
        }
    }
    // Reached only when no key matched, so a name never has two entries.
    Table().emplace_back(std::string(name), value);
}

float ShaderGlobals::GetFloat(std::string_view name, float fallback) {
    for (const auto& [key, stored] : Table()) {
        if (key == name) {
            return stored;
        }
    }
    return fallback;
}

}  // namespace engine
