// The analytics stand-in: one JSON object per line, appended and flushed at once.
#include "engine/services/AnalyticsService.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/TextFile.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/Settings.h"

namespace engine {
namespace {

// Turns each event or user property into one JSON object and appends it as a line to the sink
// file. Both logging calls build their object and pass the dumped text to Append, which does the
// writing and keeps the line count and the warning flag. Current makes the process-wide instance
// on first use, so the data directory has to be set before that for a relative sink name to land
// in it. Tail needs no instance and reads a sink back in fixed-size blocks.
std::unique_ptr<AnalyticsService> current;

std::int64_t UtcSecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

AnalyticsService::AnalyticsService(std::filesystem::path path) : _path(std::move(path)) {}

AnalyticsService& AnalyticsService::Current() {
    if (!current) {
        const std::string sink = Settings::Current().GetString("analytics.sink", "analytics.jsonl");
        // The path is fixed here: a later change of the setting or the data directory has no
        // effect until ResetState drops the instance.
        current = std::make_unique<AnalyticsService>(DataDirectory::Resolve(sink));
    }
    return *current;
}

void AnalyticsService::ResetState() {
    current.reset();
}

void AnalyticsService::LogEvent(std::string_view name, const Parameters& parameters) {
    nlohmann::json line;
    line["time"] = UtcSecondsNow();
    line["event"] = name;
    // Starting from an empty object writes {} for an event without parameters; a default json
    // value would be written as null.
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : parameters) {
        values[key] = value;
    }
    line["parameters"] = std::move(values);
    // dump() escapes line breaks inside strings, so a value holding one still takes a single line
    // of the file.
    Append(line.dump());
}

void AnalyticsService::SetUserProperty(std::string_view name, std::string_view value) {
    nlohmann::json line;
    line["time"] = UtcSecondsNow();
    line["user_property"] = name;
    line["value"] = value;
    Append(line.dump());
}

void AnalyticsService::Append(const std::string& line) {
    std::error_code ec;
    if (_path.has_parent_path()) {
        std::filesystem::create_directories(_path.parent_path(), ec);
    }
    // Opened per line: analytics lines are rare (a run start, a button), and a
    // line on disk at once survives a crash that follows.
    std::ofstream out(_path, std::ios::binary | std::ios::app);
    out << line << '\n';
    out.flush();
    // The stream remembers a failed open, write or flush, so this one test covers all three.
    if (!out) {
        if (!_failed) {
            Log::Warning("analytics: cannot append to {}; events are not recorded", _path.string());
        }
        _failed = true;
        return;
    }
    // A line that gets through arms the warning again, so a sink that recovers and then fails is
    // reported anew.
    _failed = false;
    ++_linesWritten;
}

Result<std::vector<std::string>> AnalyticsService::Tail(const std::filesystem::path& path,
                                                        std::size_t count) {
    auto opened = OpenRegularFile(path);
    if (!opened) {
        return Fail(opened.Error());
    }
    const int fd = opened.Value();
    std::deque<std::string> last;
    std::string line;
    bool cut = false;  // the line being read has passed MaxTailLineBytes
    const auto endLine = [&] {
        if (count > 0) {
            last.push_back(std::move(line));
            // Dropping from the front bounds the memory: with a count of 2, lines a, b, c leave b,
            // c.
            if (last.size() > count)
                last.pop_front();
        }
        line.clear();
        cut = false;
    };
    char buffer[1 << 16];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const std::string reason = std::strerror(errno);
            ::close(fd);
            return Fail(path.string() + ": cannot be read to its end (" + reason + ")");
        }
        for (const char c : std::string_view(buffer, static_cast<std::size_t>(got))) {
            if (c == '\n') {
                endLine();
            } else if (line.size() < MaxTailLineBytes) {
                line += c;
            } else if (!cut) {
                // The mark takes the line past the limit and the flag drops what follows, so the
                // mark is added once per line.
                line += TailCutMark;
                cut = true;
            }
        }
    }
    ::close(fd);
    // A last line without a newline still counts, while a file ending in one gains no empty extra
    // line.
    if (!line.empty())
        endLine();
    return std::vector<std::string>(last.begin(), last.end());
}

LANESPLIT_REGISTER_RESET(AnalyticsService, &AnalyticsService::ResetState);

}  // namespace engine
