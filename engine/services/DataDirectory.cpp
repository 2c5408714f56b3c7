// Where the player's files live for this process.
#include "engine/services/DataDirectory.h"

#include "engine/core/Process.h"

namespace engine {
namespace {
// Holds one process-wide folder and joins relative file names to it; absolute names, and all names
// while the folder is empty, come back unchanged.
std::filesystem::path current;
}  // namespace

void DataDirectory::Set(const std::filesystem::path& path) {
    current = path;
}

const std::filesystem::path& DataDirectory::Get() {
    return current;
}

std::filesystem::path DataDirectory::Resolve(const std::filesystem::path& name) {
    if (name.is_absolute() || current.empty()) {
        return name;
    }
    // With the folder /data, the name a.jsonl gives /data/a.jsonl.
    return current / name;
}

void DataDirectory::ResetState() {
    current.clear();
}

LANESPLIT_REGISTER_RESET(DataDirectory, &DataDirectory::ResetState);

}  // namespace engine
