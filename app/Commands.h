// The subcommands of the lanesplit executable. Each returns the process exit code.
#pragma once

#include <string>

#include "app/Options.h"

namespace app {

int Play(const GlobalOptions& options);
// Steps an empty scene headless for --frames frames and prints a JSON summary.
int RunEmptyLoop(const GlobalOptions& options);
int Ride(const GlobalOptions& options);

int SavePath(const GlobalOptions& options);
int SaveExport(const GlobalOptions& options, const std::string& file);
int SaveImport(const GlobalOptions& options, const std::string& file);

}  // namespace app
