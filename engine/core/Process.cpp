// Keeps the list of class-wide resets in registration order.
#include "engine/core/Process.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Entry {
    std::string name;
    Process::ResetFn reset;
};

std::vector<Entry>& Registry() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

void Process::RegisterReset(std::string_view name, ResetFn reset) {
    for (auto& entry : Registry()) {
        if (entry.name == name) {
            entry.reset = std::move(reset);
            return;
        }
    }
    Registry().push_back({std::string(name), std::move(reset)});
}

void Process::Reset() {
    auto& entries = Registry();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        it->reset();
    }
}

}  // namespace engine
