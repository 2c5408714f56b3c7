// Links leave the game only as web links, and reach the desktop's opener as one argument that no
// shell reads: a stand-in opener on disk records what it was given.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/DesktopCalls.h"
#include "engine/core/Log.h"
#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Checks the link filter by table, then the whole call with a shell script as the opener. Accepted
// links need http or https and a host that is not empty and does not start with a dash.
TEST(DesktopCalls, OnlyWebLinksOpen) {
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://lanesplit.example/community", true},
        {"http://lanesplit.example/a?b=c&d=e", true},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https://-fullscreen", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"ftp://lanesplit.example", false},
        {"https://lanesplit.example/\nsecond line", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::IsWebLink(c.url), c.opens) << c.url;
    }
}

TEST(DesktopCalls, TheLinkIsTheOpenersOneArgument) {
    testsupport::TempDir dir;
    const fs::path record = dir / "opened.txt";
    const fs::path opener = dir / "opener";
    {
        // The inner block closes the script before it is run; Linux refuses to execute a file
        // still open for writing.
        std::ofstream script(opener);
        // Records the argument count and the first argument, appending so that a second call would
        // show as another line.
        script << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << record.string() << "'\n";
    }
    fs::permissions(opener, fs::perms::owner_all);

    const std::string marker = (dir / "ran").string();
    // If a shell read this link, either touch command could create the marker file.
    const std::string hostile =
        "https://lanesplit.example/a b;touch " + marker + "&x=$(touch " + marker + ")'\"`";
    {
        const engine::LogCapture log(engine::LogLevel::Warning);
        app::OpenWebLink("file:///etc/passwd", opener.c_str());
        EXPECT_TRUE(log.Contains("only http and https links open"));
    }
    app::OpenWebLink(hostile, opener.c_str());
    // Waits up to 5 seconds (100 × 50 ms) for the opener's record.
    for (int i = 0; i < 100 && !fs::exists(record); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The file exists before its line is written, so the script gets a moment to finish.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(testsupport::ReadAll(record), "1|" + hostile + "\n")
        << "the opener ran for the refused link, or got the link cut or changed";
    EXPECT_FALSE(fs::exists(marker)) << "a shell read the link";
}

}  // namespace
