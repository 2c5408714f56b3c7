// Opening the player's save for a game run, and what goes with it: the data folder the services
// write into and the crash reports.
#include "app/PlayerSave.h"

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/services/CrashReporter.h"
#include "engine/services/DataDirectory.h"
#include "engine/storage/SaveDatabase.h"

namespace app {

engine::Result<std::unique_ptr<engine::SaveDatabase>> OpenSaveTold(
    const std::filesystem::path& dataDir, engine::SaveAccess access) {
    std::unique_ptr<engine::SaveDatabase> database;
    std::vector<engine::LogLine> lines;
    {
        const engine::LogCapture capture(engine::LogLevel::Debug);
        const engine::LogLevel level = engine::Log::GetLevel();
        engine::Log::SetLevel(engine::LogLevel::Off);
        database = engine::SaveDatabase::Open(dataDir, access);
        engine::Log::SetLevel(level);
        lines = capture.Snapshot();
    }
    if (database == nullptr) {
        std::string why = "it could not be opened";
        for (const engine::LogLine& line : lines) {
            if (line.level == engine::LogLevel::Error) {
                why = line.text;
                break;
            }
        }
        return engine::Fail("the save in " + dataDir.string() + " cannot be used: " + why);
    }
    for (const engine::LogLine& line : lines) {
        engine::Log::Write(line.level, line.text);
    }
    return database;
}

engine::Result<std::unique_ptr<PlayerSave>> PlayerSave::Open(const GlobalOptions& options) {
    const std::filesystem::path dataDir = ResolveDataDir(options);
    auto opened = OpenSaveTold(dataDir, engine::SaveAccess::ReadWrite);
    if (!opened) {
        return engine::Fail(opened.Error());
    }
    std::unique_ptr<engine::SaveDatabase> database = std::move(opened).Value();
    if (!database->Writable()) {
        return engine::Fail("the save " + database->Path().string() +
                            " cannot be written (read-only); the game would lose the player's "
                            "progress");
    }

    engine::Prefs::Install(database.get());
    engine::DataDirectory::Set(dataDir);
    // From here on a crash leaves a report in the player's folder; the services log the earlier
    // ones when they start.
    engine::CrashReporter::Install(dataDir / "crash-reports", LANESPLIT_VERSION);
    return std::unique_ptr<PlayerSave>(new PlayerSave(std::move(database)));
}

PlayerSave::PlayerSave(std::unique_ptr<engine::SaveDatabase> database)
    : _database(std::move(database)) {}

PlayerSave::~PlayerSave() {
    // The run's scenes and services go before the save they write to: their threads are joined
    // here rather than left running into the process's exit.
    engine::Process::Reset();
    engine::Prefs::Uninstall();
}

}  // namespace app
