// The save commands and game runs on saves they may not touch, backups written to links, pipes
// and devices, and backup files that are not backups: one line and exit 1 where something is
// refused, and the save left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <map>

#include "engine/storage/SaveBackup.h"
#include "tests/engine/storage/SaveTestSupport.h"
#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The user a root test drops to, so that permissions stop it as they stop a player.
constexpr int UnprivilegedId = 65534;

// SetUp imports this for every test of this fixture, so 700 coins and the name Rider are the
// values that later checks expect to find unharmed.
const char* const Backup = R"({"coins": {"type": "int32", "value": 700},
                              "name": {"type": "string", "value": "Rider"}})";

// Every file of the folder with its mode and bytes, to show that a refused run changed nothing.
// SQLite's companions of an open database come and go with each connection.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    // Sorted by name, so two snapshots compare equal whatever order the folder lists its files in.
    std::map<std::string, std::string> files;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty map and no exception.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with("-wal") || name.ends_with("-shm")) {
            continue;
        }
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        // lstat describes a link itself and not its target, so a file swapped for a link shows up
        // as a changed mode. A plain file with mode 0600 starts with "33152:", followed by its
        // bytes.
        files[name] = std::to_string(info.st_mode) + ":" + testsupport::ReadAll(entry.path());
    }
    return files;
}

// Counts line ends, so a message without a final newline counts as 0. A check for 1 therefore asks
// for exactly one finished line.
std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Starts every test with a save that holds the values of Backup. The members are public because
// the functions in the case tables below take a SaveSafety& and use its folders and Write from
// outside the class.
class SaveSafety : public ::testing::Test {
public:
    void SetUp() override {
        fs::create_directories(data);
        const auto imported = Run("save import " + Write("backup.json", Backup));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a save
        // that was never made.
        ASSERT_EQ(imported.exitCode, 0) << imported.err;
    }
    testsupport::RunResult Run(const std::string& arguments, const std::string& prefix = "",
                               const fs::path& folder = {}) {
        // The data folder is looked up at each call, so a case that points data elsewhere
        // redirects all later runs. The prefix goes to the runner separately, since it has to
        // stand before the program and not among its arguments.
        return testsupport::RunLanesplit("--log-level warning --data-dir " +
                                             (folder.empty() ? data : folder).string() + " " +
                                             arguments,
                                         dir.Path(), prefix);
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    json Exported() {
        const auto result = Run("save export -");
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return json::parse(result.out, nullptr, false);
    }

    // Has to be declared before data: members are initialised in the order of declaration, and
    // data is built from dir.
    testsupport::TempDir dir;
    fs::path data = dir / "data";
};

// [Saves the process may not read or write]

struct Blocked {
    const char* name;
    // Makes the save unusable; returns the shell prefix the runs need (a dropped user, a mount),
    // or nothing to skip the case (with `why` saying so).
    std::function<std::optional<std::string>(SaveSafety&, std::string& why)> prepare;
    bool exports;  // a backup can still be made
};

void PrintTo(const Blocked& value, std::ostream* out) {
    *out << value.name;
}

// As root, permissions stop only a process that has given its rights up.
std::optional<std::string> AsUnprivileged(const fs::path& data, std::string& why) {
    // An empty prefix means that the runs need no help, which differs from nullopt, which skips
    // the case. Any user but root is stopped by permissions already.
    if (::geteuid() != 0) {
        return std::string();
    }
    // Tried before any owner is changed, so a skipped case leaves the folder's ownership alone.
    if (::system("setpriv --version >/dev/null 2>&1") != 0) {
        why = "running as root and setpriv is missing";
        return std::nullopt;
    }
    // The iterator yields what is inside the folder but not the folder itself, which is why the
    // folder gets its own chown afterwards. The dropped user must own everything, or the owner
    // bits that the cases set would not apply to it.
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        ::lchown(entry.path().c_str(), UnprivilegedId, UnprivilegedId);
    }
    ::chown(data.c_str(), UnprivilegedId, UnprivilegedId);
    // The supplementary groups go too, as a group kept from root could still grant access.
    return "setpriv --reuid=" + std::to_string(UnprivilegedId) +
           " --regid=" + std::to_string(UnprivilegedId) + " --clear-groups";
}

// The permission cases hand the files over first and then narrow the modes. The last field tells
// whether an export still works: it does where the save can be read but not written.
const Blocked BlockedSaves[] = {
    {"SaveFileModeZero",
     [](SaveSafety& t, std::string& why) {
         auto prefix = AsUnprivileged(t.data, why);
         fs::permissions(t.data / "save.db", fs::perms::none);
         return prefix;
     },
     false},
    {"KeyFileModeZero",
     [](SaveSafety& t, std::string& why) {
         auto prefix = AsUnprivileged(t.data, why);
         // The database stays readable here and only the key file is closed, yet the export must
         // still be refused.
         fs::permissions(t.data / "save.key", fs::perms::none);
         return prefix;
     },
     false},
    {"ReadOnlyFolderAndFiles",
     [](SaveSafety& t, std::string& why) {
         auto prefix = AsUnprivileged(t.data, why);
         fs::permissions(t.data / "save.db", fs::perms::owner_read);
         // The execute bit lets the process reach files in the folder by name. Without the write
         // bit it can neither create nor remove one there.
         fs::permissions(t.data, fs::perms::owner_read | fs::perms::owner_exec);
         return prefix;
     },
     true},
    {"ReadOnlyMount",
     [](SaveSafety& t, std::string& why) -> std::optional<std::string> {
         // A private mount namespace per run: the read-only view never outlives the process.
         const fs::path view = t.dir / "view";
         fs::create_directories(view);
         // The words that follow the prefix become $0 and $@ of the inner shell, so the exec at
         // the end runs the game's command line inside the new mount namespace. The mount takes
         // two steps because the first bind shares the folder as it is and the remount then makes
         // that view read-only.
         const std::string mount = "unshare -m sh -c 'mount --bind " + t.data.string() + " " +
                                   view.string() + " && mount -o remount,ro,bind " + view.string() +
                                   " && exec \"$0\" \"$@\"'";
         // Runs the complete prefix once with `true` as its command, so a system that forbids any
         // of the steps skips the case and does not fail it.
         if (::geteuid() != 0 || ::system((mount + " true 2>/dev/null").c_str()) != 0) {
             why = "mounting needs root and a kernel that lets this process mount";
             return std::nullopt;
         }
         // From here on every run is given the read-only view. Outside the runs' namespace this
         // folder is empty, so the test itself has to look at the real one.
         t.data = view;
         return mount;
     },
     true},
};

class BlockedSave : public SaveSafety, public ::testing::WithParamInterface<Blocked> {};

TEST_P(BlockedSave, IsRefusedInOneLineAndLeftAsItWas) {
    // Copied before prepare runs, because the mount case changes data to the view. The snapshots
    // must come from the folder that holds the files.
    const fs::path real = data;
    std::string why;
    const auto prefix = GetParam().prepare(*this, why);
    if (!prefix) {
        GTEST_SKIP() << why;
    }
    // Taken after prepare, so that the modes and owners it set are part of the state to be kept.
    const auto before = Contents(real);
    // A game start and an import both need to write to the save, so both are refused in every
    // case, even where an export still works.
    const std::vector<std::string> runs = {"--headless --frames 2",
                                           "save import " + (dir / "backup.json").string()};
    for (const std::string& run : runs) {
        SCOPED_TRACE(run);
        const auto result = Run(run, *prefix);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_EQ(Lines(result.err), 1U) << result.err;
        EXPECT_NE(result.err.find("nothing was changed"), std::string::npos) << result.err;
        EXPECT_EQ(Contents(real), before) << "the refused run changed the folder";
    }
    // Only names the file, so it has to work on a save that cannot be opened. In the mount case
    // the expected path is the one in the view.
    const auto path = Run("save path", *prefix);
    EXPECT_EQ(path.exitCode, 0) << path.err;
    EXPECT_EQ(path.out, (data / "save.db").string() + "\n");

    const auto exported = Run("save export -", *prefix);
    // Where the save can be read, the values themselves are checked, so an empty or partial backup
    // with exit code 0 would not pass.
    if (GetParam().exports) {
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        const json save = json::parse(exported.out, nullptr, false);
        EXPECT_EQ(save["coins"]["value"], 700) << exported.out;
        EXPECT_EQ(save["name"]["value"], "Rider");
    } else {
        EXPECT_EQ(exported.exitCode, 1);
        EXPECT_EQ(Lines(exported.err), 1U) << exported.err;
    }
    EXPECT_EQ(Contents(real), before) << "the export changed the folder";
}

INSTANTIATE_TEST_SUITE_P(Saves, BlockedSave, ::testing::ValuesIn(BlockedSaves),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// [Where a backup is written]

struct Target {
    // A name, a function that sets up the export's destination, and one that tells where the bytes
    // must end up.
    const char* name;
    // Makes what the export's file name is; returns that name.
    std::function<fs::path(const fs::path& dir)> make;
    // The file the backup must land in; empty when the export must be refused.
    std::function<fs::path(const fs::path& dir)> lands;
};

void PrintTo(const Target& value, std::ostream* out) {
    *out << value.name;
}

// A nullptr as the last field makes an empty std::function, which the test reads as a destination
// that must be refused.
const Target Targets[] = {
    {"NewFile", [](const fs::path& d) { return d / "new.json"; },
     [](const fs::path& d) { return d / "new.json"; }},
    {"ExistingFileKeepsItsMode",
     [](const fs::path& d) {
         std::ofstream(d / "old.json") << "an older backup";
         // Mode 0640, set explicitly so that an export which replaced the file with one of default
         // permissions would be noticed.
         fs::permissions(d / "old.json",
                         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         return d / "old.json";
     },
     [](const fs::path& d) { return d / "old.json"; }},
    {"LinkToAFile",
     [](const fs::path& d) {
         fs::create_directories(d / "backups");
         std::ofstream(d / "backups" / "real.json") << "an older backup";
         // A relative target is resolved from the folder of the link and not from the current one,
         // so this leads to d/backups/real.json.
         fs::create_symlink("backups/real.json", d / "link.json");
         return d / "link.json";
     },
     [](const fs::path& d) { return d / "backups" / "real.json"; }},
    {"LinkToNothingYet",
     [](const fs::path& d) {
         // The link exists but its target does not: the export has to create later.json and leave
         // the link in place.
         fs::create_symlink(d / "later.json", d / "dangling.json");
         return d / "dangling.json";
     },
     [](const fs::path& d) { return d / "later.json"; }},
    {"NamedPipe",
     [](const fs::path& d) {
         ::mkfifo((d / "pipe").c_str(), 0600);
         return d / "pipe";
     },
     nullptr},
    {"DeviceNode",
     [](const fs::path& d) {
         // One the test makes where it may (the null device's numbers), else the system's own.
         if (::mknod((d / "device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
             return d / "device";
         }
         return fs::path("/dev/null");
     },
     nullptr},
    {"Folder",
     [](const fs::path& d) {
         fs::create_directories(d / "folder.json");
         return d / "folder.json";
     },
     nullptr},
};

class ExportTarget : public SaveSafety, public ::testing::WithParamInterface<Target> {};

TEST_P(ExportTarget, WritesThroughLinksAndRefusesAnythingButAFile) {
    const fs::path targets = dir / "targets";
    fs::create_directories(targets);
    const fs::path file = GetParam().make(targets);
    // Zeroed because lstat fails for the new file: its st_mode then stays 0, which the checks
    // below take to mean that nothing was there before.
    struct stat before {};
    ::lstat(file.c_str(), &before);

    // `timeout`: a write that opened the pipe would wait for a reader for ever.
    const auto result = Run("save export " + file.string(), "timeout 20");
    struct stat after {};
    ::lstat(file.c_str(), &after);
    if (!GetParam().lands) {
        // Should the export block on the pipe, timeout ends it and reports 124, so the case fails
        // here and does not hang.
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_EQ(Lines(result.err), 1U) << result.err;
        EXPECT_NE(result.err.find("not a regular file"), std::string::npos) << result.err;
        EXPECT_EQ(after.st_mode, before.st_mode) << "the export replaced what it refused";
        // The mode alone would not show one device node exchanged for another, so the device
        // numbers are compared as well.
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        return;
    }
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const fs::path landed = GetParam().lands(targets);
    const json backup = json::parse(testsupport::ReadAll(landed), nullptr, false);
    EXPECT_EQ(backup["coins"]["value"], 700);
    // For a link only its being a link is checked, as the backup was already read from the target
    // it must land in. For an existing plain file the whole mode has to match.
    if (S_ISLNK(before.st_mode)) {
        EXPECT_TRUE(S_ISLNK(after.st_mode)) << "the link became a plain file";
    } else if (before.st_mode != 0) {
        EXPECT_EQ(after.st_mode, before.st_mode) << "the backup lost the file's permissions";
    }
    // Looked for beside the file the backup lands in, which for a link is the folder of its
    // target.
    EXPECT_TRUE(
        savetest::FilesStartingWith(landed.parent_path(), landed.filename().string() + ".partial")
            .empty())
        << "the temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Targets, ExportTarget, ::testing::ValuesIn(Targets),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Damages one stored value and then exports to a file and to standard output. Both must be refused
// with the key's name, so that no backup lacks a value without saying so.
TEST_F(SaveSafety, ExportOfASaveWithValuesThatFailToOpenNamesThemAndWritesNothing) {
    {
        // The inner block closes this connection before the game opens the same database.
        savetest::RawDatabase raw(data / "save.db");
        auto bytes = raw.Blob("SELECT sealed FROM obscured_values WHERE key = 'coins'");
        ASSERT_FALSE(bytes.empty());
        // One flipped bit is enough: the value keeps its length but must no longer open.
        bytes[0] ^= 0x01;
        raw.ExecuteWithBlob("UPDATE obscured_values SET sealed = ?1 WHERE key = 'coins'", bytes);
    }
    const std::string older = Write("older.json", "an older, whole backup");
    for (const std::string& target : std::vector<std::string>{older, "-"}) {
        const auto result = Run("save export " + target);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_EQ(Lines(result.err), 1U) << result.err;
        EXPECT_NE(result.err.find("coins"), std::string::npos) << result.err;
        // Nothing may be printed before the bad value is met, or a reader of the pipe would take
        // the start of a backup for a whole one.
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
    // The older backup must survive the refused export byte for byte.
    EXPECT_EQ(testsupport::ReadAll(older), "an older, whole backup");
}

// [Backup files that are not backups]

struct BadFile {
    // A name, a function that makes the file and returns its path, and a text that the refusal
    // must contain.
    const char* name;
    std::function<fs::path(SaveSafety&)> make;
    const char* says;
};

void PrintTo(const BadFile& value, std::ostream* out) {
    *out << value.name;
}

const BadFile BadFiles[] = {
    {"LargerThanAnyBackup",
     [](SaveSafety& t) {
         const fs::path file = t.dir / "huge.json";
         std::ofstream(file) << "{}";
         // One byte over the limit, the smallest size that must be refused. resize_file fills the
         // rest with zero bytes, so the test need not write them itself.
         fs::resize_file(file, engine::MaxSaveBackupBytes + 1);
         return file;
     },
     "more than a backup"},
    {"EndlessDevice", [](SaveSafety&) { return fs::path("/dev/zero"); }, "not a regular file"},
    {"PipeWithoutWriter",
     [](SaveSafety& t) {
         ::mkfifo((t.dir / "pipe").c_str(), 0600);
         return t.dir / "pipe";
     },
     "not a regular file"},
    {"KeyGivenTwice",
     [](SaveSafety& t) {
         // Both coins entries are well formed and differ only in value, so the repeated key is the
         // sole reason to refuse. The message has to show the key in quotes.
         return fs::path(t.Write("twice.json", R"({"coins": {"type": "int32", "value": 1},
             "wins": {"type": "int32", "value": 2}, "coins": {"type": "int32", "value": 3}})"));
     },
     "\"coins\""},
    {"NulInAKey",
     [](SaveSafety& t) {
         return fs::path(t.Write("nul.json", R"({"coi\u0000ns": {"type": "int32", "value": 1}})"));
     },
     "NUL"},
    {"NestedDeeperThanABackup",
     [](SaveSafety& t) {
         // Every bracket is closed, so this is valid JSON and only its depth can be the reason for
         // the refusal.
         return fs::path(t.Write("deep.json", std::string(5000, '[') + std::string(5000, ']')));
     },
     "deeper"},
    {"KeysThisGameDoesNotSave",
     [](SaveSafety& t) {
         // The message must list the unknown keys in byte order, where capitals come before small
         // letters: Village_racex_bonus precedes goldBars although the file has them the other way
         // round. The known key coins is not part of that list.
         return fs::path(t.Write("unknown.json", R"({"coins": {"type": "int32", "value": 1},
             "goldBars": {"type": "int32", "value": 2}, "Village_racex_bonus": {"type": "bool",
             "value": true}})"));
     },
     "\"Village_racex_bonus\", \"goldBars\""},
    {"EmptyWithoutReplaceAll", [](SaveSafety& t) { return fs::path(t.Write("empty.json", "{}")); },
     "--replace-all"},
};

class BadBackup : public SaveSafety, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadBackup, IsRefusedInOneLineNamingWhyAndTheSaveKeepsItsValues) {
    const fs::path file = GetParam().make(*this);
    // Opening a pipe to read waits until somebody writes, and /dev/zero has no end, so the time
    // limit turns a run that tries either into a failure.
    const auto result = Run("save import " + file.string(), "timeout 20");
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(Lines(result.err), 1U) << result.err;
    EXPECT_NE(result.err.find(GetParam().says), std::string::npos) << result.err;
    // Some of the bad files carry a valid coins entry with another value, so 700 also shows that
    // nothing was imported before the refusal.
    EXPECT_EQ(Exported()["coins"]["value"], 700);
}

INSTANTIATE_TEST_SUITE_P(Files, BadBackup, ::testing::ValuesIn(BadFiles),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Every key a game run writes is one a backup may hold: the backup of a played save imports.
TEST_F(SaveSafety, TheBackupOfAPlayedSaveImports) {
    const std::string scenario =
        std::string(LANESPLIT_SOURCE_DIR) + "/tests/app/scenarios/crash_into_slow_car.json";
    // A plain game start comes first and a saving ride second, so the backup holds the keys that
    // both of them write.
    ASSERT_EQ(Run("--headless --frames 2").exitCode, 0);
    ASSERT_EQ(Run("ride --headless --save --scenario " + scenario).exitCode, 0);
    const json played = Exported();
    // Shows that the ride really reached the save. Without that, the round trip below would prove
    // little more than the import in SetUp.
    EXPECT_GT(played["coins"]["value"].get<int>(), 700) << "the ride paid nothing in";
    const auto file = dir / "played.json";
    ASSERT_EQ(Run("save export " + file.string()).exitCode, 0);
    const auto imported = Run("save import " + file.string());
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    // The backup goes back into the save it came from, so every value must come out the same, not
    // just the coins.
    EXPECT_EQ(Exported(), played);
}

// The counterpart of the EmptyWithoutReplaceAll case: the same empty file is accepted once the
// flag is given.
TEST_F(SaveSafety, AnEmptyBackupEmptiesTheSaveOnlyWhenAskedTo) {
    const auto result = Run("save import --replace-all " + Write("empty.json", "{}"));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The whole export is compared, so no value from SetUp may remain, neither the coins nor the
    // name.
    EXPECT_EQ(Exported(), json::object());
}

}  // namespace
