// Keeps the class-wide resets in the order they run: by layer, then by name.
#include "engine/core/Process.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Entry {
    ResetLayer layer;
    std::string name;
    Process::ResetFn reset;
};

// Kept sorted as entries come, so a reset (twice per test) only walks it.
std::vector<Entry>& Registry() {
    static std::vector<Entry> entries;
    return entries;
}

bool RunsBefore(const Entry& a, const Entry& b) {
    return std::tie(a.layer, a.name) < std::tie(b.layer, b.name);
}

}  // namespace

void Process::RegisterReset(ResetLayer layer, std::string_view name, ResetFn reset) {
    auto& entries = Registry();
    std::erase_if(entries, [&](const Entry& entry) { return entry.name == name; });
    Entry entry{layer, std::string(name), std::move(reset)};
    const auto at = std::upper_bound(entries.begin(), entries.end(), entry, RunsBefore);
    entries.insert(at, std::move(entry));
}

void Process::Reset() {
    for (const Entry& entry : Registry()) {
        entry.reset();
    }
}

}  // namespace engine
