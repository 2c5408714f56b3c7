// Backups of the save from outside: the bounded read of a backup file and the checks of its
// JSON (one object of typed values, no key twice, no NUL in a key, only keys the caller knows).
// Both take plain bytes or a path, so any input can be driven through them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Result.h"
#include "engine/storage/SealedValue.h"

namespace engine {

// A real save exports to a few tens of kilobytes; a backup larger than this is not one.
constexpr std::uintmax_t MaxSaveBackupBytes = std::uintmax_t{4} << 20;

using SavedEntries = std::vector<std::pair<std::string, SavedValue>>;

// The file's bytes, refused unless it is a regular file of at most MaxSaveBackupBytes (a FIFO, a
// device or a folder is refused without waiting on it or reading it).
Result<std::string> ReadSaveBackupFile(const std::filesystem::path& path);

// The typed values of an export document; the error names the key and the field.
Result<SavedEntries> EntriesFromJson(const nlohmann::json& document);

// Checks the bytes of a backup and returns its document. `knownKey`, when given, says which keys
// a save may hold; the error names every key it refuses.
Result<nlohmann::json> DecodeSaveBackup(std::string_view bytes,
                                        const std::function<bool(std::string_view)>& knownKey = {});

}  // namespace engine
