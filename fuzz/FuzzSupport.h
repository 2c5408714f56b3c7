// What every fuzz target shares: a quiet log, a private scratch folder per process (in memory
// where the machine has one, so the save's syncs cost nothing) and whole-file writes.
#pragma once

#include <unistd.h>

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

// The folder this process writes its inputs to; made on first use, one per process, so the
// parallel jobs of a long run never share a file.
inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path base = "/dev/shm";
        std::error_code ec;
        if (!std::filesystem::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0)
            base = std::filesystem::temp_directory_path();
        std::string pattern = (base / "lanesplit-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        const std::filesystem::path made = pattern;
        // Scratch folders are removed when the process ends, crash or not: the next run makes
        // its own.
        std::atexit([] { std::filesystem::remove_all(Scratch()); });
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
