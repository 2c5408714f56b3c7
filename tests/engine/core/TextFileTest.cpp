// Whole-file reads: every byte comes back, and a file that cannot be read says which and why.
#include "engine/core/TextFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "tests/support/TempDir.h"

namespace engine {
namespace {

TEST(TextFile, ReadsEveryByteIncludingNulsAndLineEnds) {
    testsupport::TempDir dir;
    const std::string bytes("line\r\nnul\0here\n", 15);
    std::ofstream(dir / "data.bin", std::ios::binary) << bytes;
    std::ofstream(dir / "empty.txt", std::ios::binary);

    const auto text = ReadTextFile(dir / "data.bin");
    ASSERT_TRUE(text) << text.Error();
    EXPECT_EQ(text.Value(), bytes);
    const auto empty = ReadTextFile(dir / "empty.txt");
    ASSERT_TRUE(empty) << empty.Error();
    EXPECT_EQ(empty.Value(), "");
}

TEST(TextFile, AFileThatCannotBeReadIsNamedWithTheReason) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        std::filesystem::path path;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", dir / "missing.json", "No such file"},
        // A folder opens as an empty stream on Linux: it must not read as an empty file.
        {"folder", dir.Path(), "a folder, not a regular file"},
        // Endless: read whole, it would fill the memory.
        {"device", "/dev/zero", "a character device, not a regular file"},
        // With no writer, opening it to read would wait for ever.
        {"fifo", dir / "pipe", "a FIFO, not a regular file"},
    };
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const Case& c : cases) {
        const auto text = ReadTextFile(c.path);
        ASSERT_FALSE(text) << c.name;
        EXPECT_EQ(text.Error().rfind(c.path.string() + ": cannot be read", 0), 0u)
            << c.name << ": " << text.Error();
        EXPECT_NE(text.Error().find(c.reason), std::string::npos) << c.name << ": " << text.Error();
    }
}

TEST(TextFile, AFileLongerThanTheBoundIsRefusedAndOneAtTheBoundIsRead) {
    testsupport::TempDir dir;
    std::ofstream(dir / "ten.txt", std::ios::binary) << "0123456789";
    const auto atBound = ReadTextFile(dir / "ten.txt", 10);
    ASSERT_TRUE(atBound) << atBound.Error();
    EXPECT_EQ(atBound.Value(), "0123456789");
    const auto over = ReadTextFile(dir / "ten.txt", 9);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.Error(), (dir / "ten.txt").string() + ": cannot be read (larger than 9 bytes)");
}

}  // namespace
}  // namespace engine
