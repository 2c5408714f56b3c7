// Game runs through the real binary: they play on the player's save in the data folder (launches
// counted, the ride's settings left as the player chose them), refuse a save they cannot use in
// one line, and tool rides leave the folder alone.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class GameRun : public ::testing::Test {
protected:
    testsupport::RunResult Run(const std::string& arguments) {
        return testsupport::RunLanesplit(
            "--log-level warning --data-dir " + data.string() + " " + arguments, dir.Path());
    }
    json Export() {
        const auto result = Run("save export -");
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return json::parse(result.out, nullptr, false);
    }

    testsupport::TempDir dir;
    fs::path data = dir / "data";
};

TEST_F(GameRun, EveryLaunchIsCountedInThePlayersSave) {
    for (int launch = 0; launch < 3; ++launch) {
        const auto result = Run("--headless --frames 2");
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
    EXPECT_EQ(Export()["launchCount"]["value"], 3);
    // A ride on the save is a launch too.
    ASSERT_EQ(Run("ride --headless --save --seconds 0.2").exitCode, 0);
    EXPECT_EQ(Export()["launchCount"]["value"], 4);
}

// Headless, the game runs its own scenes on the save: the start-up brings the services up and
// opens the story on a first launch, the menu on the next; the menu's events reach analytics.
TEST_F(GameRun, HeadlessLaunchesGoFromTheStartUpToTheStoryThenTheMenu) {
    for (const char* scene : {"scenario", "mainmenu"}) {
        const auto result = Run("--headless --frames 300");
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(json::parse(result.out)["scene"], scene);
    }
    EXPECT_EQ(Export()["scenarioVideo"]["value"], false);
    const auto tail = Run("analytics tail");
    ASSERT_EQ(tail.exitCode, 0) << tail.err;
    EXPECT_NE(tail.out.find(R"("event":"select_content")"), std::string::npos) << tail.out;
    EXPECT_NE(tail.out.find(R"("user_property")"), std::string::npos) << tail.out;
}

TEST_F(GameRun, ToolRidesLeaveTheDataFolderAlone) {
    const auto result = Run("ride --headless --bot --seconds 0.5");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(fs::exists(data)) << "a tool ride made the player's folder";
}

// The player's settings and selected bike are the save's; what the command line names rides
// for that run only.
TEST_F(GameRun, CommandLineChoicesRideOnceAndAreNotSaved) {
    fs::create_directories(dir / "in");
    std::ofstream(dir / "in" / "settings.json") << R"({
        "cameraMode": {"type": "int32", "value": 0},
        "controlMode": {"type": "int32", "value": 1},
        "accelerationMode": {"type": "int32", "value": 1},
        "qualityLevel": {"type": "int32", "value": 1},
        "sensitivity": {"type": "float", "value": 3.5},
        "lastSelectedCarModel": {"type": "string", "value": "kestrel_300"}
    })";
    ASSERT_EQ(Run("save import " + (dir / "in" / "settings.json").string()).exitCode, 0);
    const json before = Export();

    const auto result =
        Run("ride --headless --save --seconds 0.5 --camera Back --controls JOYSTICK");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const json after = Export();
    for (const char* key : {"cameraMode", "controlMode", "accelerationMode", "qualityLevel",
                            "sensitivity", "lastSelectedCarModel"}) {
        EXPECT_EQ(after[key], before[key]) << key << " was overwritten by the ride";
    }
    EXPECT_EQ(json::parse(result.out)["bike"], "kestrel_300") << "the selected bike did not ride";
}

// A ride on the save starts the services: its events reach the analytics file, and the remote
// settings in the data folder are in force. With "watch_and_continue" off, the second chance
// offers the ticket instead of the advert, so the tap on the ticket button spends the ticket.
TEST_F(GameRun, ARideOnTheSaveRecordsItsEventsAndFollowsTheRemoteSettings) {
    const fs::path scenario = dir / "crash.json";
    std::ofstream(scenario) << R"({
      "mode": "freeride", "map": "Village", "seed": 11, "seconds": 14,
      "bike": {"model": "kestrel_300"}, "traffic": false,
      "placed": [{"kind": "civet_sedan", "lane": 2, "z": 280, "speed": 30}],
      "timeline": [
        {"time": 0, "gas": true},
        {"time": 11.0, "gas": true, "tap": "HUD/DialogCanvas/ExtraLife/dialog/panel/skipWithTicket"}
      ]
    })";
    // With the ticket spent the bike rides on into the slow car again.
    const struct {
        const char* remoteSettings;  // nullptr: no remote_config.json
        int ticketsAfter;
        int crashes;
    } cases[] = {{nullptr, 1, 1}, {R"({"watch_and_continue": false})", 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remoteSettings != nullptr ? c.remoteSettings : "no remote settings");
        fs::remove_all(data);
        if (c.remoteSettings != nullptr) {
            fs::create_directories(data);
            std::ofstream(data / "remote_config.json") << c.remoteSettings;
        }
        const auto ride = Run("ride --headless --save --scenario " + scenario.string());
        ASSERT_EQ(ride.exitCode, 0) << ride.err;
        EXPECT_EQ(json::parse(ride.out)["crashes"], c.crashes);
        const json save = Export();
        EXPECT_EQ(save.contains("ticketCount") ? save["ticketCount"]["value"].get<int>() : 1,
                  c.ticketsAfter);

        const auto tail = Run("analytics tail");
        ASSERT_EQ(tail.exitCode, 0) << tail.err;
        EXPECT_NE(tail.out.find(R"("event":"level_start")"), std::string::npos) << tail.out;
        EXPECT_NE(tail.out.find("free_ride_Village"), std::string::npos) << tail.out;
    }
}

// The folder's files with their size and a hash of their bytes, to show that a refused run
// changed nothing. SQLite's own companions of an open database (-wal, -shm) come and go with
// every connection and hold nothing of the save once it is closed.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    if (!fs::exists(folder, ec))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (name.ends_with("-wal") || name.ends_with("-shm"))
            continue;
        if (!entry.is_regular_file()) {
            files[name] = "folder";
            continue;
        }
        const std::string bytes = testsupport::ReadAll(entry.path());
        std::size_t hash = std::hash<std::string>{}(bytes);
        files[name] = std::to_string(bytes.size()) + " bytes, hash " + std::to_string(hash);
    }
    return files;
}

TEST_F(GameRun, ASaveThatCannotBeUsedFailsInOneLineAndChangesNothing) {
    // A first launch makes the save the cases below start from.
    ASSERT_EQ(Run("--headless --frames 2").exitCode, 0);
    struct Case {
        const char* name;
        bool needsUnprivileged;             // permissions do not stop root
        std::function<fs::path()> prepare;  // the data folder to use
        std::function<void()> restore;
    };
    const fs::path blocker = dir / "blocker";
    std::ofstream(blocker) << "a file, not a folder";
    const std::vector<Case> cases = {
        {"the folder's parent is a file", false, [&] { return blocker / "lanesplit"; }, [] {}},
        {"the folder cannot be written", true,
         [&] {
             fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
             return data;
         },
         [&] { fs::permissions(data, fs::perms::owner_all); }},
        {"the save file is read-only", true,
         [&] {
             fs::permissions(data / "save.db", fs::perms::owner_read);
             return data;
         },
         [&] {
             fs::permissions(data / "save.db", fs::perms::owner_read | fs::perms::owner_write);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsUnprivileged && geteuid() == 0) {
            std::cout << "[ skipped  ] " << c.name << ": permissions do not stop root\n";
            continue;
        }
        const fs::path folder = c.prepare();
        const auto before = Contents(folder);
        for (const char* run : {"--headless --frames 2", "ride --headless --save --seconds 0.2"}) {
            SCOPED_TRACE(run);
            const auto result = testsupport::RunLanesplit(
                "--log-level warning --data-dir " + folder.string() + " " + run, dir.Path());
            EXPECT_EQ(result.exitCode, 1) << result.err;
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
            EXPECT_NE(result.err.find("lanesplit: the save"), std::string::npos) << result.err;
            EXPECT_TRUE(result.out.empty()) << result.out;
            EXPECT_EQ(Contents(folder), before) << "the refused run changed the folder";
        }
        c.restore();
    }
    EXPECT_EQ(Export()["launchCount"]["value"], 1);
}

}  // namespace
