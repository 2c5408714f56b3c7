// `lanesplit save path|export|import`: lets players back up and move a save.
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "app/Commands.h"
#include "app/PlayerSave.h"
#include "engine/core/Result.h"
#include "engine/services/TrustedClock.h"
#include "engine/storage/SaveBackup.h"
#include "engine/storage/SaveDatabase.h"
#include "engine/storage/SaveFolder.h"
#include "game/data/DataController.h"

namespace app {
namespace {

constexpr int ExitFailed = 1;
// Links followed from the name the player gave before giving up (a loop of links).
constexpr int MaxLinksFollowed = 40;
// Values named in one line at most; the count says how many more.
constexpr std::size_t MaxNamedValues = 10;

int Fail(const std::string& message) {
    std::cerr << "lanesplit: " << message << "\n";
    return ExitFailed;
}

std::string Errno() {
    return std::strerror(errno);
}

// Where a write to `file` lands: through every symbolic link to the file it names (which may
// not exist yet), so a backup written to a link updates the link's target.
engine::Result<std::filesystem::path> FollowLinks(std::filesystem::path file) {
    for (int followed = 0; followed < MaxLinksFollowed; ++followed) {
        std::error_code ec;
        const auto status = std::filesystem::symlink_status(file, ec);
        if (status.type() != std::filesystem::file_type::symlink) {
            return file;
        }
        const std::filesystem::path target = std::filesystem::read_symlink(file, ec);
        if (ec) {
            return engine::Fail("cannot read the link " + file.string() + " (" + ec.message() +
                                ")");
        }
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return engine::Fail(file.string() + ": too many levels of symbolic links");
}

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

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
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

// Writes beside the target and renames, so an interrupted export never leaves half a backup
// under the name the player asked for. Only a regular file (or nothing) is replaced; an
// existing file keeps its permissions.
engine::Result<void> WriteWhole(const std::filesystem::path& file, const std::string& text) {
    auto followed = FollowLinks(file);
    if (!followed) {
        return engine::Fail(followed.Error());
    }
    const std::filesystem::path target = followed.Value();
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) {
        return engine::Fail("cannot write " + target.string() + " (" + Errno() + ")");
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        return engine::Fail(file.string() + " is " + KindOf(existing.st_mode) +
                            ", not a regular file; nothing was written");
    }
    unsigned char random[6];
    randombytes_buf(random, sizeof(random));
    std::string temp = target.string() + ".partial-";
    for (const unsigned char byte : random) {
        temp += fmt::format("{:02x}", byte);
    }
    // 0666 less the umask, as for any new file the player makes.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        return engine::Fail("cannot write " + temp + " (" + Errno() + ")");
    }
    bool written = true;
    if (exists) {
        written = ::fchmod(fd, existing.st_mode & 07777) == 0;
        // Keeps the owner of a backup made as another user, where the rights allow it.
        [[maybe_unused]] const int owned = ::fchown(fd, existing.st_uid, existing.st_gid);
    }
    written = written && WriteAll(fd, text) && ::fsync(fd) == 0;
    std::string error = written ? std::string() : Errno();
    if (::close(fd) != 0 && written) {
        written = false;
        error = Errno();
    }
    if (written && ::rename(temp.c_str(), target.c_str()) != 0) {
        written = false;
        error = Errno();
    }
    if (!written) {
        ::unlink(temp.c_str());
        return engine::Fail("cannot write " + target.string() + " (" + error + ")");
    }
    engine::SyncFolder(target.parent_path());
    return {};
}

std::string NameValues(const std::vector<std::string>& keys) {
    std::string names;
    for (std::size_t i = 0; i < keys.size() && i < MaxNamedValues; ++i) {
        names += (i == 0 ? "" : ", ") + keys[i];
    }
    if (keys.size() > MaxNamedValues) {
        names += fmt::format(" and {} more", keys.size() - MaxNamedValues);
    }
    return names;
}

// A backup restores progress, not time: the trusted clock's mark keeps the
// later of the two, so an old backup cannot re-open a daily reward.
void KeepLaterClockMark(engine::ObscuredStore& store, nlohmann::json& document) {
    const std::string key(engine::TrustedClock::HighWaterKey);
    const std::int64_t current = store.GetLong(key, -1);
    if (current < 0 || !document.is_object()) {
        return;
    }
    const auto entry = document.find(key);
    if (entry != document.end() && entry->is_object() && entry->contains("value") &&
        (*entry)["value"].is_number_integer() && (*entry)["value"].get<std::int64_t>() >= current) {
        return;
    }
    document[key] = {{"type", "int64"}, {"value", current}};
}

}  // namespace

int SavePath(const GlobalOptions& options) {
    std::cout << (ResolveDataDir(options) / "save.db").string() << "\n";
    return 0;
}

int SaveExport(const GlobalOptions& options, const std::string& file) {
    // Read-only: a backup never changes the save, and a save on a read-only disk still exports.
    auto database = OpenSaveTold(ResolveDataDir(options), engine::SaveAccess::ReadOnly);
    if (!database) {
        return Fail("save export: " + database.Error());
    }
    std::vector<std::string> unreadable;
    const std::string text = database.Value()->Obscured().Export(&unreadable).dump(2) + "\n";
    if (!unreadable.empty()) {
        return Fail(fmt::format(
            "save export: {} saved value(s) could not be read: {}; no backup was written",
            unreadable.size(), NameValues(unreadable)));
    }
    if (file == "-") {
        std::cout << text;
        return 0;
    }
    if (const auto written = WriteWhole(file, text); !written) {
        return Fail("save export: " + written.Error());
    }
    return 0;
}

int SaveImport(const GlobalOptions& options, const std::string& file, bool replaceAll) {
    const auto bytes = engine::ReadSaveBackupFile(file);
    if (!bytes) {
        return Fail("save import: " + bytes.Error() + "; the save was not changed");
    }
    auto decoded = engine::DecodeSaveBackup(bytes.Value(), &game::DataController::IsSavedKey);
    if (!decoded) {
        return Fail("save import: " + file + ": " + decoded.Error() + "; the save was not changed");
    }
    nlohmann::json document = std::move(decoded).Value();
    if (document.empty() && !replaceAll) {
        return Fail("save import: " + file +
                    " holds no values and would empty the save (add --replace-all to do that); "
                    "the save was not changed");
    }
    auto database = OpenSaveTold(ResolveDataDir(options), engine::SaveAccess::ReadWrite);
    if (!database) {
        return Fail("save import: " + database.Error());
    }
    engine::ObscuredStore& store = database.Value()->Obscured();
    KeepLaterClockMark(store, document);
    if (const auto imported = store.Import(document); !imported) {
        return Fail("save import: " + file + ": " + imported.Error() +
                    "; the save was not changed");
    }
    return 0;
}

}  // namespace app
