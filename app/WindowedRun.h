// The game in a window, a ride or the game from its first scene, on one loop: frames measured on
// the wall clock, drawn by the GL renderer, the player's devices as input, screenshots on cue
// and frame statistics for the benchmark. A ride is the same ride as the headless one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/RideRunner.h"
#include "app/RideScenario.h"
#include "engine/core/Result.h"
#include "game/run/Enums.h"

namespace app {

struct WindowedOptions {
    // Seconds from the loop's first frame (a ride's seconds) at which a PNG of the window is
    // saved, ascending.
    std::vector<float> screenshotTimes;
    // The camera view for each screenshot, switched to right after the previous one (so the
    // camera has settled by then); the first is the view from the start. Empty: no switching.
    std::vector<game::CameraMode> screenshotCameras;
    std::string screenshotDir = ".";
    // Ends the ride after this many ride seconds or frames. With neither, the ride ends when
    // the window closes, or after the last screenshot when some were asked for.
    std::optional<float> seconds;
    int frames = 0;
    // Writes frame times and draw calls as JSON here at the end (empty: not written).
    std::string frameStatsPath;
    // Steps the game 1/60 s per drawn frame instead of the measured frame time.
    bool fixedStep = false;
    // Runs once the window is open, before the run is set up (a game run opens the player's
    // save there, so a machine without a display leaves the save as it was); a failure ends the
    // run with its message.
    std::function<engine::Result<void>()> beforeStart;
    // Asked after each drawn frame: a file name it gives gets a PNG of that frame in
    // screenshotDir (the showroom's pictures); empty, nothing.
    std::function<std::string()> captureOnDemand;
    // Asked before each frame: true ends the run (the showroom after its last picture).
    std::function<bool()> finished;
};

struct WindowedOutcome {
    bool noDisplay = false;  // the window could not be opened (no X server, no GL 3.3)
    std::string error;       // why, or what went wrong after the ride (screenshots, stats)
    std::string setUpError;  // beforeStart failed: the run did not start
    // The run's summary (a ride's, or the game's frames and last scene), or why it failed.
    engine::Result<nlohmann::json> ride = engine::Fail("the ride did not start");
};

// The window's options the command line gave (screenshots, frames, statistics, fixed steps).
WindowedOptions WindowedOptionsFrom(const GlobalOptions& options);

// Opens the window and rides. The ride's own failures are in `ride`; the window's in `error`.
WindowedOutcome RideInWindow(const RideScenario& scenario, const std::string& tracePath,
                             const WindowedOptions& options);

// Opens the window and runs the game from the scene that beforeStart loaded, across every scene
// it goes on to, until the window closes (or --frames, or the last screenshot).
WindowedOutcome PlayInWindow(const WindowedOptions& options);

// The screenshot file for a ride time: "screenshot-2.50s.png".
std::string ScreenshotFileName(float rideSeconds);

}  // namespace app
