// The subcommands of the lanesplit executable. Each returns the process exit code.
#pragma once

#include <string>

#include "app/Options.h"
#include "app/RideScenario.h"

namespace app {

// `lanesplit` with no subcommand: until the menus exist, a free ride on Village in the window.
int Play(const GlobalOptions& options);
// Steps an empty scene headless for --frames frames and prints a JSON summary.
int RunEmptyLoop(const GlobalOptions& options);
// `lanesplit ride`: 0 when the ride ran, 1 for a bad scenario file or content, 2 for a bad flag.
int Ride(const GlobalOptions& options, const RideFlags& flags);

int SavePath(const GlobalOptions& options);
int SaveExport(const GlobalOptions& options, const std::string& file);
int SaveImport(const GlobalOptions& options, const std::string& file);

}  // namespace app
