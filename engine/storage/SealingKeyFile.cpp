// Reading and creating save.key with POSIX calls, for exact control over
// permissions (0600), exclusivity (O_EXCL) and durability (fsync).
#include "engine/storage/SealingKeyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/storage/SaveFolder.h"

namespace engine {
namespace {

constexpr mode_t OwnerOnly = 0600;

std::string ErrnoText() {
    return std::strerror(errno);
}

// Reads until `buffer` is full or the file ends; -1 on a read error.
ssize_t ReadFully(int fd, unsigned char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

bool WriteFully(int fd, const unsigned char* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t wrote = ::write(fd, bytes + done, size - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Gives the finished temporary file the key's name unless a key is there already. link, not
// rename: it never replaces a key another process put there meanwhile. File systems without hard
// links get the same from renameat2.
bool PlaceWithoutReplacing(const std::string& temp, const std::filesystem::path& path) {
    if (::link(temp.c_str(), path.c_str()) == 0) {
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) {
        return false;
    }
    return ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
}

}  // namespace

KeyFileRead ReadKeyFile(const std::filesystem::path& path) {
    KeyFileRead result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            result.state = KeyFileState::Missing;
        } else if (errno == EACCES || errno == EPERM) {
            result.state = KeyFileState::Unreadable;
            result.problem = "cannot be read (" + ErrnoText() + ")";
        } else {
            result.state = KeyFileState::Damaged;
            result.problem = "cannot be read (" + ErrnoText() + ")";
        }
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.state = KeyFileState::Damaged;
        result.problem = "is not a regular file";
        return result;
    }
    // One byte more than a key, to tell a long file from a key.
    unsigned char buffer[sizeof(SealingKey) + 1];
    const ssize_t size = ReadFully(fd, buffer, sizeof(buffer));
    const std::string readError = size < 0 ? ErrnoText() : std::string();
    ::close(fd);
    if (size < 0) {
        result.state = KeyFileState::Damaged;
        result.problem = "cannot be read (" + readError + ")";
    } else if (static_cast<std::size_t>(size) != sizeof(SealingKey)) {
        result.state = KeyFileState::Damaged;
        result.problem = static_cast<std::size_t>(size) > sizeof(SealingKey)
                             ? fmt::format("is longer than {} bytes", sizeof(SealingKey))
                             : fmt::format("has {} bytes instead of {}", size, sizeof(SealingKey));
    } else {
        result.state = KeyFileState::Loaded;
        std::memcpy(result.key.data(), buffer, sizeof(SealingKey));
    }
    sodium_memzero(buffer, sizeof(buffer));
    return result;
}

Result<void> CreateKeyFile(const std::filesystem::path& path, SealingKey& key) {
    std::string temp = path.string() + ".new-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return Fail("cannot create a key file beside " + path.string() + " (" + ErrnoText() + ")");
    }
    key = RandomSealingKey();
    // fchmod: mkostemp makes 0600 already, but say exactly what we mean.
    const bool written =
        ::fchmod(fd, OwnerOnly) == 0 && WriteFully(fd, key.data(), key.size()) && ::fsync(fd) == 0;
    const std::string writeError = written ? std::string() : ErrnoText();
    const bool closed = ::close(fd) == 0;
    std::string error;
    if (!written || !closed) {
        error = "cannot write " + temp + " (" + (written ? ErrnoText() : writeError) + ")";
    } else if (!PlaceWithoutReplacing(temp, path)) {
        error = "cannot create " + path.string() + " (" + ErrnoText() + ")";
    }
    ::unlink(temp.c_str());
    if (!error.empty()) {
        sodium_memzero(key.data(), key.size());
        return Fail(error);
    }
    SyncFolder(path.parent_path());
    return {};
}

}  // namespace engine
