// Reads a whole file as text: the one way content, language tables, settings and scenarios are
// read from disk.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/core/Result.h"

namespace engine {

// Far above any file the game reads (its largest catalogue is some 15 KiB), and small enough
// that a wrong path to a huge file fails at once instead of filling the memory.
inline constexpr std::size_t MaxTextFileBytes = std::size_t{16} << 20;

// The file's bytes as they are; fails with "<path>: cannot be read (<reason>)": the reason
// names what the path is when it is no regular file (a folder, a device, a FIFO), so a device
// that never ends or a FIFO with no writer cannot stall the read, and refuses a file longer
// than `maxBytes`.
Result<std::string> ReadTextFile(const std::filesystem::path& file,
                                 std::size_t maxBytes = MaxTextFileBytes);

// Opens a regular file to read (for a reader that streams it), refusing anything else with the
// same message as ReadTextFile and without waiting on a FIFO. The descriptor is the caller's to
// close.
Result<int> OpenRegularFile(const std::filesystem::path& file);

}  // namespace engine
