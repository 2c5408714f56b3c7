// A save that cannot be opened (not SQLite, corrupt, another program's, a
// newer layout) or whose key is damaged is moved aside with a timestamped
// name, bytes intact, and a fresh save starts; nothing is overwritten.
#include <gtest/gtest.h>

#include <regex>

#include "engine/core/Log.h"
#include "engine/storage/SaveDatabase.h"
#include "tests/engine/storage/SaveTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/TempDir.h"

namespace {

using savetest::FilesStartingWith;
using savetest::ReadBytes;
using savetest::WriteBytes;

// Brings a save folder into some damaged or unusual state, opens it through SaveDatabase::Open and
// checks which files were moved, what was logged and what the resulting database answers. Two
// tables of lambdas, one for save.db and one for save.key, drive the parameterised tests, and
// single tests cover missing keys, permissions, read-only access and locking. Every test works in
// its own TempDir. Databases are closed, by a scope, a temporary or reset(), before their files
// are edited or the save is opened again, so each Open starts from what is on disk.
const std::regex DamagedDatabaseName(R"(save\.db\.damaged-\d{8}T\d{6}Z(-\d+)?)");
// Used with regex_match, which must cover the whole name: "save.key.damaged-20300102T030405Z" and
// the same name with "-1" behind it match, while a name ending in "-wal" does not.
const std::regex DamagedKeyName(R"(save\.key\.damaged-\d{8}T\d{6}Z(-\d+)?)");

// Shows that the save in `dir` is new and lasts: coins must read as the default 28000, which no
// test stores, and the 17 written here must survive a reopen. Callers release their own database
// first. A failed ASSERT leaves just this helper, and the calling test goes on.
void ExpectFreshSaveWorks(const std::filesystem::path& dir) {
    {
        auto database = engine::SaveDatabase::Open(dir);
        ASSERT_TRUE(database);
        EXPECT_EQ(database->Obscured().GetInt("coins", 28000), 28000);
        ASSERT_TRUE(database->Obscured().SetInt("coins", 17));
    }
    // Starts after the first open, so the check for "moved" below judges the reopening alone.
    engine::LogCapture log;
    auto reopened = engine::SaveDatabase::Open(dir);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->Obscured().GetInt("coins", 0), 17);
    EXPECT_FALSE(log.Contains("moved")) << "a healthy fresh save is not moved again";
}

// The same 5000 bytes on every call, so a test can compare a file with a second call. The values
// begin 0, 138, 25 and stay below 251; the leading 0 already rules out SQLite's header, which
// starts with "S".
std::string GarbageBytes() {
    std::string bytes;
    for (int i = 0; i < 5000; ++i) {
        bytes.push_back(static_cast<char>((i * 7919) % 251));
    }
    return bytes;
}

// Builds save.db in `dir` as some damage would leave it.
struct Damage {
    const char* name;
    // Receives the test's folder, still empty, so an entry that needs a real save has to create
    // one first. A failed ASSERT inside it ends the lambda and not the test.
    std::function<void(const std::filesystem::path&)> make;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const Damage& value, std::ostream* out) {
    *out << value.name;
}

// The short header case is 15 bytes long, one less than SQLite's 16-byte header string, which ends
// in a zero byte.
const Damage Damages[] = {
    {"GarbageBytes", [](const auto& dir) { WriteBytes(dir / "save.db", GarbageBytes()); }},
    {"TruncatedHeader", [](const auto& dir) { WriteBytes(dir / "save.db", "SQLite format 3"); }},
    {"TruncatedToZeroBytes",
     [](const auto& dir) {
         // The temporary database is destroyed at the end of this statement, so the file is closed
         // before it is cut to zero bytes.
         engine::SaveDatabase::Open(dir)->Obscured().SetInt("coins", 5);
         std::filesystem::resize_file(dir / "save.db", 0);
     }},
    {"CorruptPages",
     [](const auto& dir) {
         {
             // 300 values of 200 characters are at least 60,000 bytes, which spreads the table
             // over many pages. The scope closes the database, so that the rows are in save.db
             // itself when it is read below.
             auto database = engine::SaveDatabase::Open(dir);
             for (int i = 0; i < 300; ++i) {
                 database->Obscured().SetString("k" + std::to_string(i), std::string(200, 'v'));
             }
         }
         std::string bytes = ReadBytes(dir / "save.db");
         // Makes sure that the file reaches past page 2, so the loop below stays inside `bytes`.
         ASSERT_GT(bytes.size(), 12000U);
         // Page 2 on: b-tree pages of the table.
         for (std::size_t i = 4096 + 8; i < 4096 + 3000; ++i) {
             bytes[i] = static_cast<char>(0xA5);
         }
         WriteBytes(dir / "save.db", bytes);
     }},
    {"AnotherProgramsDatabase",
     [](const auto& dir) {
         savetest::RawDatabase raw(dir / "save.db");
         raw.Execute(
             "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)");
     }},
    {"OurTablesPlusAForeignTrigger",
     [](const auto& dir) {
         // Opening and at once closing leaves a complete, empty save for the trigger to be added
         // to.
         engine::SaveDatabase::Open(dir);
         savetest::RawDatabase raw(dir / "save.db");
         // The trigger would wipe the sealed values on any insert into plain_values, so having the
         // expected tables is not enough for a save to be accepted.
         raw.Execute(
             "CREATE TRIGGER t AFTER INSERT ON plain_values BEGIN DELETE FROM obscured_values; "
             "END");
     }},
    {"NewerSaveLayout",
     [](const auto& dir) {
         engine::SaveDatabase::Open(dir);
         // One above the 2 that a writable open leaves in the file, as the layout test in
         // ReplayTest.cpp checks.
         savetest::RawDatabase(dir / "save.db").Execute("PRAGMA user_version = 3");
     }},
    {"AFolderNamedLikeTheSave",
     [](const auto& dir) { std::filesystem::create_directory(dir / "save.db"); }},
};

// The parameterised tests are registered as "Damages/DamagedDatabase", so the plain TEST cases of
// the same name further down form a separate suite and need no parameter.
class DamagedDatabase : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedDatabase, IsMovedAsideIntactAndAFreshSaveStarts) {
    testsupport::TempDir dir;
    GetParam().make(dir.Path());
    // One entry puts a folder where the file belongs. It has no bytes to compare, so for it the
    // test checks the move and the name alone.
    const bool isFolder = std::filesystem::is_directory(dir / "save.db");
    const std::string before = isFolder ? std::string() : ReadBytes(dir / "save.db");

    // Created after the damage is made, because several entries open a database themselves and
    // their messages must not count.
    engine::LogCapture log;
    auto database = engine::SaveDatabase::Open(dir.Path());
    ASSERT_TRUE(database);
    const auto moved = FilesStartingWith(dir.Path(), "save.db.damaged-");
    // The number of files is left open, since "-wal" and "-shm" companions carry the same prefix.
    // The list is sorted and a name sorts before its own longer forms, so the front entry is the
    // database.
    ASSERT_FALSE(moved.empty());
    const auto& damaged = moved.front();
    EXPECT_TRUE(std::regex_match(damaged.filename().string(), DamagedDatabaseName)) << damaged;
    if (!isFolder) {
        EXPECT_EQ(ReadBytes(damaged), before) << "the damaged save is kept byte for byte";
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, damaged.filename().string()), 1U);
    // Closes the fresh save, so that the helper opens it from disk.
    database.reset();
    ExpectFreshSaveWorks(dir.Path());
}

// The generated name becomes part of the test name, so each entry's name must be unique and hold
// just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Damages, DamagedDatabase, ::testing::ValuesIn(Damages),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(DamagedDatabase, CompanionLogFilesMoveWithIt) {
    testsupport::TempDir dir;
    WriteBytes(dir / "save.db", GarbageBytes());
    // Not a real log, just bytes to recognise after the move.
    WriteBytes(dir / "save.db-wal", "log bytes");
    auto database = engine::SaveDatabase::Open(dir.Path());
    ASSERT_TRUE(database);
    const auto moved = FilesStartingWith(dir.Path(), "save.db.damaged-");
    ASSERT_FALSE(moved.empty());
    // SQLite looks for a log under the database's name plus "-wal", so the pair has to keep
    // matching names after the move.
    EXPECT_EQ(ReadBytes(moved[0].string() + "-wal"), "log bytes")
        << "the log may hold the latest writes";
}

TEST(DamagedDatabase, SecondDamageNeverOverwritesTheFirst) {
    testsupport::TempDir dir;
    WriteBytes(dir / "save.db", "first damaged save");
    // Moves the first file aside, creates a fresh save and closes it, which frees the name save.db
    // for the second damaged file.
    engine::SaveDatabase::Open(dir.Path());
    WriteBytes(dir / "save.db", "second damaged save");
    // Clears any log files of the fresh save, so they are not taken for companions of the second
    // file. remove() returns false for a file that does not exist, so this holds either way.
    std::filesystem::remove(dir / "save.db-wal");
    std::filesystem::remove(dir / "save.db-shm");
    // Both moves can fall within the same second, where the timestamp alone would give the same
    // name twice.
    engine::SaveDatabase::Open(dir.Path());
    const auto moved = FilesStartingWith(dir.Path(), "save.db.damaged-");
    std::vector<std::string> contents;
    for (const auto& path : moved) {
        if (!path.string().ends_with("-wal") && !path.string().ends_with("-shm")) {
            contents.push_back(ReadBytes(path));
        }
    }
    // Sorted by content, so the result does not depend on how the two names sort. An overwritten
    // file would leave one entry instead of two.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damaged save", "second damaged save"}));
}

// Damage to save.key: the key is moved aside, never overwritten, and the
// values sealed with it go aside too (they are useless without it).
struct KeyDamage {
    const char* name;
    // Receives the path of save.key itself, not the folder as Damage::make does. The key already
    // exists when it runs.
    std::function<void(const std::filesystem::path&)> make;
};

void PrintTo(const KeyDamage& value, std::ostream* out) {
    *out << value.name;
}

// The lengths 17, 33 and 0 all differ from the 32 bytes that a new key has.
const KeyDamage KeyDamages[] = {
    {"TooShort", [](const auto& key) { WriteBytes(key, std::string(17, 'k')); }},
    {"TooLong", [](const auto& key) { WriteBytes(key, std::string(33, 'k')); }},
    {"Empty", [](const auto& key) { WriteBytes(key, ""); }},
    {"UnreadableFolder",
     [](const auto& key) {
         // create_directory cannot replace an existing file, so the key has to go first.
         std::filesystem::remove(key);
         std::filesystem::create_directory(key);
     }},
};

class DamagedKey : public ::testing::TestWithParam<KeyDamage> {};

TEST_P(DamagedKey, IsMovedAsideWithTheSaveAndAFreshSaveStarts) {
    testsupport::TempDir dir;
    {
        // Creates both the key and a save with one value sealed under it; the scope closes them
        // before the key is damaged.
        auto database = engine::SaveDatabase::Open(dir.Path());
        database->Obscured().SetInt("coins", 5000);
    }
    // Taken after closing and before the next open, so it is the exact content that the moved save
    // must have.
    const std::string saveBefore = ReadBytes(dir / "save.db");
    GetParam().make(dir / "save.key");
    const bool keyIsFolder = std::filesystem::is_directory(dir / "save.key");
    const std::string keyBefore = keyIsFolder ? std::string() : ReadBytes(dir / "save.key");

    engine::LogCapture log;
    auto database = engine::SaveDatabase::Open(dir.Path());
    ASSERT_TRUE(database);
    const auto movedKeys = FilesStartingWith(dir.Path(), "save.key.damaged-");
    // Exactly one, unlike the saves below, because a key has no companion files.
    ASSERT_EQ(movedKeys.size(), 1U);
    EXPECT_TRUE(std::regex_match(movedKeys[0].filename().string(), DamagedKeyName));
    if (!keyIsFolder) {
        EXPECT_EQ(ReadBytes(movedKeys[0]), keyBefore);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, movedKeys[0].filename().string()), 1U);
    const auto movedSaves = FilesStartingWith(dir.Path(), "save.db.damaged-");
    ASSERT_FALSE(movedSaves.empty());
    // The save was not damaged itself, so it must arrive unchanged, still fit for use if its key
    // turns up again.
    EXPECT_EQ(ReadBytes(movedSaves[0]), saveBefore);
    EXPECT_EQ(std::filesystem::file_size(dir / "save.key"), 32U);
    // The default shows that the old 5000 was not carried into the fresh save.
    EXPECT_EQ(database->Obscured().GetInt("coins", 28000), 28000);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "failed to open"), 0U)
        << "the fresh save holds no values sealed under the lost key";
    database.reset();
    ExpectFreshSaveWorks(dir.Path());
}

INSTANTIATE_TEST_SUITE_P(KeyDamages, DamagedKey, ::testing::ValuesIn(KeyDamages),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A lost key makes sealed values unreadable, so the save is treated like one with a damaged key.
// The count of 1 also shows that the closed save had no log files left to move.
TEST(DamagedKey, MissingKeyWithSealedValuesMovesTheSaveAside) {
    testsupport::TempDir dir;
    engine::SaveDatabase::Open(dir.Path())->Obscured().SetInt("coins", 5000);
    std::filesystem::remove(dir / "save.key");
    engine::LogCapture log;
    auto database = engine::SaveDatabase::Open(dir.Path());
    ASSERT_TRUE(database);
    EXPECT_EQ(FilesStartingWith(dir.Path(), "save.db.damaged-").size(), 1U);
    EXPECT_TRUE(log.Contains("missing"));
    EXPECT_EQ(database->Obscured().GetInt("coins", 28000), 28000);
}

// Here the save holds one plain value and nothing sealed, so losing the key loses nothing. The
// save must stay in place and keep its 1.
TEST(DamagedKey, MissingKeyWithAnEmptySaveJustMakesANewKey) {
    testsupport::TempDir dir;
    engine::SaveDatabase::Open(dir.Path())->Plain().SetInt("Landing_RaceSelectButtonShown", 1);
    std::filesystem::remove(dir / "save.key");
    auto database = engine::SaveDatabase::Open(dir.Path());
    ASSERT_TRUE(database);
    EXPECT_TRUE(FilesStartingWith(dir.Path(), "save.db.damaged-").empty());
    EXPECT_EQ(database->Plain().GetInt("Landing_RaceSelectButtonShown", 0), 1);
}

TEST(SaveDatabase, DataFolderThatCannotBeMadeGivesNullAndALogLine) {
    testsupport::TempDir dir;
    WriteBytes(dir / "file", "a file, not a folder");
    testsupport::ExpectError refused("save: could not create the data folder");
    engine::LogCapture log;
    // "file" is a regular file, so no folder can be created beneath it.
    EXPECT_EQ(engine::SaveDatabase::Open(dir / "file" / "data"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "data folder"), 1U);
}

TEST(SaveDatabase, CreatesAnOwnerOnlyDataFolderOnFirstStart) {
    testsupport::TempDir dir;
    // Neither "a" nor "b" exists, so Open has to create the parent folder too.
    auto database = engine::SaveDatabase::Open(dir / "a" / "b");
    ASSERT_TRUE(database);
    EXPECT_TRUE(std::filesystem::exists(dir / "a" / "b" / "save.db"));
    // Compares the whole mode, 0700: an extra bit for group or others fails just as a missing
    // owner bit does.
    EXPECT_EQ(std::filesystem::status(dir / "a" / "b").permissions(),
              std::filesystem::perms::owner_all);
    EXPECT_TRUE(FilesStartingWith(dir / "a" / "b", "save.db.new-").empty())
        << "the fresh save is made under a temporary name and renamed";
}

TEST(SaveDatabase, AKeyOthersCanReadIsMadeTheOwnersAgainWithOneWarning) {
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    engine::SaveDatabase::Open(dir.Path())->Obscured().SetInt("coins", 5000);
    // Mode 0644 on the key and 0755 on the folder. Both must be tightened, to 0600 and 0700, yet
    // the log may hold one such warning.
    fs::permissions(dir / "save.key", fs::perms::owner_read | fs::perms::owner_write |
                                          fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    engine::LogCapture log;
    auto database = engine::SaveDatabase::Open(dir.Path());
    ASSERT_TRUE(database);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "could be read by other users"), 1U);
    EXPECT_EQ(fs::status(dir / "save.key").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(dir.Path()).permissions(), fs::perms::owner_all);
    // Reading 5000 proves that the key was kept, since a new key could not unseal the value.
    EXPECT_EQ(database->Obscured().GetInt("coins", 0), 5000) << "the key itself is kept";
}

// Covers the two cases in which a writable open would change the folder: no save at all, where it
// creates one, and a damaged save, where it moves it. Read-only access must return null in both.
TEST(SaveDatabase, ReadingNeverChangesTheFolder) {
    testsupport::TempDir dir;
    {
        testsupport::ExpectError none("save: there is no save");
        EXPECT_EQ(engine::SaveDatabase::Open(dir.Path(), engine::SaveAccess::ReadOnly), nullptr);
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "reading made a save";
    }
    WriteBytes(dir / "save.db", GarbageBytes());
    {
        testsupport::ExpectError damaged("cannot be read as a save");
        EXPECT_EQ(engine::SaveDatabase::Open(dir.Path(), engine::SaveAccess::ReadOnly), nullptr);
    }
    EXPECT_EQ(ReadBytes(dir / "save.db"), GarbageBytes()) << "reading moved a damaged save";
    EXPECT_TRUE(FilesStartingWith(dir.Path(), "save.db.damaged-").empty());
}

TEST(SaveDatabase, ASaveLockedByAnotherProcessIsLeftAlone) {
    testsupport::TempDir dir;
    engine::SaveDatabase::Open(dir.Path())->Obscured().SetInt("coins", 5000);
    {
        // Another program holding the file exclusively (waited for 2 s, then given up).
        savetest::RawDatabase other(dir / "save.db");
        // In WAL mode BEGIN EXCLUSIVE alone still lets others read; the exclusive locking mode,
        // set before the first access, keeps them out altogether.
        other.Execute("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;");
        testsupport::ExpectError refused("save: could not open");
        engine::LogCapture log;
        EXPECT_EQ(engine::SaveDatabase::Open(dir.Path()), nullptr);
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "could not open"), 1U);
        EXPECT_TRUE(FilesStartingWith(dir.Path(), "save.db.damaged-").empty())
            << "a busy save is not damaged";
        // In exclusive locking mode the lock outlasts the COMMIT and goes when `other` is closed
        // at the end of this scope, so the next open has to come after it.
        other.Execute("COMMIT");
    }
    auto database = engine::SaveDatabase::Open(dir.Path());
    ASSERT_TRUE(database);
    EXPECT_EQ(database->Obscured().GetInt("coins", 0), 5000);
}

}  // namespace
