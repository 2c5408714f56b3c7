// A child process that crashes leaves a report in the data folder before it
// ends of the same cause; the next start logs the report once.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/services/CrashReporter.h"
#include "tests/support/TempDir.h"

namespace {

using engine::CrashReporter;

struct Crash {
    const char* name;
    void (*crash)();
    int signal;  // the signal the child ends with
    const char* reportFragment;
};

void RaiseSegv() {
    raise(SIGSEGV);
}

// A real fault: a write into a page the process may not touch.
void WriteToProtectedPage() {
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

[[noreturn]] void ThrowUncaught() {
    throw std::runtime_error("rider fell off the map");
}

// GoogleTest catches exceptions in a test body; one leaving a noexcept function is
// uncaught, as in the game's own loop.
void RunUncaught(void (*crash)()) noexcept {
    crash();
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CrashReporter, ChildCrashWritesAReportFoundAtTheNextStart) {
    const Crash crashes[] = {
        {"raised SIGSEGV", &RaiseSegv, SIGSEGV, "signal: 11 SIGSEGV"},
        {"protected page write", &WriteToProtectedPage, SIGSEGV, "signal: 11 SIGSEGV"},
        {"uncaught exception", &ThrowUncaught, SIGABRT,
         "uncaught exception: rider fell off the map"},
    };
    for (const Crash& c : crashes) {
        testsupport::TempDir dir;
        const auto folder = dir / "crash-reports";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CrashReporter::Install(folder, "9.8.7");
            RunUncaught(c.crash);
            _exit(0);  // not reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << c.name;
        EXPECT_EQ(WTERMSIG(status), c.signal) << c.name;

        engine::LogCapture log;
        const auto reports = CrashReporter::LogPendingReports(folder);
        ASSERT_EQ(reports.size(), 1u) << c.name;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "crash: the last run ended in a crash"), 1u);
        auto seen = reports[0];
        seen += ".seen";
        const std::string report = ReadAll(seen);
        EXPECT_NE(report.find("version: 9.8.7"), std::string::npos) << c.name;
        EXPECT_NE(report.find(c.reportFragment), std::string::npos) << c.name << "\n" << report;
        EXPECT_NE(report.find("time: "), std::string::npos) << c.name;
        EXPECT_NE(report.find("backtrace:\n"), std::string::npos) << c.name;
        // Once logged, a report is not announced again (and is kept).
        EXPECT_TRUE(CrashReporter::LogPendingReports(folder).empty()) << c.name;
    }
}

TEST(CrashReporter, NoReportFolderMeansNothingToLog) {
    testsupport::TempDir dir;
    engine::LogCapture log;
    EXPECT_TRUE(CrashReporter::LogPendingReports(dir / "absent").empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

}  // namespace
