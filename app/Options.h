// What the command line asked for, shared by the subcommands.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct GlobalOptions {
    std::string dataDir;     // empty: $XDG_DATA_HOME/lanesplit or ~/.local/share/lanesplit
    std::string configPath;  // empty: config/lanesplit.toml, found as Paths.cpp says
    std::vector<std::string> settings;  // "key=value" overrides, applied after the file
    std::string logLevel = "info";
    bool headless = false;
    int frames = 0;  // 0: run until the game ends (headless: a default length)
    // Windowed runs only: PNGs of the window at these ride seconds, into screenshotDir.
    std::vector<float> screenshotAt;
    std::vector<std::string> screenshotCameras;  // a camera view per screenshot
    std::string screenshotDir = ".";
    std::string frameStatsPath;  // frame times and draw calls as JSON at the end
    // Windowed runs only: every drawn frame steps the game 1/60 s, whatever it took, so a
    // scenario, its screenshots and its trace meet at the same ride times as headless.
    bool fixedStep = false;
};

// The folder of the player's save and other per-user files.
std::filesystem::path ResolveDataDir(const GlobalOptions& options);

// The deployment settings file to read: the --config path, else config/lanesplit.toml in the
// working folder, else the one in the source tree. Nothing when none exists.
std::optional<std::filesystem::path> ResolveConfigPath(const GlobalOptions& options);

}  // namespace app
