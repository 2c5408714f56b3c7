// `lanesplit save`: backups through the real binary on a real save folder.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"

namespace {

// Runs the save commands of the built binary on a data folder inside a temporary one and judges
// them by exit code, messages and the values a later export gives. A test writes a backup with
// Write, imports it through Run and reads the save back with Export. All runs of one test share
// the same data folder, so each command sees what the earlier ones left and their order matters.
// Each test gets its own fixture object and so starts without a save.
class SaveCommand : public ::testing::Test {
protected:
    testsupport::RunResult Run(const std::string& arguments) {
        return testsupport::RunLanesplit(arguments + " --data-dir " + (dir / "data").string(),
                                         dir.Path());
    }
    // Returns the path so that a call can stand inside the command text. A second call with the
    // same name replaces the file.
    std::string Write(const std::string& name, const std::string& text) {
        const auto path = dir / name;
        std::ofstream(path) << text;
        return path.string();
    }
    nlohmann::json Export() {
        const auto result = Run("save export -");
        // Not fatal, because GoogleTest's ASSERT macros cannot be used in a function that returns
        // a value.
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // The last argument turns parse exceptions off: text that is not JSON gives a discarded
        // value.
        return nlohmann::json::parse(result.out, nullptr, false);
    }

    testsupport::TempDir dir;
};

TEST_F(SaveCommand, ImportThenExportGivesTheValuesBack) {
    const auto backup = Write("backup.json", R"({
        "coins": {"type": "int32", "value": 5000},
        "name": {"type": "string", "value": "Rider"},
        "carItems_kestrel_300_color": {"type": "int32list", "value": [2, 3]}
    })");
    const auto imported = Run("save import " + backup);
    ASSERT_EQ(imported.exitCode, 0) << imported.err;

    const auto exported = Export();
    EXPECT_EQ(exported["coins"]["value"], 5000);
    EXPECT_EQ(exported["name"]["value"], "Rider");
    EXPECT_EQ(exported["carItems_kestrel_300_color"]["value"], nlohmann::json::array({2, 3}));

    const auto file = dir / "again.json";
    ASSERT_EQ(Run("save export " + file.string()).exitCode, 0);
    // Both exports are compared as parsed values, so spacing does not matter, only that the file
    // and standard output carry the same save.
    EXPECT_EQ(nlohmann::json::parse(testsupport::ReadAll(file)), exported);
}

TEST_F(SaveCommand, BadBackupIsRejectedAndTheSaveIsUntouched) {
    // Puts a known value in first, so that each refused import below has something it could
    // damage.
    ASSERT_EQ(
        Run("save import " + Write("good.json", R"({"coins": {"type": "int32", "value": 700}})"))
            .exitCode,
        0);

    struct Bad {
        const char* text;
        const char* mentions;
    };
    // In turn: a value that does not fit its type, a type that does not exist, an entry without
    // type and value, and text that is not JSON.
    for (const Bad& bad : {Bad{R"({"coins": {"type": "int32", "value": "lots"}})", "coins"},
                           Bad{R"({"coins": {"type": "money", "value": 1}})", "coins"},
                           Bad{R"({"coins": 5})", "coins"}, Bad{"{not json", "not valid JSON"}}) {
        const auto result = Run("save import " + Write("bad.json", bad.text));
        EXPECT_EQ(result.exitCode, 1) << bad.text;
        EXPECT_NE(result.err.find(bad.mentions), std::string::npos) << result.err;
        // Exported anew after each bad file, so a failure points at the one that changed the save.
        EXPECT_EQ(Export()["coins"]["value"], 700) << bad.text;
    }
}

TEST_F(SaveCommand, AnOldBackupCannotWindTheTrustedClockBack) {
    ASSERT_EQ(Run("save import " +
                  Write("now.json",
                        R"({"trustedClockHighWater": {"type": "int64", "value": 2000000000}})"))
                  .exitCode,
              0);
    ASSERT_EQ(
        Run("save import " +
            Write(
                "old.json",
                R"({"trustedClockHighWater": {"type": "int64", "value": 1000}, "coins": {"type": "int32", "value": 9}})"))
            .exitCode,
        0);
    const auto exported = Export();
    // The larger mark stays, while the coins of the same file go in: the lower clock value does
    // not cause the whole import to be refused.
    EXPECT_EQ(exported["trustedClockHighWater"]["value"], 2000000000);
    EXPECT_EQ(exported["coins"]["value"], 9);
}

// Nothing is imported first, so the path has to be printed even where no save exists yet.
TEST_F(SaveCommand, PathNamesTheSaveInTheDataFolder) {
    const auto result = Run("save path");
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, (dir / "data" / "save.db").string() + "\n");
}

}  // namespace
