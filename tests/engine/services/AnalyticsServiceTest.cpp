// Analytics lines go to the sink file at once and read back as they were written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/services/AnalyticsService.h"
#include "tests/support/TempDir.h"

namespace {

using engine::AnalyticsService;

// Checks that AnalyticsService appends one JSON object per line to its sink, for events and user
// properties alike, and that the static Tail returns the last lines of such a file. Tail takes
// just a path and a count, so it works beside a living service or after it has gone. Its result
// holds either the lines or an error text, and the tests look at which before reading.
// LinesWritten counts lines that reached the file, not calls made.
TEST(AnalyticsService, EventsAndUserPropertiesReadBackAsJsonLines) {
    testsupport::TempDir dir;
    // The "nested" folder does not exist yet, so the service has to create it before it can write.
    const auto sink = dir / "nested" / "analytics.jsonl";
    AnalyticsService analytics(sink);
    analytics.LogEvent("level_start", {{"level_name", "free_ride_Desert"}});
    analytics.LogEvent("level_up");
    // Written and flushed: a second reader sees it while the service still lives.
    analytics.SetUserProperty("lastSelectedCarModel", "Vexa \"R\" 600");

    // Asking for ten lines of a three-line file gives the three, not an error.
    const auto tail = AnalyticsService::Tail(sink, 10);
    ASSERT_TRUE(tail) << tail.Error();
    const std::vector<std::string>& lines = tail.Value();
    ASSERT_EQ(lines.size(), 3u);
    const auto first = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(first["event"], "level_start");
    EXPECT_EQ(first["parameters"]["level_name"], "free_ride_Desert");
    EXPECT_TRUE(first["time"].is_number_integer());
    // Indexing a non-const JSON object adds a missing key as null, which also counts as empty, so
    // this holds whether the field is absent or an empty object.
    EXPECT_TRUE(nlohmann::json::parse(lines[1])["parameters"].empty());
    const auto property = nlohmann::json::parse(lines[2]);
    EXPECT_EQ(property["user_property"], "lastSelectedCarModel");
    EXPECT_EQ(property["value"], "Vexa \"R\" 600");
    EXPECT_EQ(analytics.LinesWritten(), 3);
}

TEST(AnalyticsService, TailKeepsTheLastLinesAndAppendsAcrossRuns) {
    testsupport::TempDir dir;
    const auto sink = dir / "analytics.jsonl";
    // Each pass opens and closes its own service on the same path. The names run from e0 to e2 in
    // the first pass and from e3 to e5 in the second, so the last two are e4 and e5.
    for (int run = 0; run < 2; ++run) {
        AnalyticsService analytics(sink);
        for (int i = 0; i < 3; ++i)
            analytics.LogEvent("e" + std::to_string(run * 3 + i));
    }
    const auto tail = AnalyticsService::Tail(sink, 2);
    ASSERT_TRUE(tail) << tail.Error();
    const std::vector<std::string>& lines = tail.Value();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "e4");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "e5");
    const auto none = AnalyticsService::Tail(dir / "none.jsonl", 2);
    EXPECT_FALSE(none);
    EXPECT_NE(none.Error().find("none.jsonl"), std::string::npos);
}

// `analytics tail` reads any path the settings name: an endless device or a FIFO with no writer
// is refused at once (it filled the memory, or hung), and one endless line cannot either.
TEST(AnalyticsService, TailRefusesWhatIsNoFileAndCutsAnEndlessLine) {
    testsupport::TempDir dir;
    // If the pipe could not be made, its row below would meet a missing path instead of a FIFO, so
    // the test stops here.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const std::pair<std::filesystem::path, const char*> refused[] = {
        {"/dev/zero", "a character device, not a regular file"},
        {dir / "pipe", "a FIFO, not a regular file"},
        {dir.Path(), "a folder, not a regular file"},
    };
    for (const auto& [path, reason] : refused) {
        const auto tail = AnalyticsService::Tail(path, 5);
        ASSERT_FALSE(tail) << path;
        EXPECT_NE(tail.Error().find(reason), std::string::npos) << tail.Error();
    }

    const auto sink = dir / "analytics.jsonl";
    const std::string endless(3 * AnalyticsService::MaxTailLineBytes, 'x');
    // The file holds four lines: "first", the overlong one, an empty one and one with no line end.
    // The temporary stream closes at the end of the statement, so the text is written out before
    // Tail opens the file. A tail of three drops "first", cuts the overlong line at the limit and
    // adds the mark, and counts both the empty and the unfinished line.
    std::ofstream(sink, std::ios::binary) << "first\n" << endless << "\n\nlast without an end";
    const auto tail = AnalyticsService::Tail(sink, 3);
    ASSERT_TRUE(tail) << tail.Error();
    const std::vector<std::string> expected = {
        std::string(AnalyticsService::MaxTailLineBytes, 'x') +
            std::string(AnalyticsService::TailCutMark),
        "", "last without an end"};
    EXPECT_EQ(tail.Value(), expected);
    // Asking for zero lines is a valid request with an empty answer, unlike the refusals above.
    const auto none = AnalyticsService::Tail(sink, 0);
    ASSERT_TRUE(none) << none.Error();
    EXPECT_TRUE(none.Value().empty());
}

TEST(AnalyticsService, UnwritableSinkWarnsOnceAndCountsNothing) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "taken");
    AnalyticsService analytics(dir / "taken");  // a folder, not a file
    // The capture starts after the service is built, so the one warning counted below comes from
    // the two LogEvent calls. Neither call adds to LinesWritten.
    engine::LogCapture log;
    analytics.LogEvent("level_up");
    analytics.LogEvent("level_up");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "analytics: cannot append"), 1u);
    EXPECT_EQ(analytics.LinesWritten(), 0);
}

}  // namespace
