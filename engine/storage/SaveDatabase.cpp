// Opening the player's save: the SQLite file (WAL, synchronous=FULL), its
// schema, the sealing key beside it, and the recovery that moves a damaged
// file aside instead of crashing or overwriting it. Also the class-wide Prefs.
//
// [Section] Moving damaged files aside
// [Section] Opening and checking the database
// [Section] SaveDatabase
// [Section] Prefs
#include "engine/storage/SaveDatabase.h"

#include <sodium.h>
#include <sqlite3.h>

#include <fmt/format.h>

#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/storage/SaveFolder.h"
#include "engine/storage/SealingKeyFile.h"
#include "engine/storage/SqliteStatement.h"
#include "engine/storage/SqliteStores.h"

namespace engine {

struct SaveDatabase::Impl {
    sqlite3* db = nullptr;
    std::filesystem::path path;
    std::unique_ptr<SqliteObscuredStore> obscured;
    std::unique_ptr<SqlitePlainStore> plain;

    ~Impl() {
        // Statements first: a connection with live statements does not close.
        obscured.reset();
        plain.reset();
        sqlite3_close(db);
    }
};

namespace {

constexpr const char* DatabaseFileName = "save.db";
constexpr const char* KeyFileName = "save.key";
// "LNSP": marks the file as this game's save.
constexpr std::int64_t ApplicationId = 0x4C4E5350;
// Layout 2 added the write number of every value and the record of the save's writes; a save of
// layout 1 is brought up to it on its first read-write open.
constexpr std::int64_t SchemaVersion = 2;
constexpr std::int64_t FirstLayout = 1;
// How long to wait for another process (a second copy of the game, the save
// command line) that holds the write lock, in milliseconds.
constexpr int BusyTimeoutMs = 2000;
// How long a start waits for another process that is opening the save (a first start takes
// milliseconds; a save busy with a long write may hold each statement for BusyTimeoutMs).
constexpr int FolderLockWaitMs = 15000;
constexpr unsigned OwnerOnlyFolder = 0700;
constexpr unsigned OwnerOnlyFile = 0600;
// SQLite's own companions of a database file, moved together with it.
constexpr const char* CompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// [Section] Moving damaged files aside

// "20250307T180509Z", from the device clock: only names a file.
std::string UtcStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::int64_t seconds =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    const DateTime t = DateTime::FromSecondsSinceEpoch(seconds);
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", t.year, t.month, t.day, t.hour, t.minute,
                       t.second);
}

bool PathTaken(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() !=
           std::filesystem::file_type::not_found;
}

// Renames `path` (and SQLite's companion files of it) to
// <name>.damaged-<stamp>, adding -2, -3 ... if that name is taken, so an
// earlier damaged copy is never overwritten. Nothing on failure.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                               bool withCompanions) {
    const std::string base = path.string() + ".damaged-" + UtcStamp();
    std::filesystem::path target = base;
    for (int n = 2; PathTaken(target) || (withCompanions && PathTaken(target.string() + "-wal"));
         ++n) {
        target = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(path, target, ec);
    if (ec) {
        Log::Error("save: could not move {} aside ({})", path.string(), ec.message());
        return std::nullopt;
    }
    if (withCompanions) {
        for (const char* suffix : CompanionSuffixes) {
            const std::filesystem::path companion = path.string() + suffix;
            if (PathTaken(companion)) {
                std::filesystem::rename(companion, target.string() + suffix, ec);
                if (ec) {
                    Log::Error("save: could not move {} aside ({})", companion.string(),
                               ec.message());
                }
            }
        }
    }
    SyncFolder(path.parent_path());
    return target;
}

// [Section] Opening and checking the database

enum class OpenOutcome { Opened, Damaged, Failed };

struct OpenAttempt {
    OpenOutcome outcome = OpenOutcome::Failed;
    sqlite3* db = nullptr;
    std::string detail;
};

// First column of the first row of a pragma or query as text; nothing on error.
std::optional<std::string> QueryText(sqlite3* db, std::string_view sql, int& rc) {
    SqliteStatement statement(db, sql);
    if (!statement.Valid()) {
        rc = sqlite3_errcode(db);
        return std::nullopt;
    }
    rc = statement.Step();
    if (rc == SQLITE_ROW) {
        std::string text(statement.ColumnText(0));
        rc = SQLITE_OK;
        return text;
    }
    if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
        return std::string();
    }
    return std::nullopt;
}

bool CreateSchema(sqlite3* db) {
    const std::string sql = fmt::format(
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS obscured_values (key TEXT PRIMARY KEY NOT NULL, "
        "type INTEGER NOT NULL, nonce BLOB NOT NULL, sealed BLOB NOT NULL, "
        "written INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS plain_values (key TEXT PRIMARY KEY NOT NULL, "
        "value INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS obscured_manifest (id INTEGER PRIMARY KEY CHECK (id = 1), "
        "nonce BLOB NOT NULL, sealed BLOB NOT NULL);"
        "PRAGMA application_id = {};"
        "PRAGMA user_version = {};"
        "COMMIT;",
        ApplicationId, SchemaVersion);
    if (ExecuteSql(db, sql.c_str()) != SQLITE_OK) {
        ExecuteSql(db, "ROLLBACK");
        return false;
    }
    return true;
}

// The column names of `table` in order, joined by commas.
std::string ColumnsOf(sqlite3* db, std::string_view table) {
    SqliteStatement statement(db, "SELECT name FROM pragma_table_info(?1) ORDER BY cid");
    if (!statement.Valid()) {
        return {};
    }
    statement.BindText(1, table);
    std::string columns;
    while (statement.Step() == SQLITE_ROW) {
        if (!columns.empty()) {
            columns += ',';
        }
        columns += statement.ColumnText(0);
    }
    return columns;
}

// Our own save has exactly the tables of its layout (and their key indexes)
// with the expected columns; anything else is another program's database.
bool SchemaIsOurs(sqlite3* db, std::string_view version) {
    const bool first = version == std::to_string(FirstLayout);
    SqliteStatement objects(db, "SELECT type, name FROM sqlite_schema");
    if (!objects.Valid()) {
        return false;
    }
    int tables = 0;
    while (objects.Step() == SQLITE_ROW) {
        const std::string_view type = objects.ColumnText(0);
        const std::string_view name = objects.ColumnText(1);
        if (type == "table" && (name == "obscured_values" || name == "plain_values" ||
                                (!first && name == "obscured_manifest"))) {
            ++tables;
        } else if (!(type == "index" && name.starts_with("sqlite_autoindex_"))) {
            return false;
        }
    }
    if (first) {
        return tables == 2 && ColumnsOf(db, "obscured_values") == "key,type,nonce,sealed" &&
               ColumnsOf(db, "plain_values") == "key,value";
    }
    return tables == 3 && ColumnsOf(db, "obscured_values") == "key,type,nonce,sealed,written" &&
           ColumnsOf(db, "plain_values") == "key,value" &&
           ColumnsOf(db, "obscured_manifest") == "id,nonce,sealed";
}

// Whether an SQLite error says the file itself is bad (not a database,
// corrupt, unreadable) rather than its surroundings (disk full, locked by
// another process, no memory, a read-only file): only the first is cured by
// moving the file aside, and moving a healthy save would hide the player's
// progress.
bool FileIsAtFault(int extendedCode) {
    switch (extendedCode & 0xFF) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
            return true;
        case SQLITE_IOERR:
            return extendedCode == SQLITE_IOERR_READ || extendedCode == SQLITE_IOERR_SHORT_READ;
        default:
            return false;
    }
}

// A path as the path part of an SQLite file: URI.
std::string UriPath(std::string_view path) {
    std::string uri;
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        } else {
            uri += c;
        }
    }
    return uri;
}

// A save in a folder nobody may write (a read-only disk) and without a log of recent writes can
// only be read as a file that does not change: SQLite cannot make the shared-memory file its
// reads of a write-ahead log need otherwise.
bool ReadableOnlyAsUnchanging(const std::filesystem::path& path) {
    std::string why;
    if (FolderWritable(path.parent_path(), why)) {
        return false;
    }
    std::error_code ec;
    const std::filesystem::path log = path.string() + "-wal";
    return !std::filesystem::exists(log, ec) || std::filesystem::file_size(log, ec) == 0;
}

// Sets the connection up and checks the file. Damaged: the file exists but is
// unusable as our save (move it aside). Failed: nothing is wrong with the file
// that moving it would cure.
OpenAttempt TryOpen(const std::filesystem::path& path, const std::string& vfsName, bool readOnly,
                    bool immutable = false) {
    OpenAttempt attempt;
    const bool existed = PathTaken(path);
    // A reader of a save it could write still connects for writing (and writes nothing): its
    // close then tidies the log files away instead of leaving them beside the save.
    std::string why;
    const bool writable =
        ::access(path.c_str(), W_OK) == 0 && FolderWritable(path.parent_path(), why);
    int flags = readOnly && !writable ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    std::string name = path.string();
    if (immutable) {
        flags |= SQLITE_OPEN_URI;
        name = "file:" + UriPath(name) + "?immutable=1";
    }
    int rc = sqlite3_open_v2(name.c_str(), &attempt.db, flags,
                             vfsName.empty() ? nullptr : vfsName.c_str());
    auto fail = [&](std::string detail, bool fileAtFault) {
        attempt.outcome = existed && fileAtFault ? OpenOutcome::Damaged : OpenOutcome::Failed;
        attempt.detail = std::move(detail);
        sqlite3_close(attempt.db);
        attempt.db = nullptr;
        return std::move(attempt);
    };
    auto failSql = [&]() {
        const int code = attempt.db != nullptr ? sqlite3_extended_errcode(attempt.db) : rc;
        return fail(attempt.db != nullptr ? sqlite3_errmsg(attempt.db) : sqlite3_errstr(rc),
                    FileIsAtFault(code));
    };
    if (rc != SQLITE_OK) {
        return failSql();
    }
    sqlite3_extended_result_codes(attempt.db, 1);
    sqlite3_busy_timeout(attempt.db, BusyTimeoutMs);
    // The file is outside input: no schema-defined functions or triggers get
    // to run with our rights, and no writes that could corrupt it on purpose.
    sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

    // Until the file has passed its checks, closing must not checkpoint the
    // log into it nor delete the log: a damaged save is kept as it was found.
    sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    std::optional<std::string> check = QueryText(attempt.db, "PRAGMA quick_check", rc);
    if (!check) {
        return failSql();
    }
    if (*check != "ok") {
        return fail("it fails its integrity check: " + *check, true);
    }
    // One read transaction: the id, the layout and the tables are seen as one moment of the
    // file, never half of a schema another process is creating.
    if (ExecuteSql(attempt.db, "BEGIN") != SQLITE_OK) {
        return failSql();
    }
    std::optional<std::string> applicationId = QueryText(attempt.db, "PRAGMA application_id", rc);
    std::optional<std::string> version = QueryText(attempt.db, "PRAGMA user_version", rc);
    std::optional<std::string> objectCount =
        QueryText(attempt.db, "SELECT count(*) FROM sqlite_schema", rc);
    const bool ours = applicationId && version && objectCount && SchemaIsOurs(attempt.db, *version);
    ExecuteSql(attempt.db, "COMMIT");
    if (!applicationId || !version || !objectCount) {
        return failSql();
    }
    const bool fresh = *applicationId == "0" && *objectCount == "0";
    if (fresh && readOnly) {
        return fail("it holds no save", false);
    }
    if (!fresh) {
        if (*applicationId != std::to_string(ApplicationId)) {
            return fail("it is another program's database", true);
        }
        if (*version != std::to_string(SchemaVersion) && *version != std::to_string(FirstLayout)) {
            return fail("it has save layout " + *version +
                            ", this version of the game reads layout " +
                            std::to_string(SchemaVersion),
                        true);
        }
        if (!ours) {
            return fail("its tables are not the save's", true);
        }
    }

    std::optional<std::string> mode =
        QueryText(attempt.db, readOnly ? "PRAGMA journal_mode" : "PRAGMA journal_mode = WAL", rc);
    if (!mode) {
        return failSql();
    }
    if (!readOnly && *mode != "wal") {
        return fail("it cannot use a write-ahead log (journal mode " + *mode + ")", false);
    }
    // FULL: each commit syncs the log, so a power cut loses no confirmed write.
    if (ExecuteSql(attempt.db, "PRAGMA synchronous = FULL") != SQLITE_OK) {
        return failSql();
    }
    if (fresh && !CreateSchema(attempt.db)) {
        return failSql();
    }
    sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    attempt.outcome = OpenOutcome::Opened;
    return attempt;
}

// Makes a new, empty save under a temporary name and links it into place: a save.db that exists
// is always a whole save, never one a crashed first start left half made.
bool CreateFresh(const std::filesystem::path& path, const std::string& vfsName) {
    unsigned char suffix[6];
    randombytes_buf(suffix, sizeof(suffix));
    std::string temp = path.string() + ".new-";
    for (const unsigned char byte : suffix) {
        temp += fmt::format("{:02x}", byte);
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE,
                             vfsName.empty() ? nullptr : vfsName.c_str());
    bool made = rc == SQLITE_OK;
    if (made) {
        int queryRc = SQLITE_OK;
        const std::optional<std::string> mode = QueryText(db, "PRAGMA journal_mode = WAL", queryRc);
        made = mode == "wal" && ExecuteSql(db, "PRAGMA synchronous = FULL") == SQLITE_OK &&
               CreateSchema(db);
    }
    const std::string error = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // Closing checkpoints the log into the file and deletes it.
    made = sqlite3_close(db) == SQLITE_OK && made;
    if (made && ::link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST) {
        made = ::rename(temp.c_str(), path.c_str()) == 0;
    }
    std::error_code ec;
    for (const char* suffixName : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::remove(temp + suffixName, ec);
    }
    if (!made) {
        Log::Error("save: could not create {} ({})", path.string(), error);
        return false;
    }
    SyncFolder(path.parent_path());
    return true;
}

// Opens the save, moving a damaged file aside once and starting afresh. Read-only: opens what is
// there or says why not, and changes nothing.
sqlite3* OpenOrRecover(const std::filesystem::path& path, const std::string& vfsName,
                       bool readOnly) {
    for (int round = 0; round < 2; ++round) {
        const FileProbe probe = ProbeFile(path);
        std::string damage;
        switch (probe.kind) {
            case FileKind::Unreadable:
                Log::Error("save: {} cannot be read ({}); nothing was changed", path.string(),
                           probe.detail);
                return nullptr;
            case FileKind::NotAFile:
                damage = "it is " + probe.detail;
                break;
            case FileKind::Empty:
                damage = "it is empty (0 bytes)";
                break;
            case FileKind::Absent:
                if (readOnly) {
                    Log::Error("save: there is no save at {}", path.string());
                    return nullptr;
                }
                if (!CreateFresh(path, vfsName)) {
                    return nullptr;
                }
                break;
            case FileKind::Regular:
                if (!readOnly && !probe.writable) {
                    Log::Error("save: {} cannot be written (read-only); nothing was changed",
                               path.string());
                    return nullptr;
                }
                break;
        }
        if (damage.empty()) {
            OpenAttempt attempt = TryOpen(path, vfsName, readOnly);
            if (attempt.outcome != OpenOutcome::Opened && readOnly &&
                ReadableOnlyAsUnchanging(path)) {
                attempt = TryOpen(path, vfsName, readOnly, true);
            }
            if (attempt.outcome == OpenOutcome::Opened) {
                return attempt.db;
            }
            if (attempt.outcome == OpenOutcome::Failed || round == 1) {
                Log::Error("save: could not open {} ({})", path.string(), attempt.detail);
                return nullptr;
            }
            damage = attempt.detail;
        }
        if (readOnly) {
            Log::Error("save: {} cannot be read as a save ({}); nothing was changed", path.string(),
                       damage);
            return nullptr;
        }
        if (round == 1) {
            Log::Error("save: could not open {} ({})", path.string(), damage);
            return nullptr;
        }
        const std::optional<std::filesystem::path> moved = MoveAside(path, true);
        if (!moved) {
            Log::Error(
                "save: {} cannot be read ({}) and could not be moved aside; not starting "
                "a fresh save over it",
                path.string(), damage);
            return nullptr;
        }
        Log::Warning("save: {} cannot be read ({}); moved it to {} and started a fresh save",
                     path.string(), damage, moved->filename().string());
    }
    return nullptr;
}

std::int64_t LayoutOf(sqlite3* db) {
    int rc = SQLITE_OK;
    const std::optional<std::string> version = QueryText(db, "PRAGMA user_version", rc);
    return version == std::to_string(FirstLayout) ? FirstLayout : SchemaVersion;
}

// Gives every value of a layout-1 save its write number and the save its record of writes, in
// one transaction. A value that does not open is left as it was (it still does not open).
bool MoveToCurrentLayout(sqlite3* db, const SealingKey& key) {
    if (ExecuteSql(db, "BEGIN IMMEDIATE") != SQLITE_OK) {
        return false;
    }
    if (LayoutOf(db) != FirstLayout) {
        return ExecuteSql(db, "COMMIT") == SQLITE_OK;
    }
    constexpr std::uint64_t Written = 1;
    std::vector<std::pair<std::string, SealedBytes>> resealed;
    {
        SqliteStatement rows(db, "SELECT key, type, nonce, sealed FROM obscured_values");
        while (rows.Valid() && rows.Step() == SQLITE_ROW) {
            const std::string_view name = rows.ColumnText(0);
            const std::optional<ValueType> type = TypeFromCode(rows.ColumnInt64(1));
            if (!type) {
                continue;
            }
            if (auto value = OpenFirstLayoutValue(key, name, *type, rows.ColumnBlob(2),
                                                  rows.ColumnBlob(3))) {
                resealed.emplace_back(name, SealValue(key, name, *value, Written));
            }
        }
    }
    bool moved = ExecuteSql(db,
                            "ALTER TABLE obscured_values ADD COLUMN written INTEGER NOT NULL "
                            "DEFAULT 0;"
                            "CREATE TABLE obscured_manifest (id INTEGER PRIMARY KEY CHECK (id = "
                            "1), nonce BLOB NOT NULL, sealed BLOB NOT NULL);") == SQLITE_OK;
    Manifest manifest;
    manifest.lastWrite = Written;
    SqliteStatement update(db,
                           "UPDATE obscured_values SET nonce = ?1, sealed = ?2, written = ?3 "
                           "WHERE key = ?4");
    for (const auto& [name, sealed] : resealed) {
        if (!moved) {
            break;
        }
        update.BindBlob(1, sealed.nonce);
        update.BindBlob(2, sealed.sealed);
        update.BindInt64(3, static_cast<std::int64_t>(Written));
        update.BindText(4, name);
        moved = update.Step() == SQLITE_DONE;
        update.Reset();
        manifest.written.emplace(name, Written);
    }
    if (moved) {
        const SealedBytes record = SealManifest(key, manifest);
        SqliteStatement insert(
            db, "INSERT INTO obscured_manifest (id, nonce, sealed) VALUES (1, ?1, ?2)");
        insert.BindBlob(1, record.nonce);
        insert.BindBlob(2, record.sealed);
        moved = insert.Step() == SQLITE_DONE;
    }
    const std::string layout = fmt::format("PRAGMA user_version = {}", SchemaVersion);
    if (!moved || ExecuteSql(db, layout.c_str()) != SQLITE_OK ||
        ExecuteSql(db, "COMMIT") != SQLITE_OK) {
        Log::Error("save: could not bring the save to layout {} ({}); it is kept as it was",
                   SchemaVersion, sqlite3_errmsg(db));
        ExecuteSql(db, "ROLLBACK");
        return false;
    }
    Log::Info("save: brought the save to layout {} ({} values)", SchemaVersion, resealed.size());
    return true;
}

bool HasSealedValues(sqlite3* db) {
    int rc = SQLITE_OK;
    const std::optional<std::string> any =
        QueryText(db, "SELECT EXISTS (SELECT 1 FROM obscured_values)", rc);
    return !any || *any != "0";
}

// Takes over `db` and a copy of the key, and wipes the caller's copy.
std::unique_ptr<SaveDatabase::Impl> MakeImpl(sqlite3* db, std::filesystem::path path,
                                             SealingKey& key) {
    auto impl = std::make_unique<SaveDatabase::Impl>();
    impl->db = db;
    impl->path = std::move(path);
    impl->obscured = std::make_unique<SqliteObscuredStore>(db, key, static_cast<int>(LayoutOf(db)));
    impl->plain = std::make_unique<SqlitePlainStore>(db);
    sodium_memzero(key.data(), key.size());
    return impl;
}

// Once per process; sodium_init itself is safe to race but need not run again.
bool InitialiseSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) {
        Log::Error("save: the sealing library could not start");
    }
    return ready;
}

}  // namespace

// [Section] SaveDatabase

SaveDatabase::SaveDatabase(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

SaveDatabase::~SaveDatabase() = default;

ObscuredStore& SaveDatabase::Obscured() {
    return *_impl->obscured;
}

PlainStore& SaveDatabase::Plain() {
    return *_impl->plain;
}

const std::filesystem::path& SaveDatabase::Path() const {
    return _impl->path;
}

bool SaveDatabase::Writable() const {
    return sqlite3_db_readonly(_impl->db, "main") == 0;
}

std::unique_ptr<SaveDatabase> SaveDatabase::Open(const std::filesystem::path& dataDir) {
    return Open(dataDir, SaveAccess::ReadWrite);
}

std::unique_ptr<SaveDatabase> SaveDatabase::Open(const std::filesystem::path& dataDir,
                                                 const std::string& vfsName) {
    return Open(dataDir, SaveAccess::ReadWrite, vfsName);
}

namespace {

// The data folder, made owner-only when this start makes it.
bool MakeDataFolder(const std::filesystem::path& dataDir) {
    std::error_code ec;
    const bool created = std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        Log::Error("save: could not create the data folder {} ({})", dataDir.string(),
                   ec.message());
        return false;
    }
    if (created) {
        std::filesystem::permissions(dataDir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ec);
    }
    return true;
}

// A key others can read is no secret: say so and make it (and its folder) the owner's again.
void KeepKeyPrivate(const std::filesystem::path& keyPath) {
    if (!TightenPermissions(keyPath, OwnerOnlyFile)) {
        return;
    }
    const bool folderToo = TightenPermissions(keyPath.parent_path(), OwnerOnlyFolder);
    Log::Warning("save: {} could be read by other users; made it readable by its owner only{}",
                 keyPath.string(), folderToo ? " (and its folder)" : "");
}

}  // namespace

std::unique_ptr<SaveDatabase> SaveDatabase::Open(const std::filesystem::path& dataDir,
                                                 SaveAccess access, const std::string& vfsName) {
    if (!InitialiseSodium()) {
        return nullptr;
    }
    const bool readOnly = access == SaveAccess::ReadOnly;
    const std::filesystem::path databasePath = dataDir / DatabaseFileName;
    const std::filesystem::path keyPath = dataDir / KeyFileName;
    if (readOnly) {
        std::error_code ec;
        if (!std::filesystem::is_directory(dataDir, ec)) {
            Log::Error("save: there is no save at {}", databasePath.string());
            return nullptr;
        }
    } else {
        if (!MakeDataFolder(dataDir)) {
            return nullptr;
        }
        std::string why;
        if (!FolderWritable(dataDir, why)) {
            Log::Error("save: the data folder {} cannot be written ({}); nothing was changed",
                       dataDir.string(), why);
            return nullptr;
        }
    }
    // Everything from the key to the checked database is one step other starts wait for.
    const SaveFolderLock lock(dataDir, !readOnly, FolderLockWaitMs);
    if (!lock.Held()) {
        Log::Error("save: {}", lock.Error());
        return nullptr;
    }

    KeyFileRead keyFile = ReadKeyFile(keyPath);
    if (keyFile.state == KeyFileState::Unreadable ||
        (readOnly && keyFile.state == KeyFileState::Damaged)) {
        Log::Error("save: {} {}; nothing was changed", keyPath.string(), keyFile.problem);
        return nullptr;
    }
    if (keyFile.state == KeyFileState::Loaded && !readOnly) {
        KeepKeyPrivate(keyPath);
    }
    if (keyFile.state == KeyFileState::Damaged) {
        // Never overwritten: a key that reads wrongly today may be recoverable.
        const std::optional<std::filesystem::path> moved = MoveAside(keyPath, false);
        if (!moved) {
            Log::Error("save: {} {} and could not be moved aside; not replacing it",
                       keyPath.string(), keyFile.problem);
            return nullptr;
        }
        Log::Warning("save: {} {}; moved it to {} and started a fresh save", keyPath.string(),
                     keyFile.problem, moved->filename().string());
    }

    sqlite3* db = OpenOrRecover(databasePath, vfsName, readOnly);
    if (db == nullptr) {
        return nullptr;
    }
    if (keyFile.state != KeyFileState::Loaded && HasSealedValues(db)) {
        // Values sealed under a lost key can never be opened; keep the file
        // with the old key rather than mixing it with values under a new one.
        sqlite3_close(db);
        if (readOnly) {
            Log::Error("save: {} holds values sealed with a key that is missing ({})",
                       databasePath.string(), keyPath.string());
            return nullptr;
        }
        const std::optional<std::filesystem::path> moved = MoveAside(databasePath, true);
        if (!moved) {
            return nullptr;
        }
        Log::Warning(
            "save: {} holds values sealed with a key that is {}; moved it to {} and started a "
            "fresh save",
            databasePath.string(), keyFile.state == KeyFileState::Missing ? "missing" : "damaged",
            moved->filename().string());
        db = OpenOrRecover(databasePath, vfsName, readOnly);
        if (db == nullptr) {
            return nullptr;
        }
    }
    if (keyFile.state != KeyFileState::Loaded && readOnly) {
        // Nothing is sealed yet; a key of the moment opens the empty store.
        keyFile.key = RandomSealingKey();
    } else if (keyFile.state != KeyFileState::Loaded) {
        if (const auto created = CreateKeyFile(keyPath, keyFile.key); !created) {
            Log::Error("save: {}", created.Error());
            sqlite3_close(db);
            return nullptr;
        } else {
            Log::Info("save: created a new sealing key {}", keyPath.string());
        }
    }

    if (!readOnly && LayoutOf(db) == FirstLayout && !MoveToCurrentLayout(db, keyFile.key)) {
        sodium_memzero(keyFile.key.data(), keyFile.key.size());
        sqlite3_close(db);
        return nullptr;
    }
    auto database =
        std::unique_ptr<SaveDatabase>(new SaveDatabase(MakeImpl(db, databasePath, keyFile.key)));
    // Rows deleted, or copied back from an older copy of the save, read as their defaults; the
    // player hears of them once, here.
    const std::vector<std::string> changed =
        database->_impl->obscured->CheckAgainstManifest(!readOnly);
    if (!changed.empty()) {
        std::string list;
        for (std::size_t i = 0; i < changed.size() && i < 10; ++i) {
            list += (i == 0 ? "" : "; ") + changed[i];
        }
        if (changed.size() > 10) {
            list += fmt::format("; and {} more", changed.size() - 10);
        }
        Log::Warning(
            "save: {} value(s) were changed outside the game and read as their defaults: {}",
            changed.size(), list);
    }
    return database;
}

std::unique_ptr<SaveDatabase> SaveDatabase::OpenInMemory() {
    if (!InitialiseSodium()) {
        return nullptr;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        !CreateSchema(db)) {
        Log::Error("save: could not create a database in memory ({})", sqlite3_errmsg(db));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    SealingKey key = RandomSealingKey();
    return std::unique_ptr<SaveDatabase>(new SaveDatabase(MakeImpl(db, {}, key)));
}

// [Section] Prefs

SaveDatabase* Prefs::_installed = nullptr;
std::unique_ptr<SaveDatabase> Prefs::_inMemory;

void Prefs::Install(SaveDatabase* database) {
    _installed = database;
    _inMemory.reset();
}

void Prefs::Uninstall() {
    _installed = nullptr;
}

SaveDatabase& Prefs::Database() {
    if (_installed != nullptr) {
        return *_installed;
    }
    if (!_inMemory) {
        _inMemory = SaveDatabase::OpenInMemory();
        assert(_inMemory && "save: even a database in memory could not be made");
    }
    return *_inMemory;
}

void Prefs::ResetState() {
    _installed = nullptr;
    _inMemory.reset();
}

LANESPLIT_REGISTER_RESET(Prefs, &Prefs::ResetState);

}  // namespace engine
