// Where the game finds its settings file and keeps the player's data.
#include <cstdlib>

#include "app/Options.h"

namespace app {

// An empty variable counts as unset: with XDG_DATA_HOME="" the path would otherwise become the
// relative "lanesplit". Nothing is created or checked here.
std::filesystem::path ResolveDataDir(const GlobalOptions& options) {
    if (!options.dataDir.empty()) {
        return options.dataDir;
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::filesystem::path(xdg) / "lanesplit";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "lanesplit";
    }
    // With neither variable set, the folder depends on where the game was started from.
    return std::filesystem::current_path() / "lanesplit-data";
}

std::optional<std::filesystem::path> ResolveConfigPath(const GlobalOptions& options) {
    // A path given by hand is returned unchecked, so a mistyped one is not silently replaced by a
    // default file.
    if (!options.configPath.empty()) {
        return std::filesystem::path(options.configPath);
    }
    const std::filesystem::path relative = std::filesystem::path("config") / "lanesplit.toml";
    std::error_code ec;
    // The error_code overload gives false where the other would throw, so a folder that cannot be
    // read just moves the search on.
    if (std::filesystem::is_regular_file(relative, ec)) {
        return relative;
    }
    const std::filesystem::path bundled = std::filesystem::path(LANESPLIT_SOURCE_DIR) / relative;
    if (std::filesystem::is_regular_file(bundled, ec)) {
        return bundled;
    }
    return std::nullopt;
}

}  // namespace app
