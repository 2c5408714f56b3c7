// Runs the real lanesplit binary as a child process and collects its exit
// code and output, for tests of the command line and end-to-end runs.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

// `arguments` is shell text appended to the binary's path; `scratch` holds the
// captured streams.
inline RunResult RunLanesplit(const std::string& arguments, const std::filesystem::path& scratch,
                              const std::string& environment = "") {
    const auto outPath = scratch / "stdout.txt";
    const auto errPath = scratch / "stderr.txt";
    const std::string command = environment + " " + std::string(LANESPLIT_BINARY) + " " +
                                arguments + " </dev/null >" + outPath.string() + " 2>" +
                                errPath.string();
    const int status = std::system(command.c_str());
    RunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    return result;
}

}  // namespace testsupport
