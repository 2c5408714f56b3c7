// Lock, probes, permissions and syncs of the data folder, with POSIX calls for exact control.
#include "engine/storage/SaveFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace engine {
namespace {

constexpr const char* LockFileName = "save.lock";
// flock has no timed wait, so the constructor retries a non-blocking attempt at this interval
// until its deadline passes.
constexpr auto LockPoll = std::chrono::milliseconds(5);

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

}  // namespace

SaveFolderLock::SaveFolderLock(const std::filesystem::path& folder, bool exclusive, int waitMs) {
    const std::filesystem::path path = folder / LockFileName;
    // A reader waits for a start in progress but makes no lock file of its own.
    if (exclusive) {
        // A symlink named save.lock is refused, not followed. Close-on-exec matters because an
        // flock belongs to the open file description: a child process inheriting the descriptor
        // would keep the lock after this object closed its own.
        _fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    }
    if (_fd < 0) {
        // A read-only folder: take the lock on the file a writable start left, if any.
        _fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    // No lock file at all: _error stays empty, so Held() answers true and the caller goes on
    // without a lock.
    if (_fd < 0) {
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (::flock(_fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            // A file system without locks: carry on as before locks existed.
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            _error = "another copy of the game kept " + path.string() + " locked for " +
                     std::to_string(waitMs / 1000) + " s";
            ::close(_fd);
            // The destructor closes any descriptor that is not negative, so this stops a second
            // close of a number the process may have reused by then.
            _fd = -1;
            return;
        }
        std::this_thread::sleep_for(LockPoll);
    }
}

SaveFolderLock::~SaveFolderLock() {
    if (_fd >= 0) {
        ::close(_fd);
    }
}

FileProbe ProbeFile(const std::filesystem::path& path) {
    FileProbe probe;
    struct stat info {};
    // stat follows links: a link to a regular file counts as that file, and a dangling one gives
    // ENOENT and so Absent.
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            probe.kind = FileKind::Absent;
        } else {
            probe.kind = FileKind::Unreadable;
            probe.detail = std::strerror(errno);
        }
        return probe;
    }
    if (!S_ISREG(info.st_mode)) {
        probe.kind = FileKind::NotAFile;
        probe.detail = KindOf(info.st_mode);
        return probe;
    }
    // Opening for real asks the system whether reading is allowed. The path may have become a pipe
    // since the stat, and O_NONBLOCK keeps the open from waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        probe.kind = FileKind::Unreadable;
        probe.detail = std::strerror(errno);
        return probe;
    }
    ::close(fd);
    probe.kind = info.st_size == 0 ? FileKind::Empty : FileKind::Regular;
    probe.writable = ::access(path.c_str(), W_OK) == 0;
    return probe;
}

bool FolderWritable(const std::filesystem::path& folder, std::string& why) {
    // Creating or renaming an entry needs search permission as well as write permission. An empty
    // path, as parent_path() gives for a bare file name, means the current directory.
    if (::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0) {
        return true;
    }
    why = std::strerror(errno);
    return false;
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool TightenPermissions(const std::filesystem::path& path, unsigned mode) {
    struct stat info {};
    // chmod follows links and would change the target's mode, so a link is left alone.
    if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) {
        return false;
    }
    // Looks only at group and other bits that `mode` lacks. With mode 0600, a file at 0644 leaves
    // 044 and is changed; one at 0400 leaves 0 and keeps its mode.
    if ((info.st_mode & 077 & ~mode) == 0) {
        return false;
    }
    return ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

}  // namespace engine
