// Rows deleted, copied back from an older copy of the save or from before a delete, and an older
// record of the writes put back: each value they touch is reported when the save opens, reads
// as its default and is left out of a backup, while every value the record still vouches for is
// kept.
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/SaveDatabase.h"
#include "tests/engine/storage/SaveTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using savetest::RawDatabase;

// Changes a save with raw SQL between two sessions of the game and checks what the next open makes
// of it. The parameterised test writes values, copies the file, writes again, runs one Edit
// against the pair and follows the reported keys through reading, export, rewriting and one more
// open. Two further tests delete the whole record, and build a first-layout save by hand with
// libsodium to see it upgraded. Log captures start just before the open under test, because the
// reports are made while opening.
struct Edit {
    const char* name;
    const char* sql;                    // run with the older copy attached as "old"
    std::vector<std::string> reported;  // read as their defaults, named in the warning
    const char* keptKey;                // still holds its latest value
    int keptValue;
};

void PrintTo(const Edit& value, std::ostream* out) {
    *out << value.name;
}

// The older copy holds level 7, coins 100, wins 3 and bonus true; the latest save holds level 7,
// coins 5000, wins 4 and no bonus. With the older record put back, coins and wins are newer than
// it knows and bonus has no row, while level was not written since and still matches.
const Edit Edits[] = {
    {"DeletedRow", "DELETE FROM obscured_values WHERE key = 'coins'", {"coins"}, "wins", 4},
    {"RowOfAnOlderCopyCopiedBack",
     "UPDATE obscured_values SET (type, nonce, sealed, written) = (SELECT type, nonce, sealed, "
     "written FROM old.obscured_values WHERE key = 'coins') WHERE key = 'coins'",
     {"coins"},
     "wins",
     4},
    {"RowOfADeletedValueCopiedBack",
     "INSERT INTO obscured_values SELECT * FROM old.obscured_values WHERE key = 'bonus'",
     {"bonus"},
     "coins",
     5000},
    {"OlderRecordOfTheWritesCopiedBack",
     "UPDATE obscured_manifest SET (nonce, sealed) = (SELECT nonce, sealed FROM "
     "old.obscured_manifest)",
     // Everything written since that record no longer matches it.
     {"coins", "wins", "bonus"},
     "level",
     7},
};

class ChangedOutsideTheGame : public ::testing::TestWithParam<Edit> {};

TEST_P(ChangedOutsideTheGame, IsReportedAndTheOtherValuesAreKept) {
    testsupport::TempDir dir;
    {
        // The scope closes the save before it is copied, so save.db alone holds all four writes
        // and no separate log has to be copied with it.
        auto database = engine::SaveDatabase::Open(dir.Path());
        auto& store = database->Obscured();
        ASSERT_TRUE(store.SetInt("level", 7));
        ASSERT_TRUE(store.SetInt("coins", 100));
        ASSERT_TRUE(store.SetInt("wins", 3));
        ASSERT_TRUE(store.SetBool("bonus", true));
    }
    // The player's own copy of the save, as a backup tool would keep it.
    fs::copy_file(dir / "save.db", dir / "older.db");
    {
        // The second session makes the copy outdated: coins goes from 100 to 5000, wins from 3 to
        // 4, and bonus is deleted. Level is left alone as the value both copies agree on.
        auto database = engine::SaveDatabase::Open(dir.Path());
        auto& store = database->Obscured();
        ASSERT_TRUE(store.SetInt("coins", 5000));
        ASSERT_TRUE(store.SetInt("wins", 4));
        ASSERT_TRUE(store.Delete("bonus"));
    }
    {
        // An attached database belongs to its connection, so both statements must run on this one.
        // The scope then closes it before the game opens the save.
        RawDatabase raw(dir / "save.db");
        raw.Execute("ATTACH DATABASE '" + (dir / "older.db").string() + "' AS old");
        raw.Execute(GetParam().sql);
    }

    engine::LogCapture log;
    auto database = engine::SaveDatabase::Open(dir.Path());
    ASSERT_TRUE(database);
    auto& store = database->Obscured();
    // One warning for the whole edit, even when it names three keys. Each key is searched for with
    // its quotes, so that it cannot match as part of another word.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "changed outside the game"), 1U);
    for (const std::string& key : GetParam().reported) {
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "\"" + key + "\""), 1U) << key;
        // No value stored under these keys is -1, so reading it means the default was returned and
        // neither the old nor the latest value.
        EXPECT_EQ(store.GetInt(key, -1), -1) << key;
        EXPECT_FALSE(store.Has(key)) << key;
    }
    // Guards against the opposite mistake of dropping the whole save because one row is wrong.
    EXPECT_EQ(store.GetInt(GetParam().keptKey, -1), GetParam().keptValue);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1U)
        << "the reads do not report again what the opening reported";

    std::vector<std::string> unreadable;
    // Export also lists a key whose row is gone: after the DeletedRow edit, coins has no row but
    // must still appear in `unreadable`.
    const auto exported = store.Export(&unreadable);
    std::vector<std::string> expected;
    for (const std::string& key : GetParam().reported) {
        EXPECT_FALSE(exported.contains(key)) << key;
        expected.push_back("\"" + key + "\"");
    }
    // Both lists are sorted, so the order in which Export names the keys does not matter.
    std::sort(unreadable.begin(), unreadable.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(unreadable, expected);

    // Writing a value again makes it the save's own.
    for (const std::string& key : GetParam().reported) {
        // bonus was a bool before and is now written as an int, so a new write may also change the
        // type.
        ASSERT_TRUE(store.SetInt(key, 9));
        EXPECT_EQ(store.GetInt(key, -1), 9);
    }
    // `store` refers into this database and must not be used from here on.
    database.reset();
    engine::LogCapture reopened;
    auto again = engine::SaveDatabase::Open(dir.Path());
    for (const std::string& key : GetParam().reported) {
        EXPECT_EQ(again->Obscured().GetInt(key, -1), 9) << key;
    }
    EXPECT_EQ(reopened.Count(engine::LogLevel::Warning), 0U);
}

INSTANTIATE_TEST_SUITE_P(Edits, ChangedOutsideTheGame, ::testing::ValuesIn(Edits),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Without a record nothing can be checked, so the values are taken as they stand and a new record
// is made from them. The second open must then be silent, which shows that the new record was
// stored.
TEST(ChangedOutsideTheGame, AMissingRecordIsReportedAndMadeAgainFromTheValues) {
    testsupport::TempDir dir;
    engine::SaveDatabase::Open(dir.Path())->Obscured().SetInt("coins", 5000);
    RawDatabase(dir / "save.db").Execute("DELETE FROM obscured_manifest");
    {
        engine::LogCapture log;
        auto database = engine::SaveDatabase::Open(dir.Path());
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "record of its writes"), 2U)
            << "missing, then made again";
        EXPECT_EQ(database->Obscured().GetInt("coins", -1), 5000);
    }
    engine::LogCapture log;
    EXPECT_EQ(engine::SaveDatabase::Open(dir.Path())->Obscured().GetInt("coins", -1), 5000);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0U);
}

// A save of the first layout, as an earlier version of the game left it: no write numbers and no
// record. Its values are sealed under the first layout's associated data.
void SealFirstLayoutRow(RawDatabase& raw, const std::string& sealingKey, const std::string& key,
                        std::int32_t value) {
    std::string associated = "lanesplit-save-1";
    // The type and the key are part of the authenticated data, so a sealed value put under another
    // key would not unseal. For "coins" this gives 16 + 1 + 5 = 22 bytes.
    associated.push_back(1);  // int32
    associated += key;
    unsigned char plain[4];
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first, whatever the machine's own order: 5000 is 0x1388 and becomes 88 13 00
        // 00.
        plain[i] = static_cast<unsigned char>(static_cast<std::uint32_t>(value) >> (8 * i));
    }
    std::vector<unsigned char> nonce(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    randombytes_buf(nonce.data(), nonce.size());
    // The cipher appends a 16-byte tag, so the 4 plain bytes become 20.
    std::vector<unsigned char> sealed(sizeof(plain) + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    unsigned long long size = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        sealed.data(), &size, plain, sizeof(plain),
        reinterpret_cast<const unsigned char*>(associated.data()), associated.size(), nullptr,
        nonce.data(), reinterpret_cast<const unsigned char*>(sealingKey.data()));
    // ExecuteWithBlob binds one blob, so the row is written in two steps. The x'00' satisfies NOT
    // NULL until the update puts the sealed bytes in.
    raw.ExecuteWithBlob("INSERT INTO obscured_values VALUES ('" + key + "', 1, ?1, x'00')", nonce);
    raw.ExecuteWithBlob("UPDATE obscured_values SET sealed = ?1 WHERE key = '" + key + "'", sealed);
}

TEST(FirstLayoutSave, OpensWithItsValuesAndGetsTheRecordOnItsFirstWritableOpen) {
    // libsodium has to be initialised before it is called directly. The result is 1 if that was
    // already done and negative on failure.
    ASSERT_GE(sodium_init(), 0);
    testsupport::TempDir dir;
    // A key of known bytes, 32 long as the cipher requires, lets the test seal rows that the game
    // can open.
    const std::string key(32, '\x5A');
    savetest::WriteBytes(dir / "save.key", key);
    // With wider permissions Open would log its warning about other users, and the count of 0
    // warnings below would fail.
    fs::permissions(dir / "save.key", fs::perms::owner_read | fs::perms::owner_write);
    {
        RawDatabase raw(dir / "save.db");
        raw.Execute(
            "PRAGMA journal_mode = WAL;"
            "CREATE TABLE obscured_values (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
            "nonce BLOB NOT NULL, sealed BLOB NOT NULL);"
            "CREATE TABLE plain_values (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
            "PRAGMA application_id = 1280201552; PRAGMA user_version = 1;");
        SealFirstLayoutRow(raw, key, "coins", 5000);
        SealFirstLayoutRow(raw, key, "wins", 3);
    }
    // A backup reads it as it is, and changes nothing.
    EXPECT_EQ(engine::SaveDatabase::Open(dir.Path(), engine::SaveAccess::ReadOnly)
                  ->Obscured()
                  .GetInt("coins", -1),
              5000);
    // Still 1 after the read-only open, so the upgrade is left to the first writable one.
    EXPECT_EQ(RawDatabase(dir / "save.db").Scalar("PRAGMA user_version"), "1");
    {
        engine::LogCapture log;
        auto database = engine::SaveDatabase::Open(dir.Path());
        ASSERT_TRUE(database);
        EXPECT_EQ(database->Obscured().GetInt("coins", -1), 5000);
        EXPECT_EQ(database->Obscured().GetInt("wins", -1), 3);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0U);
    }
    RawDatabase raw(dir / "save.db");
    EXPECT_EQ(raw.Scalar("PRAGMA user_version"), "2");
    // The first layout had nothing to notice a deleted row by. After the upgrade the record knows
    // wins, so its absence is reported while coins stays readable.
    raw.Execute("DELETE FROM obscured_values WHERE key = 'wins'");
    engine::LogCapture log;
    auto database = engine::SaveDatabase::Open(dir.Path());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "wins"), 1U) << "the record now vouches";
    EXPECT_EQ(database->Obscured().GetInt("coins", -1), 5000);
}

}  // namespace
