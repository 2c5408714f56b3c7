// The folder of the player's files (save, analytics, crash reports, remote
// settings), set once by the app at start-up so services can find their files.
#pragma once

#include <filesystem>

namespace engine {

class DataDirectory {
public:
    static void Set(const std::filesystem::path& path);
    // Empty until set: services then keep their files in the working folder.
    [[nodiscard]] static const std::filesystem::path& Get();
    // A setting's file name inside the data directory (absolute paths stay as they are).
    [[nodiscard]] static std::filesystem::path Resolve(const std::filesystem::path& name);
    static void ResetState();
};

}  // namespace engine
