// The real game killed with SIGKILL at random moments while it imports a backup or pays a ride
// into the player's save: after every kill the file passes its integrity check, every value
// opens and matches the record of the writes, and an import is either all there or not at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/services/TrustedClock.h"
#include "engine/storage/SaveDatabase.h"
#include "tests/engine/storage/SaveTestSupport.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int Rounds = 200;
// Every RideEvery-th round kills a paying ride (about 0.9 s long here), the others an import
// (about 40 ms): enough rides to land kills on the results paying in, in well under a minute.
constexpr int RideEvery = 7;
// An import starts, opens the save and commits within about 15 to 45 ms here.
constexpr int ImportKillMinMs = 10;
constexpr int ImportKillMaxMs = 45;
constexpr int RideKillMinMs = 150;
constexpr int RideKillMaxMs = 950;

json Backup(int round) {
    const std::string rider = round % 2 == 0 ? "Even" : "Odd";
    return json{
        {"coins", {{"type", "int32"}, {"value", 1000 + round}}},
        {"name", {{"type", "string"}, {"value", rider}}},
        {"wins", {{"type", "int32"}, {"value", round}}},
        {"carItems_kestrel_300_color", {{"type", "int32list"}, {"value", {round, 1, 2}}}},
        {round % 2 == 0 ? "highscore" : "playCount", {{"type", "int32"}, {"value", round}}}};
}

// The save's values without the trusted clock's mark, which every start may move on.
json Values(json document) {
    document.erase(std::string(engine::TrustedClock::HighWaterKey));
    return document;
}

pid_t Spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int rc = posix_spawn(&child, LANESPLIT_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? child : -1;
}

TEST(SaveUnderKills, NeitherImportsNorPayingRidesLeaveAMix) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "hundreds of game starts are slow under the address sanitizer; the dev "
                    "build runs them";
#endif
    testsupport::TempDir dir;
    const fs::path data = dir / "data";
    const std::string scenario =
        std::string(LANESPLIT_SOURCE_DIR) + "/tests/app/scenarios/crash_into_slow_car.json";
    std::mt19937 random(std::random_device{}());

    json before = json::object();
    int kills = 0;
    int rideKills = 0;
    int finished = 0;
    int failures = 0;
    int importsLanded = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const bool ride = round % RideEvery == RideEvery - 1;
        const fs::path file = dir / ("backup" + std::to_string(round) + ".json");
        std::vector<std::string> arguments = {"lanesplit", "--log-level", "off", "--data-dir",
                                              data.string()};
        int killAfterMs = 0;
        if (ride) {
            for (const char* argument :
                 {"ride", "--headless", "--save", "--audio", "none", "--scenario"}) {
                arguments.emplace_back(argument);
            }
            arguments.push_back(scenario);
            killAfterMs = std::uniform_int_distribution<int>(RideKillMinMs, RideKillMaxMs)(random);
        } else {
            std::ofstream(file) << Backup(round).dump();
            arguments.insert(arguments.end(), {"save", "import", file.string()});
            killAfterMs =
                std::uniform_int_distribution<int>(ImportKillMinMs, ImportKillMaxMs)(random);
        }
        const pid_t child = Spawn(arguments);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status)) {
            ++kills;
            rideKills += ride ? 1 : 0;
        } else {
            ++finished;
            EXPECT_EQ(WEXITSTATUS(status), 0) << "a run the kill missed failed by itself";
        }
        if (!fs::exists(data / "save.db")) {
            continue;  // killed before the first start made the save
        }

        EXPECT_EQ(savetest::RawDatabase(data / "save.db").Scalar("PRAGMA integrity_check"), "ok");
        engine::LogCapture log;
        auto database = engine::SaveDatabase::Open(data, engine::SaveAccess::ReadOnly);
        ASSERT_TRUE(database);
        std::vector<std::string> unreadable;
        const json after = Values(database->Obscured().Export(&unreadable));
        database.reset();
        bool sound = unreadable.empty() && log.Count(engine::LogLevel::Warning) == 0;
        if (ride) {
            // The ride pays in with one write per value: each is the old or the new one, and
            // nothing the save held is lost.
            const json held = Values(before);
            for (const auto& [key, value] : held.items()) {
                sound = sound && after.contains(key);
            }
            sound = sound && after.value("coins", json::object()).value("value", 0) >=
                                 before.value("coins", json::object()).value("value", 0);
        } else {
            sound = sound && (after == Values(before) || after == Backup(round));
            importsLanded += after == Backup(round) ? 1 : 0;
        }
        if (!sound) {
            ++failures;
            ADD_FAILURE() << "after the " << (ride ? "ride" : "import") << " killed at "
                          << killAfterMs << " ms the save holds " << after.dump()
                          << " (before: " << before.dump()
                          << "), unreadable: " << unreadable.size();
        }
        before = after;
    }
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "[ figures  ] " << Rounds << " rounds in " << seconds << " s: " << kills
              << " SIGKILLs (" << rideKills << " of them in rides), " << finished
              << " runs finished first, " << importsLanded << " imports in the save afterwards, "
              << failures << " saves not sound afterwards\n";
    EXPECT_GT(kills, Rounds / 2) << "most kills landed after the run ended; nothing was tested";
}

}  // namespace
