// Crash reports written from a fatal-signal handler (async-signal-safe calls
// only: open, write, close, time, getpid, backtrace into static storage) or from
// the terminate handler, then the process ends as it would have.
#include "engine/services/CrashReporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int MaximumFrames = 64;
// 64 KiB: room for the handler when the main stack has overflowed.
constexpr std::size_t AlternateStackBytes = 64 * 1024;

// Filled by Install; read-only once a handler can run.
char folderText[4096] = {};
char versionText[128] = {};
bool installed = false;
alignas(16) char alternateStack[AlternateStackBytes];
void* frames[MaximumFrames];

void WriteText(int fd, const char* text) {
    std::size_t length = std::strlen(text);
    while (length > 0) {
        const ssize_t written = write(fd, text, length);
        if (written <= 0) {
            if (written < 0 && errno == EINTR)
                continue;
            return;
        }
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

// Decimal digits of `value` into `out` (at least 21 bytes); no allocation, no locale.
void FormatNumber(long long value, char* out) {
    char digits[24];
    int count = 0;
    const bool negative = value < 0;
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                            : static_cast<unsigned long long>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    int at = 0;
    if (negative)
        out[at++] = '-';
    while (count > 0)
        out[at++] = digits[--count];
    out[at] = '\0';
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "signal";
    }
}

// Appends `text` to the fixed buffer `out` of `size` bytes, always terminated.
void Append(char* out, std::size_t size, const char* text) {
    const std::size_t used = std::strlen(out);
    if (used + 1 >= size)
        return;
    std::strncat(out, text, size - used - 1);
}

// Writes one report; `signal` 0 for an exception described by `what`.
void WriteReport(int signal, const char* what) {
    char number[24];
    char path[sizeof(folderText) + 64] = {};
    Append(path, sizeof(path), folderText);
    Append(path, sizeof(path), "/crash-");
    const std::time_t now = std::time(nullptr);
    FormatNumber(static_cast<long long>(now), number);
    Append(path, sizeof(path), number);
    Append(path, sizeof(path), "-");
    FormatNumber(static_cast<long long>(getpid()), number);
    Append(path, sizeof(path), number);
    Append(path, sizeof(path), ".txt");

    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    WriteText(fd, "Lanesplit crash report\ntime: ");
    FormatNumber(static_cast<long long>(now), number);
    WriteText(fd, number);
    WriteText(fd, " (UTC seconds since 1970)\nversion: ");
    WriteText(fd, versionText);
    if (signal != 0) {
        WriteText(fd, "\nsignal: ");
        FormatNumber(signal, number);
        WriteText(fd, number);
        WriteText(fd, " ");
        WriteText(fd, SignalName(signal));
    } else {
        WriteText(fd, "\nuncaught exception: ");
        WriteText(fd, what);
    }
    WriteText(fd, "\nbacktrace:\n");
    const int count = backtrace(frames, MaximumFrames);
    backtrace_symbols_fd(frames, count, fd);
    close(fd);
}

void OnFatalSignal(int signal, siginfo_t*, void*) {
    WriteReport(signal, nullptr);
    // SA_RESETHAND put the default action back: raising again ends the
    // process with the original signal, so a parent sees the real cause.
    raise(signal);
}

void OnTerminate() {
    std::string what = "unknown";
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
            what = "not a std::exception";
        }
    } else {
        what = "std::terminate called without an exception";
    }
    WriteReport(0, what.c_str());
    // One report per crash: abort's SIGABRT must not write a second one.
    signal(SIGABRT, SIG_DFL);
    std::abort();
}

}  // namespace

void CrashReporter::Install(const std::filesystem::path& folder, std::string_view version) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string folderString = folder.string();
    if (folderString.size() >= sizeof(folderText)) {
        Log::Warning("crash: report folder path too long; crash reports are off: {}", folderString);
        return;
    }
    std::memcpy(folderText, folderString.c_str(), folderString.size() + 1);
    const std::size_t versionLength = std::min(version.size(), sizeof(versionText) - 1);
    std::memcpy(versionText, version.data(), versionLength);
    versionText[versionLength] = '\0';

    // The first backtrace() loads the unwinder; do it now rather than in a handler.
    backtrace(frames, MaximumFrames);

    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = &OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int fatal : FatalSignals) {
        sigaction(fatal, &action, nullptr);
    }
    std::set_terminate(&OnTerminate);
    installed = true;
}

bool CrashReporter::IsInstalled() {
    return installed;
}

std::vector<std::filesystem::path> CrashReporter::LogPendingReports(
    const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> reports;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && name.starts_with("crash-") && name.ends_with(".txt")) {
            reports.push_back(entry.path());
        }
    }
    std::sort(reports.begin(), reports.end());
    for (const auto& report : reports) {
        Log::Warning("crash: the last run ended in a crash; report at {}", report.string());
        std::filesystem::path seen = report;
        seen += ".seen";
        std::filesystem::rename(report, seen, ec);
    }
    return reports;
}

}  // namespace engine
