// Whole-file reads with the reason of a failure in the message.
#include "engine/core/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

Result<std::string> ReadTextFile(const std::filesystem::path& file) {
    std::error_code code;
    if (std::filesystem::is_directory(file, code)) {
        return Fail(file.string() + ": cannot be read (a folder)");
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return Fail(file.string() + ": cannot be read (" + std::strerror(errno) + ")");
    }
    std::ostringstream text;
    text << stream.rdbuf();
    if (stream.bad()) {
        return Fail(file.string() + ": cannot be read (read error)");
    }
    return std::move(text).str();
}

}  // namespace engine
