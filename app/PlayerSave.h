// The player's save for a game run: opened in the data folder and installed as the game's, with
// the folder set for the services and the crash reporter watching. Tool runs open none of it and
// stay on an in-memory save.
#pragma once

#include <filesystem>
#include <memory>

#include "app/Options.h"
#include "engine/core/Result.h"
#include "engine/storage/SaveDatabase.h"

namespace app {

// Opens the save in `dataDir` for a command or a run: a failure is one line naming why (the
// opening's own error), and what the opening logged is passed on only when it succeeded (a
// damaged file moved aside is worth the player's notice).
engine::Result<std::unique_ptr<engine::SaveDatabase>> OpenSaveTold(
    const std::filesystem::path& dataDir, engine::SaveAccess access);

class PlayerSave {
public:
    // Opens (or creates) the save in the data folder and installs it. Fails in one line when the
    // save cannot be opened or written; nothing of the folder is changed then, and the game must
    // not start (no in-memory fallback: the player's progress would be thrown away unseen).
    static engine::Result<std::unique_ptr<PlayerSave>> Open(const GlobalOptions& options);
    // Ends the run: its scenes, services and their threads, then the save.
    ~PlayerSave();
    PlayerSave(const PlayerSave&) = delete;
    PlayerSave& operator=(const PlayerSave&) = delete;

private:
    explicit PlayerSave(std::unique_ptr<engine::SaveDatabase> database);
    std::unique_ptr<engine::SaveDatabase> _database;
};

}  // namespace app
