// A save whose tables have our columns but lost their key constraint (rebuilt by a tool, or by
// another program): the first write used to crash the game in SQLite. Found by the save_db fuzz
// target.
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/SaveDatabase.h"
#include "tests/engine/storage/SaveTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/TempDir.h"

namespace {

using savetest::RawDatabase;

// The same columns and rows, without PRIMARY KEY or NOT NULL: CREATE TABLE ... AS SELECT keeps
// only the columns.
std::string Reshape(const std::string& table) {
    return "CREATE TABLE reshaped AS SELECT * FROM " + table + "; DROP TABLE " + table +
           "; ALTER TABLE reshaped RENAME TO " + table + ";";
}

TEST(ReshapedTable, WritingToATableWithoutItsKeyConstraintNeverCrashes) {
    for (const char* table : {"obscured_values", "plain_values"}) {
        SCOPED_TRACE(table);
        testsupport::TempDir dir;
        {
            auto database = engine::SaveDatabase::Open(dir.Path());
            ASSERT_NE(database, nullptr);
            ASSERT_TRUE(database->Obscured().SetInt("coins", 700));
            ASSERT_TRUE(database->Plain().SetInt("consent", 1));
        }
        RawDatabase(dir / "save.db").Execute(Reshape(table));

        auto database = engine::SaveDatabase::Open(dir.Path());
        ASSERT_NE(database, nullptr);
        if (database->Obscured().GetInt("coins", 0) != 700) {
            // Set aside as not this game's save: the fresh one takes writes.
            EXPECT_TRUE(database->Obscured().SetInt("coins", 800));
            EXPECT_TRUE(database->Plain().SetInt("consent", 2));
            continue;
        }
        // Opened as it is: writes to that table are reported as not committed and the values
        // before them stay.
        testsupport::ExpectError notWritten("save: could not");
        const bool obscured = std::string(table) == "obscured_values";
        EXPECT_EQ(database->Obscured().SetInt("coins", 800), !obscured);
        EXPECT_EQ(database->Obscured().AppendToIntList("owned", 3), !obscured);
        EXPECT_EQ(database->Plain().SetInt("consent", 2), obscured);
        EXPECT_EQ(database->Obscured().GetInt("coins", 0), obscured ? 700 : 800);
        EXPECT_EQ(database->Plain().GetInt("consent", 0), obscured ? 2 : 1);
    }
}

}  // namespace
