// The installation's sealing key on disk: save.key, 32 random bytes readable
// by the owner only, written once on the first start and never overwritten.
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Result.h"
#include "engine/storage/SealedValue.h"

namespace engine {

enum class KeyFileState { Loaded, Missing, Damaged };

struct KeyFileRead {
    KeyFileState state = KeyFileState::Missing;
    SealingKey key{};
    std::string problem;  // why a Damaged file cannot be used: "has 17 bytes instead of 32"
};

KeyFileRead ReadKeyFile(const std::filesystem::path& path);

// Creates the file (never replacing one), writes a fresh key into `key` and the
// file fully and makes it durable (file and folder synced). On failure nothing
// is left behind, `key` is wiped and the error says why. (The key is not the
// result's value: its one copy stays with the owner that wipes it.)
Result<void> CreateKeyFile(const std::filesystem::path& path, SealingKey& key);

// Makes a rename or a new name in `folder` survive a power cut.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace engine
