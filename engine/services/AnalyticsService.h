// Stand-in for the analytics service: events and user properties appended as
// JSON lines to the file named by [analytics] sink in the data directory, each
// line flushed when written so a crash loses none of them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class AnalyticsService {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    // Appends to `path` (created with its folder when missing). Nothing opens
    // until the first line is written.
    explicit AnalyticsService(std::filesystem::path path);

    // The service of this process: the [analytics] sink in the data directory.
    static AnalyticsService& Current();
    static void ResetState();

    // {"time":<utc s>,"event":name,"parameters":{...}}
    void LogEvent(std::string_view name, const Parameters& parameters = {});
    // {"time":<utc s>,"user_property":name,"value":value}
    void SetUserProperty(std::string_view name, std::string_view value);

    [[nodiscard]] const std::filesystem::path& Path() const { return _path; }
    [[nodiscard]] std::int64_t LinesWritten() const { return _linesWritten; }

    // The last `count` lines of a sink file; fails when it cannot be read or is no regular file
    // (a device would never end, a FIFO never answer). A line longer than MaxTailLineBytes (no
    // line the service writes) keeps its start, followed by TailCutMark.
    static Result<std::vector<std::string>> Tail(const std::filesystem::path& path,
                                                 std::size_t count);
    static constexpr std::size_t MaxTailLineBytes = 64 * 1024;
    static constexpr std::string_view TailCutMark = " [line cut]";

private:
    void Append(const std::string& line);

    std::filesystem::path _path;
    std::int64_t _linesWritten = 0;
    bool _failed = false;  // warned once about an unwritable sink
};

}  // namespace engine
