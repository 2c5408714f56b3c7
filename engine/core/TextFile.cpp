// Whole-file reads with the reason of a failure in the message.
#include "engine/core/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {
namespace {

// Opens a path only if it is a regular file and reads it whole into a string, up to a byte limit.
// ReadTextFile gets its descriptor from OpenRegularFile, checks the reported size, then reads to
// the end; each failure comes back as a message naming the path and the reason.
const char* WhatItIs(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a plain file";
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Whole mebibytes print as MiB, anything else as bytes: 2097152 gives "2 MiB", 1500 gives "1500
// bytes".
std::string SizeText(std::size_t bytes) {
    if (bytes % (std::size_t{1} << 20) == 0)
        return fmt::format("{} MiB", bytes >> 20);
    return fmt::format("{} bytes", bytes);
}

}  // namespace

Result<int> OpenRegularFile(const std::filesystem::path& file) {
    const auto failed = [&](const std::string& reason) {
        return Fail(file.string() + ": cannot be read (" + reason + ")");
    };
    // Non-blocking, so opening a FIFO with no writer returns at once; what it is decides next.
    Descriptor opened{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (opened.fd < 0) {
        if (errno == EISDIR)
            return failed("a folder, not a regular file");
        return failed(std::strerror(errno));
    }
    struct stat status {};
    // The message is built before the descriptor closes on return, so close cannot overwrite errno
    // first.
    if (::fstat(opened.fd, &status) != 0)
        return failed(std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        return failed(std::string(WhatItIs(status.st_mode)) + ", not a regular file");
    // Leaves -1 behind so the destructor closes nothing; the caller now owns the descriptor and
    // must close it.
    return std::exchange(opened.fd, -1);
}

Result<std::string> ReadTextFile(const std::filesystem::path& file, std::size_t maxBytes) {
    const auto failed = [&](const std::string& reason) {
        return Fail(file.string() + ": cannot be read (" + reason + ")");
    };
    auto fd = OpenRegularFile(file);
    if (!fd)
        return Fail(fd.Error());
    const Descriptor opened{fd.Value()};
    struct stat status {};
    if (::fstat(opened.fd, &status) != 0)
        return failed(std::strerror(errno));
    // Refuses before reserving memory; a file of exactly maxBytes passes.
    if (static_cast<unsigned long long>(status.st_size) > maxBytes)
        return failed("larger than " + SizeText(maxBytes));

    std::string text;
    // Only a size hint: the loop reads until end of file, whatever size was reported.
    text.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[1 << 16];
    while (true) {
        const ssize_t got = ::read(opened.fd, buffer, sizeof buffer);
        if (got < 0) {
            // A signal interrupted the read before any data arrived, so it is tried again.
            if (errno == EINTR)
                continue;
            return failed(std::string("read error: ") + std::strerror(errno));
        }
        if (got == 0)
            break;
        // A file that grows while it is read is held to the same bound.
        if (text.size() + static_cast<std::size_t>(got) > maxBytes)
            return failed("larger than " + SizeText(maxBytes));
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

}  // namespace engine
