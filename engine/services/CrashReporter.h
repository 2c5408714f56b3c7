// Writes a crash report (time, version, signal or exception, backtrace) into
// the data directory when the process dies of an uncaught exception or a fatal
// signal, then lets it end as it would have. The next start finds the reports.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace engine {

class CrashReporter {
public:
    // Installs the handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and
    // std::terminate; reports go to `folder`/crash-<utc seconds>-<pid>.txt.
    // Everything the signal handler needs is prepared here, so the handler
    // makes only async-signal-safe calls.
    static void Install(const std::filesystem::path& folder, std::string_view version);
    [[nodiscard]] static bool IsInstalled();

    // Reports left by earlier runs that were not logged yet: each is logged as
    // a warning once and then renamed to <name>.seen, so nothing is deleted.
    static std::vector<std::filesystem::path> LogPendingReports(
        const std::filesystem::path& folder);
};

}  // namespace engine
