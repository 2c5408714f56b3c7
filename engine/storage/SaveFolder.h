// The data folder's own file handling around the save: the lock that lets one process at a time
// start on it, what a file there turns out to be before SQLite touches it, owner-only
// permissions and durable renames.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Held while a process opens the save (makes the key, creates, checks, migrates or moves files
// aside), so a second copy of the game starting at the same moment waits and then finds the
// finished save instead of half of one. An flock on save.lock: the kernel drops it when the
// holder dies, so a crash never leaves the folder locked.
class SaveFolderLock {
public:
    // Waits up to `waitMs` for the lock. Shared locks (readers) and a folder where save.lock
    // cannot be created (read-only, where no first start can happen either) take it on an
    // existing file or not at all. Check Held() and Error().
    SaveFolderLock(const std::filesystem::path& folder, bool exclusive, int waitMs);
    ~SaveFolderLock();
    SaveFolderLock(const SaveFolderLock&) = delete;
    SaveFolderLock& operator=(const SaveFolderLock&) = delete;

    // False when another process kept the lock for the whole wait.
    [[nodiscard]] bool Held() const { return _error.empty(); }
    [[nodiscard]] const std::string& Error() const { return _error; }

private:
    int _fd = -1;
    std::string _error;
};

enum class FileKind { Absent, Regular, Empty, NotAFile, Unreadable };

struct FileProbe {
    FileKind kind = FileKind::Absent;
    bool writable = false;  // the process may write the file (and the folder beside it)
    std::string detail;     // for NotAFile and Unreadable: "a folder", "Permission denied"
};

// What `path` is, without blocking on a FIFO and without changing it. A file this process is
// not allowed to read is Unreadable, never damaged.
FileProbe ProbeFile(const std::filesystem::path& path);

// Whether the process may create and rename files in `folder`; the reason when not.
bool FolderWritable(const std::filesystem::path& folder, std::string& why);

// Makes a rename or a new name in `folder` survive a power cut.
void SyncFolder(const std::filesystem::path& folder);

// Sets `path` to `mode` when it grants more than that to the group or others; true when it did.
bool TightenPermissions(const std::filesystem::path& path, unsigned mode);

}  // namespace engine
