// A crash at any moment loses nothing written before it: a child process
// writes as fast as it can, reports each confirmed write through a pipe and
// is killed with SIGKILL at a random moment; every confirmed write survives
// and the file passes its integrity check.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/storage/SaveDatabase.h"
#include "tests/engine/storage/SaveTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int Rounds = 20;
// The kill lands between 2 and 60 ms after the child starts: inside opening,
// recovery and the write loop alike.
constexpr int EarliestKillMs = 2;
constexpr int LatestKillMs = 60;

std::string KeyOf(int round, std::int32_t item) {
    return "r" + std::to_string(round) + "_" + std::to_string(item);
}

// The child: opens the save itself (never a connection inherited through
// fork) and writes until it is killed.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& dir, int round, int reportFd) {
    engine::Log::SetLevel(engine::LogLevel::Off);
    auto database = engine::SaveDatabase::Open(dir);
    if (!database) {
        _exit(3);
    }
    auto& store = database->Obscured();
    for (std::int32_t item = 0;; ++item) {
        // Alternate a single-row write and a read-modify-write.
        const bool written = item % 2 == 0
                                 ? store.SetInt(KeyOf(round, item), item)
                                 : store.AppendToIntList("r" + std::to_string(round), item);
        if (!written) {
            _exit(4);
        }
        if (write(reportFd, &item, sizeof(item)) != sizeof(item)) {
            _exit(5);
        }
    }
}

TEST(Crash, EveryConfirmedWriteSurvivesSigkill) {
    testsupport::TempDir dir;
    // The key exists before the first crash, as after any first start.
    ASSERT_TRUE(engine::SaveDatabase::Open(dir.Path()));
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> killAfterMs(EarliestKillMs, LatestKillMs);

    std::size_t totalConfirmed = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            WriteUntilKilled(dir.Path(), round, pipeFds[1]);
        }
        close(pipeFds[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the child stopped by itself with code " << WEXITSTATUS(status);

        std::vector<std::int32_t> confirmed;
        std::int32_t item = 0;
        while (read(pipeFds[0], &item, sizeof(item)) == sizeof(item)) {
            confirmed.push_back(item);
        }
        close(pipeFds[0]);
        totalConfirmed += confirmed.size();

        EXPECT_EQ(savetest::RawDatabase(dir / "save.db").Scalar("PRAGMA integrity_check"), "ok");
        engine::LogCapture log;
        auto database = engine::SaveDatabase::Open(dir.Path());
        ASSERT_TRUE(database);
        EXPECT_FALSE(log.Contains("moved")) << "a crash never makes the save look damaged";
        auto& store = database->Obscured();
        std::vector<std::int32_t> confirmedAppends;
        for (const std::int32_t written : confirmed) {
            if (written % 2 == 0) {
                EXPECT_EQ(store.GetInt(KeyOf(round, written), -1), written);
            } else {
                confirmedAppends.push_back(written);
            }
        }
        // The list holds every confirmed item, and at most the one write in
        // flight at the kill beyond them.
        const auto list = store.GetIntList("r" + std::to_string(round));
        ASSERT_GE(list.size(), confirmedAppends.size());
        EXPECT_LE(list.size(), confirmedAppends.size() + 1);
        EXPECT_TRUE(std::equal(confirmedAppends.begin(), confirmedAppends.end(), list.begin()));
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0U);
    }
    EXPECT_GT(totalConfirmed, 0U)
        << "the kills all landed before the first write; nothing was tested";
}

}  // namespace
