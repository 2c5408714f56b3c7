// The lanesplit command line: global options, subcommands and their exit codes.
#pragma once

namespace app {

// Exit codes: 0 success, 1 a run that failed (bad content, save error), 2 bad command line,
// 3 no window could be opened (no display, no OpenGL 3.3).
inline constexpr int ExitNoDisplay = 3;
int RunCli(int argc, char** argv);

}  // namespace app
