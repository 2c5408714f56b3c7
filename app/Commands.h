// The subcommands of the lanesplit executable. Each returns the process exit code.
#pragma once

#include <string>

#include "app/Options.h"
#include "app/RideScenario.h"

namespace app {

// `lanesplit` with no subcommand, a game run on the player's save: the window, or headless the
// same scenes for --frames frames with a JSON summary. 1 when the save or the content fails.
int Play(const GlobalOptions& options);
// `lanesplit ride`: 0 when the ride ran, 1 for a bad scenario file, content or save, 2 for a bad
// flag. A ride in the window or with --save is a game run on the player's save; a headless ride
// is a tool on an in-memory save.
int Ride(const GlobalOptions& options, const RideFlags& flags);

// `lanesplit showroom`: the motorbikes (or with `tires` the tires) one at a time in a window;
// with `all` each is pictured into --screenshot-dir as <name>.png and the window closes. 3
// without a display, 1 when the content fails or the window closed early.
int Showroom(const GlobalOptions& options, bool tires, bool all);

int SavePath(const GlobalOptions& options);
int SaveExport(const GlobalOptions& options, const std::string& file);
// An empty backup empties the save, so it is taken only with `replaceAll`.
int SaveImport(const GlobalOptions& options, const std::string& file, bool replaceAll);

}  // namespace app
