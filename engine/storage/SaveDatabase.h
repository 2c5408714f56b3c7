// The player's save: one SQLite database in the data directory holding the
// obscured store (sealed values) and the plain store. Opening never crashes
// the game: a damaged file is moved aside and a fresh save is started; a file
// the process may not read or write is no damage and is left alone.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/storage/ObscuredStore.h"
#include "engine/storage/PlainStore.h"

namespace engine {

// ReadOnly never changes the folder: no key is made, nothing is created, migrated or moved
// aside, and a save on a read-only disk or with read-only files opens.
enum class SaveAccess { ReadWrite, ReadOnly };

class SaveDatabase {
public:
    // Opens (or creates) `dataDir`/save.db and the sealing key `dataDir`/save.key
    // (created with owner-only permissions on first start, in a folder made
    // owner-only). A database that is not SQLite, not a file or empty is renamed
    // to save.db.damaged-<UTC timestamp> and a fresh one is created; the log
    // says so. Returns null, with one error line and the folder untouched, when
    // the save may not be read or written (permissions, a read-only disk) or is
    // busy; and when not even a fresh database can be created.
    static std::unique_ptr<SaveDatabase> Open(const std::filesystem::path& dataDir);
    // The same through a named SQLite VFS (tests register one that fails
    // writes on cue); an empty name means the default VFS.
    static std::unique_ptr<SaveDatabase> Open(const std::filesystem::path& dataDir,
                                              const std::string& vfsName);
    // ReadOnly: for backups; null with one error line when there is no usable
    // save (absent, damaged, its key missing), which is then left as it is.
    static std::unique_ptr<SaveDatabase> Open(const std::filesystem::path& dataDir,
                                              SaveAccess access, const std::string& vfsName = {});

    // A database in memory with a random key: for tests and for runs that
    // must not touch the player's save.
    static std::unique_ptr<SaveDatabase> OpenInMemory();

    ~SaveDatabase();
    SaveDatabase(const SaveDatabase&) = delete;
    SaveDatabase& operator=(const SaveDatabase&) = delete;

    ObscuredStore& Obscured();
    PlainStore& Plain();

    // The database file; empty for a database in memory.
    [[nodiscard]] const std::filesystem::path& Path() const;
    // False when SQLite could open the file for reading only (a read-only save file): every
    // write would fail, so a game must not start on it.
    [[nodiscard]] bool Writable() const;

    struct Impl;

private:
    explicit SaveDatabase(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

// Class-wide access to the save the app installed. When none is installed
// (unit tests), the first use opens an in-memory database. Process::Reset()
// drops it.
class Prefs {
public:
    // Borrows `database`; the caller keeps it alive until Uninstall or Reset.
    static void Install(SaveDatabase* database);
    static void Uninstall();
    static SaveDatabase& Database();
    static ObscuredStore& Obscured() { return Database().Obscured(); }
    static PlainStore& Plain() { return Database().Plain(); }

    // Drops the installed and the in-memory database; Process::Reset() calls it.
    static void ResetState();

private:
    static SaveDatabase* _installed;
    static std::unique_ptr<SaveDatabase> _inMemory;
};

}  // namespace engine
