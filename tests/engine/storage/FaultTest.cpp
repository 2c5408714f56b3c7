// Writes that the disk refuses (full, failing device, failed sync): the write
// reports false with one error line, the value before it stays intact — also
// after reopening — and the save keeps working.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/SaveDatabase.h"
#include "tests/engine/storage/FailingVfs.h"
#include "tests/engine/storage/SaveTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/TempDir.h"

namespace {

using savetest::FailingCall;
using savetest::FailingVfs;

// Runs each change in Operations against each entry in Faults, refusing the first to fourth
// matching file call in turn. Every round seeds a new save through FailingVfs, arms the failure,
// makes the change and checks the values twice: in the open save and after reopening it through
// the default VFS. The `changed` result picks which values the check expects, the seeded or the
// new ones. Two separate tests cover a refused read and a refused write to the plain store.
struct Fault {
    const char* name;
    FailingCall call;
    int code;
};

// GoogleTest finds this by argument lookup and prints the fault's name in failure messages instead
// of its raw bytes.
void PrintTo(const Fault& value, std::ostream* out) {
    *out << value.name;
}

const Fault Faults[] = {
    {"WriteDiskFull", FailingCall::Write, SQLITE_FULL},
    {"WriteIoError", FailingCall::Write, SQLITE_IOERR_WRITE},
    {"SyncIoError", FailingCall::Sync, SQLITE_IOERR_FSYNC},
    {"SyncDiskFull", FailingCall::Sync, SQLITE_FULL},
};

// One change to the save and how to tell whether it took effect.
struct Operation {
    const char* name;
    // Returns the store's own report of success, which the test compares with whether the failure
    // fired.
    std::function<bool(engine::ObscuredStore&)> change;
    // With `changed` false this expects the values from Seed, so the two must be edited together.
    std::function<void(engine::ObscuredStore&, bool changed)> check;
};

// At 4096 bytes a page this needs at least five pages, so a later write call of the same change
// can be the refused one.
const std::string LongName(20000, 'n');  // spans several database pages

const Operation Operations[] = {
    {"SetInt", [](auto& s) { return s.SetInt("coins", 200); },
     [](auto& s, bool changed) { EXPECT_EQ(s.GetInt("coins", -1), changed ? 200 : 100); }},
    {"SetLongString", [](auto& s) { return s.SetString("name", LongName); },
     [](auto& s, bool changed) {
         EXPECT_EQ(s.GetString("name", ""), changed ? LongName : "rider");
     }},
    {"AppendToIntList", [](auto& s) { return s.AppendToIntList("carItems_M_color", 9); },
     [](auto& s, bool changed) {
         const std::vector<std::int32_t> expected =
             changed ? std::vector<std::int32_t>{1, 2, 9} : std::vector<std::int32_t>{1, 2};
         EXPECT_EQ(s.GetIntList("carItems_M_color"), expected);
     }},
    {"Delete", [](auto& s) { return s.Delete("coins"); },
     [](auto& s, bool changed) { EXPECT_EQ(s.Has("coins"), !changed); }},
    {"Import",
     [](auto& s) {
         return s.Import(nlohmann::json::parse(R"({"coins": {"type": "int32", "value": 300}})"))
             .Ok();
     },
     [](auto& s, bool changed) {
         EXPECT_EQ(s.GetInt("coins", -1), changed ? 300 : 100);
         // A finished import replaces the whole save, so the seeded name, which the backup lacks,
         // goes; a refused import must leave it.
         EXPECT_EQ(s.Has("name"), !changed);
     }},
};

// Returns void because the ASSERT macros need that.
void Seed(engine::ObscuredStore& store) {
    ASSERT_TRUE(store.SetInt("coins", 100));
    ASSERT_TRUE(store.SetString("name", "rider"));
    ASSERT_TRUE(store.SetIntList("carItems_M_color", {1, 2}));
}

std::string IntegrityCheck(const std::filesystem::path& path) {
    return savetest::RawDatabase(path).Scalar("PRAGMA integrity_check");
}

class RefusedWrite : public ::testing::TestWithParam<Fault> {
protected:
    // The plan is static and outlives the test, so it is cleared here even when the body ends
    // early.
    void TearDown() override { FailingVfs::Disarm(); }
};

TEST_P(RefusedWrite, KeepsThePreviousValueAndTheSaveGoesOn) {
    const Fault& fault = GetParam();
    for (const Operation& operation : Operations) {
        // The Nth call: early and late in the write (log frames, commit sync).
        for (int nth = 1; nth <= 4; ++nth) {
            SCOPED_TRACE(std::string(operation.name) + ", call " + std::to_string(nth));
            testsupport::TempDir dir;
            // Declared outside the block because the check after the reopen needs it too.
            bool changed = false;
            {
                auto database = engine::SaveDatabase::Open(dir.Path(), FailingVfs::Name());
                ASSERT_TRUE(database);
                auto& store = database->Obscured();
                Seed(store);

                testsupport::ExpectError refused("save: ");
                engine::LogCapture log;
                // Armed only after Seed, so nth counts the calls of this change alone.
                FailingVfs::FailAt(fault.call, nth, fault.code);
                changed = operation.change(store);
                // Read before Disarm, which resets it.
                const bool fired = FailingVfs::Fired();
                FailingVfs::Disarm();
                refused.Exactly(changed ? 0 : 1);
                // A change may make fewer than nth calls of this kind. Then nothing fires and the
                // change must succeed, so only the first call is certain to be refused.
                if (nth == 1) {
                    ASSERT_TRUE(fired) << "every write makes at least one such call";
                }
                EXPECT_EQ(changed, !fired) << "a refused write is never reported as done";
                if (!changed) {
                    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1U);
                }
                operation.check(store, changed);

                ASSERT_TRUE(store.SetInt("afterwards", 7)) << "the save keeps working";
                EXPECT_EQ(store.GetInt("afterwards", 0), 7);
            }
            // The first connection closed with the block, so this reads what reached the disk and
            // not what that connection had in memory.
            auto reopened = engine::SaveDatabase::Open(dir.Path());
            ASSERT_TRUE(reopened);
            operation.check(reopened->Obscured(), changed);
            EXPECT_EQ(reopened->Obscured().GetInt("afterwards", 0), 7);
            reopened.reset();
            EXPECT_EQ(IntegrityCheck(dir / "save.db"), "ok");
        }
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, RefusedWrite, ::testing::ValuesIn(Faults),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(RefusedRead, TryGetFloatReportsAFailedReadApartFromAnAbsentKey) {
    testsupport::TempDir dir;
    auto database = engine::SaveDatabase::Open(dir.Path(), FailingVfs::Name());
    ASSERT_TRUE(database->Obscured().SetFloat("playerLevel", 1.5F));
    // Another connection's write makes this one read the pages again.
    savetest::RawDatabase(dir / "save.db").Execute("INSERT INTO plain_values VALUES ('other', 1)");

    testsupport::ExpectError refused("save: could not read playerLevel");
    engine::LogCapture log;
    FailingVfs::FailAt(FailingCall::Read, 1, SQLITE_IOERR_READ);
    const auto failed = database->Obscured().TryGetFloat("playerLevel");
    FailingVfs::Disarm();
    EXPECT_EQ(failed.status, engine::ReadStatus::Failed);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "playerLevel"), 1U);

    // The failure was used up by the read before, so the same key must now be found: a failed read
    // is not remembered as absent.
    const auto found = database->Obscured().TryGetFloat("playerLevel");
    EXPECT_EQ(found.status, engine::ReadStatus::Found);
    EXPECT_EQ(found.value, 1.5F);
    EXPECT_EQ(database->Obscured().TryGetFloat("absent").status, engine::ReadStatus::Absent);
}

// Declared with TEST, so the fixture's TearDown does not run and the body disarms by itself.
TEST(RefusedWrite, PlainStoreKeepsThePreviousValue) {
    testsupport::TempDir dir;
    {
        auto database = engine::SaveDatabase::Open(dir.Path(), FailingVfs::Name());
        ASSERT_TRUE(database->Plain().SetInt("Landing_RaceSelectButtonShown", 0));
        testsupport::ExpectError refused("save: could not write plain value");
        engine::LogCapture log;
        FailingVfs::FailAt(FailingCall::Sync, 1, SQLITE_IOERR_FSYNC);
        EXPECT_FALSE(database->Plain().SetInt("Landing_RaceSelectButtonShown", 1));
        FailingVfs::Disarm();
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "Landing_RaceSelectButtonShown"), 1U);
        // The default of -1 differs from both 0 and 1, so a lost row cannot pass for the kept
        // value.
        EXPECT_EQ(database->Plain().GetInt("Landing_RaceSelectButtonShown", -1), 0);
    }
    auto reopened = engine::SaveDatabase::Open(dir.Path());
    EXPECT_EQ(reopened->Plain().GetInt("Landing_RaceSelectButtonShown", -1), 0);
}

}  // namespace
