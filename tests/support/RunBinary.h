// Runs the real lanesplit binary (or another program, such as the test binary itself) as a
// child process and collects its exit code and output, for tests of the command line and
// end-to-end runs.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace testsupport {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The error lines ("[E] ...") a child logged to its standard error: a child has no test main
// to fail it.
inline std::vector<std::string> LoggedErrors(const std::string& err) {
    std::vector<std::string> errors;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("[E] ", 0) == 0) {
            errors.push_back(line);
        }
    }
    return errors;
}

// Runs `binary`; `arguments` is shell text appended to its path, `environment` shell text put
// before it; `scratch` holds the captured streams.
inline RunResult RunProgram(const std::string& binary, const std::string& arguments,
                            const std::filesystem::path& scratch,
                            const std::string& environment = "") {
    const auto outPath = scratch / "stdout.txt";
    const auto errPath = scratch / "stderr.txt";
    const std::string command = environment + " " + binary + " " + arguments + " </dev/null >" +
                                outPath.string() + " 2>" + errPath.string();
    const int status = std::system(command.c_str());
    RunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    return result;
}

#ifdef LANESPLIT_BINARY
// Runs the game. Every error line the game logged is logged again in the test, so a test that
// does not declare it (testsupport::ExpectError) fails, as it would had the run been in-process.
inline RunResult RunLanesplit(const std::string& arguments, const std::filesystem::path& scratch,
                              const std::string& environment = "") {
    RunResult result = RunProgram(LANESPLIT_BINARY, arguments, scratch, environment);
    for (const std::string& line : LoggedErrors(result.err)) {
        engine::Log::Error("lanesplit run: {}", line);
    }
    return result;
}
#endif

}  // namespace testsupport
