// The lanesplit command line: global options, subcommands and their exit codes.
#pragma once

namespace app {

// Exit codes: 0 success, 1 a run that failed (bad content, save error), 2 bad command line.
int RunCli(int argc, char** argv);

}  // namespace app
