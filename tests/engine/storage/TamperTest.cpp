// Values edited, truncated, moved between keys or sealed by another
// installation read as their default, with exactly one warning naming the key,
// while the other values of the save stay readable.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/storage/SaveDatabase.h"
#include "tests/engine/storage/SaveTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using savetest::RawDatabase;

// One way to damage a save. The test calls apply with the save's directory while no database is
// open on it, and each entry touches only the 'coins' row, which leaves 'wins' as the control.
struct Tamper {
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::function<void(const testsupport::TempDir&)> apply;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would print the
// struct's raw bytes.
void PrintTo(const Tamper& value, std::ostream* out) {
    *out << value.name;
}

void FlipByte(const testsupport::TempDir& dir, const char* column, int offset) {
    RawDatabase raw(dir / "save.db");
    auto bytes =
        raw.Blob(std::string("SELECT ") + column + " FROM obscured_values WHERE key = 'coins'");
    // Guards the index below: offset 19 needs at least 20 bytes, offset 23 at least 24.
    ASSERT_GT(bytes.size(), static_cast<std::size_t>(offset));
    // XOR changes exactly one bit, so the byte always differs from the stored one, which writing a
    // constant could not promise.
    bytes[static_cast<std::size_t>(offset)] ^= 0x01;
    raw.ExecuteWithBlob(
        std::string("UPDATE obscured_values SET ") + column + " = ?1 WHERE key = 'coins'", bytes);
}

// A change made with plain SQL, as with the sqlite3 tool.
std::function<void(const testsupport::TempDir&)> Sql(const char* sql) {
    // The lambda keeps only the pointer, so sql must outlive it, as string literals do. The
    // temporary connection is gone when the statement ends, before the test reopens the save.
    return [sql](const testsupport::TempDir& dir) { RawDatabase(dir / "save.db").Execute(sql); };
}

const Tamper Tampers[] = {
    {"FlippedCiphertextByte", [](const auto& dir) { FlipByte(dir, "sealed", 0); }},
    {"FlippedTagByte", [](const auto& dir) { FlipByte(dir, "sealed", 19); }},
    {"FlippedNonceByte", [](const auto& dir) { FlipByte(dir, "nonce", 23); }},
    {"TruncatedBlob",
     Sql("UPDATE obscured_values SET sealed = substr(sealed, 1, length(sealed) - 1) "
         "WHERE key = 'coins'")},
    {"EmptiedBlob", Sql("UPDATE obscured_values SET sealed = x'' WHERE key = 'coins'")},
    {"CopiedFromAnotherKey",
     Sql("UPDATE obscured_values SET (type, nonce, sealed) = "
         "(SELECT type, nonce, sealed FROM obscured_values WHERE key = 'wins') "
         "WHERE key = 'coins'")},
    {"TypeColumnChanged", Sql("UPDATE obscured_values SET type = 3 WHERE key = 'coins'")},
    {"UnknownTypeCode", Sql("UPDATE obscured_values SET type = 99 WHERE key = 'coins'")},
    {"NonceOfWrongLength", Sql("UPDATE obscured_values SET nonce = x'00' WHERE key = 'coins'")},
    {"SealedUnderAnotherInstallationsKey",
     [](const auto& dir) {
         // The row of another save, with its own key, pasted into this one.
         testsupport::TempDir other;
         auto database = engine::SaveDatabase::Open(other.Path());
         database->Obscured().SetInt("coins", 999999);
         // Closes the other save before its file is attached below.
         database.reset();
         // Declared after other, so it is destroyed first and drops the attached file before that
         // directory object goes.
         RawDatabase raw(dir / "save.db");
         raw.Execute("ATTACH DATABASE '" + (other / "save.db").string() + "' AS other");
         raw.Execute(
             "UPDATE obscured_values SET (type, nonce, sealed) = (SELECT type, nonce, sealed FROM "
             "other.obscured_values WHERE key = 'coins') WHERE key = 'coins'");
     }},
};

class TamperedValue : public ::testing::TestWithParam<Tamper> {};

TEST_P(TamperedValue, ReadsAsDefaultWithOneWarningNamingTheKey) {
    testsupport::TempDir dir;
    {
        // The block closes the database before the file is altered from outside.
        auto database = engine::SaveDatabase::Open(dir.Path());
        ASSERT_TRUE(database->Obscured().SetInt("coins", 5000));
        ASSERT_TRUE(database->Obscured().SetInt("wins", 3));
    }
    GetParam().apply(dir);

    auto database = engine::SaveDatabase::Open(dir.Path());
    ASSERT_TRUE(database);
    auto& store = database->Obscured();
    // Starts after the opening, so the counts below cover only what the reads and the write log.
    engine::LogCapture log;
    // The default differs from every stored number (5000, 3 and the pasted 999999), so a value
    // that leaked through would show.
    EXPECT_EQ(store.GetInt("coins", 28000), 28000);
    EXPECT_FALSE(store.Has("coins"));
    // A repeated read must not warn again: the count below would be 2.
    EXPECT_EQ(store.GetInt("coins", 28000), 28000);
    // The total of one and the match on the key together prove that the sole warning names
    // 'coins'.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1U);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "coins"), 1U);
    EXPECT_EQ(store.GetInt("wins", 0), 3) << "the untouched value still opens";

    // Writing the key again heals it.
    ASSERT_TRUE(store.SetInt("coins", 10));
    EXPECT_EQ(store.GetInt("coins", 28000), 10);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1U);
}

INSTANTIATE_TEST_SUITE_P(Tampers, TamperedValue, ::testing::ValuesIn(Tampers),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Each row keeps its own type, nonce and sealed bytes; only the names are exchanged, so 900 ends
// under 'coins' and 5 under 'ticketCount'.
TEST(TamperedValue, SwappedKeyColumnsFailToOpenUnderEitherName) {
    testsupport::TempDir dir;
    {
        auto database = engine::SaveDatabase::Open(dir.Path());
        database->Obscured().SetInt("coins", 5);
        database->Obscured().SetInt("ticketCount", 900);
    }
    {
        RawDatabase raw(dir / "save.db");
        // The spare name keeps the rows apart: renaming 'coins' straight to 'ticketCount' would
        // leave the next update unable to tell them from each other.
        raw.Execute("UPDATE obscured_values SET key = 'swap' WHERE key = 'coins'");
        raw.Execute("UPDATE obscured_values SET key = 'coins' WHERE key = 'ticketCount'");
        raw.Execute("UPDATE obscured_values SET key = 'ticketCount' WHERE key = 'swap'");
    }
    // Each row now carries the other's write number too: the opening names both, once.
    engine::LogCapture log;
    auto database = engine::SaveDatabase::Open(dir.Path());
    EXPECT_EQ(database->Obscured().GetInt("coins", -1), -1);
    EXPECT_EQ(database->Obscured().GetInt("ticketCount", -1), -1);
    // One warning across both the opening and the read: the read of a key already reported adds
    // none.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "coins"), 1U);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "ticketCount"), 1U);
}

}  // namespace
