// Two copies of the game starting on a new data folder at the same moment: one makes the save and
// the other waits for it and opens the same one. Nothing is moved aside, and the import that
// reported success last is what the save holds.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/SaveDatabase.h"
#include "tests/engine/storage/SaveTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;

constexpr int Rounds = 100;

json Backup(int writer) {
    return json{{"coins", {{"type", "int32"}, {"value", 1000 + writer}}},
                {"writer" + std::to_string(writer), {{"type", "bool"}, {"value", true}}}};
}

// A child: waits at the barrier, starts on the folder and imports its own backup. Exit 0 only
// when the import reported success.
[[noreturn]] void StartAndImport(const std::filesystem::path& dir, int writer, int barrierFd) {
    engine::Log::SetLevel(engine::LogLevel::Off);
    char go = 0;
    if (read(barrierFd, &go, 1) != 1) {
        _exit(5);
    }
    auto database = engine::SaveDatabase::Open(dir);
    if (!database) {
        _exit(3);
    }
    _exit(database->Obscured().Import(Backup(writer)) ? 0 : 4);
}

TEST(FirstStart, TwoProcessesOnANewFolderLoseNothing) {
    testsupport::TempDir root;
    int lostRounds = 0;
    int failedStarts = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::filesystem::path dir = root / ("r" + std::to_string(round));
        int barrier[2];
        ASSERT_EQ(pipe(barrier), 0);
        pid_t children[2];
        for (int writer = 0; writer < 2; ++writer) {
            children[writer] = fork();
            ASSERT_GE(children[writer], 0);
            if (children[writer] == 0) {
                close(barrier[1]);
                StartAndImport(dir, writer, barrier[0]);
            }
        }
        close(barrier[0]);
        ASSERT_EQ(write(barrier[1], "gg", 2), 2);
        close(barrier[1]);
        bool succeeded[2] = {false, false};
        for (int writer = 0; writer < 2; ++writer) {
            int status = 0;
            ASSERT_EQ(waitpid(children[writer], &status, 0), children[writer]);
            succeeded[writer] = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            failedStarts += succeeded[writer] ? 0 : 1;
        }

        const auto moved = savetest::FilesStartingWith(dir, "save.db.damaged-");
        const auto movedKeys = savetest::FilesStartingWith(dir, "save.key.damaged-");
        auto database = engine::SaveDatabase::Open(dir);
        ASSERT_TRUE(database);
        const json saved = database->Obscured().Export();
        const bool kept =
            (succeeded[0] && saved == Backup(0)) || (succeeded[1] && saved == Backup(1));
        if (!moved.empty() || !movedKeys.empty() || !kept) {
            ++lostRounds;
            ADD_FAILURE() << "moved aside: " << moved.size() + movedKeys.size()
                          << ", the save holds " << saved.dump();
        }
    }
    std::cout << "[ figures  ] " << Rounds << " rounds, " << lostRounds << " lost a save, "
              << failedStarts << " starts failed\n";
    EXPECT_EQ(failedStarts, 0) << "a start that waits for the other one still opens the save";
}

}  // namespace
