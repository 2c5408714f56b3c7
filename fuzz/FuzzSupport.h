// What every fuzz target shares: a quiet log, a private scratch folder per process (in memory
// where the machine has one, so the save's syncs cost nothing) and whole-file writes.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace fuzz {

// A warning per refused input would cost more than the decoding itself.
inline void Quiet() {
    engine::Log::SetLevel(engine::LogLevel::Off);
}

constexpr std::string_view ScratchPrefix = "lanesplit-fuzz-";

// The folder this process writes its inputs to; made on first use, one per process (named by
// its id), so the parallel jobs of a long run never share a file. libFuzzer ends a run with
// _Exit, past any clean-up of ours, so each run removes the folders of runs that have ended.
inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path base = "/dev/shm";
        std::error_code ec;
        if (!std::filesystem::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0)
            base = std::filesystem::temp_directory_path();
        for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(ScratchPrefix, 0) != 0)
                continue;
            const long pid = std::strtol(name.c_str() + ScratchPrefix.size(), nullptr, 10);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                std::filesystem::remove_all(entry.path(), ec);
        }
        const std::filesystem::path made =
            base / (std::string(ScratchPrefix) + std::to_string(::getpid()));
        std::filesystem::remove_all(made, ec);
        if (!std::filesystem::create_directories(made, ec))
            std::abort();
        return made;
    }();
    return folder;
}

inline void WriteFile(const std::filesystem::path& file, const std::uint8_t* data,
                      std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        std::abort();
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
