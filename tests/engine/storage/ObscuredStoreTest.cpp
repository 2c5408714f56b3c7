// The obscured and plain stores on a real save file: every type survives a
// reopen, absent keys read as their default without being written, and keys
// are data, never SQL.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/storage/SaveDatabase.h"
#include "tests/engine/storage/SaveTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using engine::ObscuredStore;
using engine::SaveDatabase;

// Checks what the obscured and plain stores return, what they leave on disk, and how Prefs chooses
// its save. Tests of persistence open a save in a temporary folder, let a scope or statement end
// close it, and open it again; tests that need no file use an in-memory save. RawDatabase reads or
// edits the file without going through the stores, and LogCapture counts the warnings a read
// leaves. The type cases come from RoundTrips as pairs of a write and a check.
struct RoundTrip {
    const char* name;
    std::function<bool(ObscuredStore&)> write;
    // Runs once on the store that wrote the value and again after the reopen, so it must not
    // change anything.
    std::function<void(ObscuredStore&)> check;
};

// Every case has its own key because all of them share one save. The defaults passed to the
// getters differ from the stored values, so a missing row fails the check. Negative zero is tested
// by its sign bit, since -0.0F == 0.0F, and NaN with isnan, since NaN equals nothing, itself
// included.
std::vector<RoundTrip> RoundTrips() {
    using Limits32 = std::numeric_limits<std::int32_t>;
    using Limits64 = std::numeric_limits<std::int64_t>;
    // The explicit length keeps all three characters; built from the literal alone, the string
    // would stop at the NUL and hold just "a".
    const std::string withNul("a\0b", 3);
    // The lambdas capture this and withNul by copy because they outlive this function's locals.
    const std::string longText(100000, 'x');
    return {
        {"int32 min", [](ObscuredStore& s) { return s.SetInt("i1", Limits32::min()); },
         [](ObscuredStore& s) { EXPECT_EQ(s.GetInt("i1", 7), Limits32::min()); }},
        {"int32 max", [](ObscuredStore& s) { return s.SetInt("i2", Limits32::max()); },
         [](ObscuredStore& s) { EXPECT_EQ(s.GetInt("i2", 7), Limits32::max()); }},
        {"int64 min", [](ObscuredStore& s) { return s.SetLong("l1", Limits64::min()); },
         [](ObscuredStore& s) { EXPECT_EQ(s.GetLong("l1", 7), Limits64::min()); }},
        {"int64 max", [](ObscuredStore& s) { return s.SetLong("l2", Limits64::max()); },
         [](ObscuredStore& s) { EXPECT_EQ(s.GetLong("l2", 7), Limits64::max()); }},
        {"float fraction", [](ObscuredStore& s) { return s.SetFloat("f1", 2.7F); },
         [](ObscuredStore& s) { EXPECT_EQ(s.GetFloat("f1", 0.0F), 2.7F); }},
        {"float negative zero", [](ObscuredStore& s) { return s.SetFloat("f2", -0.0F); },
         [](ObscuredStore& s) { EXPECT_TRUE(std::signbit(s.GetFloat("f2", 1.0F))); }},
        {"float nan", [](ObscuredStore& s) { return s.SetFloat("f3", std::nanf("")); },
         [](ObscuredStore& s) { EXPECT_TRUE(std::isnan(s.GetFloat("f3", 1.0F))); }},
        {"float smallest subnormal",
         [](ObscuredStore& s) {
             return s.SetFloat("f4", std::numeric_limits<float>::denorm_min());
         },
         [](ObscuredStore& s) {
             // The smallest positive float, about 1.4e-45: a store that rounded subnormals away
             // would give back 0.
             EXPECT_EQ(s.GetFloat("f4", 1.0F), std::numeric_limits<float>::denorm_min());
         }},
        {"bool false over default true", [](ObscuredStore& s) { return s.SetBool("b1", false); },
         [](ObscuredStore& s) { EXPECT_FALSE(s.GetBool("b1", true)); }},
        {"bool true", [](ObscuredStore& s) { return s.SetBool("b2", true); },
         [](ObscuredStore& s) { EXPECT_TRUE(s.GetBool("b2", false)); }},
        {"empty string over a default", [](ObscuredStore& s) { return s.SetString("s1", ""); },
         [](ObscuredStore& s) { EXPECT_EQ(s.GetString("s1", "default"), ""); }},
        {"utf-8 string", [](ObscuredStore& s) { return s.SetString("s2", "Ünal Çelik 🏍"); },
         [](ObscuredStore& s) { EXPECT_EQ(s.GetString("s2", ""), "Ünal Çelik 🏍"); }},
        {"string with a NUL", [withNul](ObscuredStore& s) { return s.SetString("s3", withNul); },
         [withNul](ObscuredStore& s) { EXPECT_EQ(s.GetString("s3", ""), withNul); }},
        {"long string", [longText](ObscuredStore& s) { return s.SetString("s4", longText); },
         [longText](ObscuredStore& s) { EXPECT_EQ(s.GetString("s4", ""), longText); }},
        {"empty list", [](ObscuredStore& s) { return s.SetIntList("list1", {}); },
         [](ObscuredStore& s) {
             EXPECT_TRUE(s.GetIntList("list1").empty());
             // An absent key also reads as an empty list, so Has is what proves that the empty
             // list was stored.
             EXPECT_TRUE(s.Has("list1"));
         }},
        {"list with extremes",
         [](ObscuredStore& s) {
             return s.SetIntList("list2", {0, -1, Limits32::min(), Limits32::max(), 3});
         },
         [](ObscuredStore& s) {
             EXPECT_EQ(s.GetIntList("list2"),
                       (std::vector<std::int32_t>{0, -1, Limits32::min(), Limits32::max(), 3}));
         }},
        {"overwrite with another type",
         [](ObscuredStore& s) { return s.SetInt("t", 5) && s.SetString("t", "five"); },
         [](ObscuredStore& s) { EXPECT_EQ(s.GetString("t", ""), "five"); }},
    };
}

TEST(ObscuredStore, EveryTypeRoundTripsThroughAReopen) {
    testsupport::TempDir dir;
    const auto cases = RoundTrips();
    {
        auto database = SaveDatabase::Open(dir.Path());
        ASSERT_TRUE(database);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // EXPECT and not ASSERT, so one failing type does not hide the results of the others.
            EXPECT_TRUE(c.write(database->Obscured()));
            c.check(database->Obscured());
        }
    }
    auto reopened = SaveDatabase::Open(dir.Path());
    ASSERT_TRUE(reopened);
    // Starts after the open so that it covers the reads alone. A value stored under the wrong type
    // would read as the default and log a warning, so the count must stay 0.
    engine::LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(reopened->Obscured());
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0U);
}

TEST(ObscuredStore, AbsentKeysReadAsDefaultsAndAreNotWritten) {
    testsupport::TempDir dir;
    {
        auto database = SaveDatabase::Open(dir.Path());
        ASSERT_TRUE(database);
        ObscuredStore& store = database->Obscured();
        engine::LogCapture log;
        EXPECT_EQ(store.GetInt("coins", 28000), 28000);
        EXPECT_EQ(store.GetLong("freeCoinsLastClaimedTime", -5), -5);
        EXPECT_EQ(store.GetFloat("sfx", 1.0F), 1.0F);
        EXPECT_TRUE(store.GetBool("speedUnitKMH", true));
        EXPECT_EQ(store.GetString("name", "rider"), "rider");
        EXPECT_TRUE(store.GetIntList("carItems_M_color").empty());
        const auto tried = store.TryGetFloat("playerLevel");
        EXPECT_EQ(tried.status, engine::ReadStatus::Absent);
        EXPECT_FALSE(store.Has("coins"));
        // An absent key is an ordinary case and must log nothing, unlike a value of the wrong
        // type.
        EXPECT_TRUE(log.Lines().empty());
    }
    // Opened after the store has closed. Counting rows in the table itself shows that no getter
    // saved its default; Has alone could not show rows under other keys.
    savetest::RawDatabase raw(dir / "save.db");
    EXPECT_EQ(raw.Scalar("SELECT count(*) FROM obscured_values"), "0");
}

// Three mismatched reads of one key, two as float and one as string, may log one warning between
// them, so a getter called every frame does not flood the log.
TEST(ObscuredStore, ReadOfAnotherTypeGivesTheDefaultAndOneWarning) {
    auto database = SaveDatabase::OpenInMemory();
    ObscuredStore& store = database->Obscured();
    ASSERT_TRUE(store.SetInt("sfx", 1));
    engine::LogCapture log;
    EXPECT_EQ(store.GetFloat("sfx", 0.5F), 0.5F);
    EXPECT_EQ(store.GetFloat("sfx", 0.5F), 0.5F);
    EXPECT_EQ(store.GetString("sfx", "x"), "x");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "sfx"), 1U);
    EXPECT_EQ(store.GetInt("sfx", 0), 1) << "the stored value itself is untouched";
}

// Delete reports whether the save is now without the key, not whether a row was removed, so an
// absent key gives true.
TEST(ObscuredStore, HasAndDelete) {
    auto database = SaveDatabase::OpenInMemory();
    ObscuredStore& store = database->Obscured();
    EXPECT_TRUE(store.Delete("never")) << "deleting an absent key is no failure";
    ASSERT_TRUE(store.SetFloat("playerLevel", 1.5F));
    ASSERT_TRUE(store.SetInt("coins", 3));
    EXPECT_TRUE(store.Has("playerLevel"));
    EXPECT_TRUE(store.Delete("playerLevel"));
    EXPECT_FALSE(store.Has("playerLevel"));
    // The default 1.0 comes back and not the deleted 1.5.
    EXPECT_EQ(store.GetFloat("playerLevel", 1.0F), 1.0F);
    EXPECT_EQ(store.GetInt("coins", 0), 3) << "only the named key goes";
}

TEST(ObscuredStore, AppendToIntListKeepsEveryItemInOrder) {
    testsupport::TempDir dir;
    {
        auto database = SaveDatabase::Open(dir.Path());
        ObscuredStore& store = database->Obscured();
        // The key does not exist yet, so this append has to create the list.
        EXPECT_TRUE(store.AppendToIntList("carItems_M_decal", 4));
        EXPECT_TRUE(store.AppendToIntList("carItems_M_decal", 2));
        EXPECT_TRUE(store.AppendToIntList("carItems_M_decal", 4));
        EXPECT_TRUE(store.SetString("carItems_M_tire", "not a list"));
        EXPECT_TRUE(store.AppendToIntList("carItems_M_tire", 1))
            << "a value of another type is replaced";
    }
    auto database = SaveDatabase::Open(dir.Path());
    // The second 4 is kept: the list is a sequence and not a set.
    EXPECT_EQ(database->Obscured().GetIntList("carItems_M_decal"),
              (std::vector<std::int32_t>{4, 2, 4}));
    // The string that stood here is gone and the list starts afresh with the appended item.
    EXPECT_EQ(database->Obscured().GetIntList("carItems_M_tire"), (std::vector<std::int32_t>{1}));
}

TEST(ObscuredStore, KeysThatLookLikeSqlAreJustKeys) {
    testsupport::TempDir dir;
    // If the key were pasted into the SQL text, its quote would end the string literal and the
    // rest would run as a DROP TABLE.
    const std::string hostile = "carNitro_x'); DROP TABLE obscured_values; --";
    {
        auto database = SaveDatabase::Open(dir.Path());
        ASSERT_TRUE(database->Obscured().SetInt(hostile, 4));
        ASSERT_TRUE(database->Obscured().SetInt("carNitro_%", 2));
        // This key was never set. It is the beginning of the hostile key and would fit carNitro_%
        // as a LIKE pattern, so -1 shows that keys are compared whole and exactly.
        EXPECT_EQ(database->Obscured().GetInt("carNitro_x", -1), -1);
        EXPECT_TRUE(database->Plain().SetInt(hostile, 9));
    }
    auto database = SaveDatabase::Open(dir.Path());
    EXPECT_EQ(database->Obscured().GetInt(hostile, 0), 4);
    EXPECT_EQ(database->Obscured().GetInt("carNitro_%", 0), 2);
    // The same key holds 4 in the obscured store and 9 here, so neither store overwrote the other.
    EXPECT_EQ(database->Plain().GetInt(hostile, 0), 9);
}

TEST(ObscuredStore, ReadCountCountsEveryStorageRead) {
    auto database = SaveDatabase::OpenInMemory();
    ObscuredStore& store = database->Obscured();
    // Compared with a starting count, so reads made while opening the save do not matter.
    const auto before = store.ReadCount();
    store.SetInt("coins", 1);
    EXPECT_EQ(store.ReadCount(), before) << "a plain write reads nothing";
    store.GetInt("coins", 0);
    store.GetInt("absent", 0);
    store.TryGetFloat("absent");
    store.Has("coins");
    // Four reads: GetInt on a present and on an absent key, TryGetFloat and Has. A miss counts
    // like a hit.
    EXPECT_EQ(store.ReadCount(), before + 4);
}

// In WAL mode new rows sit in a separate log until a checkpoint, which SQLite by default runs when
// the last connection closes. That is why the save is closed before the bytes of save.db are read.
TEST(ObscuredStore, ValuesAreNotStoredInTheClear) {
    testsupport::TempDir dir;
    {
        auto database = SaveDatabase::Open(dir.Path());
        database->Obscured().SetString("name", "PlainTextRiderName");
        database->Obscured().SetInt("coins", 0x5EC12E7);
    }
    const std::string bytes = savetest::ReadBytes(dir / "save.db");
    EXPECT_EQ(bytes.find("PlainTextRiderName"), std::string::npos);
    // 0x5EC12E7 is 05 EC 12 E7 from high byte to low; these are the same bytes in little-endian
    // order.
    const char coinBytes[] = {'\xE7', '\x12', '\xEC', '\x05'};
    // The length is given because the array has no terminating NUL.
    EXPECT_EQ(bytes.find(std::string(coinBytes, 4)), std::string::npos);
}

TEST(SaveDatabase, UsesWriteAheadLogAndOwnerOnlyKey) {
    testsupport::TempDir dir;
    auto database = SaveDatabase::Open(dir.Path());
    ASSERT_TRUE(database);
    EXPECT_EQ(database->Path(), dir / "save.db");
    savetest::RawDatabase raw(dir / "save.db");
    // WAL mode is recorded in the database file, so a second connection sees it too.
    EXPECT_EQ(raw.Scalar("PRAGMA journal_mode"), "wal");
    const auto status = std::filesystem::status(dir / "save.key");
    EXPECT_EQ(std::filesystem::file_size(dir / "save.key"), 32U);
    // Masking with perms::all leaves only the nine read, write and execute bits. They must equal
    // 0600 exactly, so any group or other access fails.
    EXPECT_EQ(status.permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(SaveDatabase, KeyIsKeptBetweenStartsAndDiffersBetweenInstallations) {
    testsupport::TempDir first;
    testsupport::TempDir second;
    // The returned save is a temporary and closes at the end of the statement, so the next Open of
    // this folder is a real second start.
    SaveDatabase::Open(first.Path());
    const std::string key = savetest::ReadBytes(first / "save.key");
    SaveDatabase::Open(first.Path());
    SaveDatabase::Open(second.Path());
    EXPECT_EQ(savetest::ReadBytes(first / "save.key"), key);
    EXPECT_NE(savetest::ReadBytes(second / "save.key"), key);
}

TEST(PlainStore, RoundTripDefaultsAndDelete) {
    testsupport::TempDir dir;
    {
        auto database = SaveDatabase::Open(dir.Path());
        auto& plain = database->Plain();
        // Reading with a default must not create the row, which the Has below confirms.
        EXPECT_EQ(plain.GetInt("Landing_RaceSelectButtonShown", 0), 0);
        EXPECT_FALSE(plain.Has("Landing_RaceSelectButtonShown"));
        EXPECT_TRUE(plain.SetInt("Landing_RaceSelectButtonShown", 1));
        EXPECT_TRUE(plain.SetInt("other", -7));
        EXPECT_TRUE(plain.Delete("other"));
        EXPECT_FALSE(database->Obscured().Has("Landing_RaceSelectButtonShown"))
            << "the stores are separate";
    }
    auto database = SaveDatabase::Open(dir.Path());
    EXPECT_EQ(database->Plain().GetInt("Landing_RaceSelectButtonShown", 0), 1);
    EXPECT_TRUE(database->Plain().Has("Landing_RaceSelectButtonShown"));
    // The default 5 and not -7 shows that the delete also lasted through the reopen.
    EXPECT_EQ(database->Plain().GetInt("other", 5), 5);
}

TEST(PlainStore, AValueEditedOutOfRangeReadsAsDefaultWithOneWarning) {
    testsupport::TempDir dir;
    // The temporary save lives until the end of the full expression, so SetInt runs on an open
    // save, which then closes.
    SaveDatabase::Open(dir.Path())->Plain().SetInt("hint", 1);
    {
        savetest::RawDatabase raw(dir / "save.db");
        // 4294967296 is 2^32, which fits SQLite's 64-bit integer but not an int32. Cutting it to
        // 32 bits would give 0, the same as the default below, so the warning count is what tells
        // the two apart.
        raw.Execute("UPDATE plain_values SET value = 4294967296 WHERE key = 'hint'");
    }
    auto database = SaveDatabase::Open(dir.Path());
    engine::LogCapture log;
    EXPECT_EQ(database->Plain().GetInt("hint", 0), 0);
    EXPECT_EQ(database->Plain().GetInt("hint", 0), 0);
    // Two reads of the bad value, one warning for the key.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "hint"), 1U);
}

// Covers both ways back to an empty in-memory save: Process::Reset drops the one in use, and
// Uninstall stops using the installed one.
TEST(Prefs, UsesAnInMemorySaveUntilOneIsInstalledAndForgetsItOnReset) {
    engine::Prefs::Obscured().SetInt("coins", 5);
    EXPECT_EQ(engine::Prefs::Obscured().GetInt("coins", 0), 5);
    engine::Process::Reset();
    EXPECT_EQ(engine::Prefs::Obscured().GetInt("coins", 0), 0) << "a reset starts a fresh process";

    testsupport::TempDir dir;
    auto database = SaveDatabase::Open(dir.Path());
    // Prefs gets a plain pointer while `database` keeps ownership, so the save must stay alive
    // until Uninstall.
    engine::Prefs::Install(database.get());
    engine::Prefs::Obscured().SetInt("coins", 9);
    EXPECT_EQ(database->Obscured().GetInt("coins", 0), 9);
    engine::Prefs::Uninstall();
    // Neither the 9, which lives in the installed save, nor the 5 from before the reset shows
    // through.
    EXPECT_EQ(engine::Prefs::Obscured().GetInt("coins", 0), 0);
}

}  // namespace
