// Reads a whole file as text: the one way content, language tables, settings and scenarios are
// read from disk.
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Result.h"

namespace engine {

// The file's bytes as they are; fails with "<path>: cannot be read (<reason>)".
Result<std::string> ReadTextFile(const std::filesystem::path& file);

}  // namespace engine
