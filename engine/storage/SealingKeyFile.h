// The installation's sealing key on disk: save.key, 32 random bytes readable
// by the owner only, written once on the first start and never overwritten.
// Both calls take a path and nothing else, so they can be driven by any bytes.
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Result.h"
#include "engine/storage/SealedValue.h"

namespace engine {

// Unreadable: the process is not allowed to read it (permissions), which is no damage: the file
// is left as it is.
enum class KeyFileState { Loaded, Missing, Damaged, Unreadable };

struct KeyFileRead {
    KeyFileState state = KeyFileState::Missing;
    SealingKey key{};
    std::string problem;  // why a Damaged file cannot be used: "has 17 bytes instead of 32"
};

KeyFileRead ReadKeyFile(const std::filesystem::path& path);

// Creates the file (never replacing one), writes a fresh key into `key` and the
// file fully and makes it durable: written to a temporary file, synced, then
// linked into place, so no reader ever sees a key half written. On failure
// nothing is left behind, `key` is wiped and the error says why. (The key is
// not the result's value: its one copy stays with the owner that wipes it.)
Result<void> CreateKeyFile(const std::filesystem::path& path, SealingKey& key);

}  // namespace engine
