// The obscured store (sealed typed values) and the plain store (integers) on
// the save's SQLite connection. Every write is its own committed transaction.
//
// [Section] Obscured store: reads
// [Section] Obscured store: the manifest
// [Section] Obscured store: writes
// [Section] Obscured store: export and import
// [Section] Plain store
#include "engine/storage/SqliteStores.h"

#include <fmt/format.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/storage/SaveBackup.h"

namespace engine {
namespace {

using nlohmann::json;

// True when `text` is well-formed UTF-8 (the JSON writer refuses anything else).
bool IsUtf8(std::string_view text) {
    // At the top of each turn `i` stands on the first byte of a sequence. Its lead byte gives the
    // length and the first payload bits, and each continuation byte adds six more. C3 A9, for
    // example, starts with 3 and becomes (3 << 6) | 0x29 = 0xE9. An empty text passes.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Two-byte leads start at C2 because C0 and C1 could only spell ASCII characters the long
        // way. That is why the overlong test further down covers just lengths 3 and 4.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07u;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused here, before the loop below indexes
        // up to `length - 1` bytes past `i`.
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) {
                return false;
            }
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        // A character must use its shortest form: E0 80 80 has the right bit pattern but decodes
        // to 0, below the 0x800 where three bytes begin.
        const bool overlong =
            (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
        // Surrogates (D800 to DFFF) are not characters in UTF-8, and lead byte F4 can still run
        // past the last code point: F4 90 80 80 decodes to 0x110000.
        if (overlong || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// Floats leave as the shortest decimal that reads back to the same float
// ("0.1", not "0.10000000149011612"); values JSON cannot hold leave as text.
json FloatToJson(float value) {
    // JSON has no number for NaN or the infinities, and the library would write them as null,
    // losing which one it was.
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    // For 0.1f this gives "0.1", which parses to the double 0.1 and narrows back to the same
    // float, so that double is exported. strtod follows the C locale's decimal point, so the
    // result is compared with the original before it is used; on a mismatch the exact widened
    // value goes out instead.
    const std::string shortest = fmt::format("{}", value);
    const double asDouble = std::strtod(shortest.c_str(), nullptr);
    if (static_cast<float>(asDouble) == value) {
        return asDouble;
    }
    return static_cast<double>(value);
}

// The limits are held as 64-bit values so that a column read as 64 bits can be compared before it
// is narrowed.
constexpr std::int64_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();

// Nothing when the value cannot be written as JSON (a text that is not UTF-8).
std::optional<json> ValueToJson(const SavedValue& value) {
    // Each std::get below names the alternative that TypeOf reported, so the cases must stay in
    // step with the order of SavedValue or std::get throws.
    switch (TypeOf(value)) {
        case ValueType::Int32:
            return json(std::get<std::int32_t>(value));
        case ValueType::Int64:
            return json(std::get<std::int64_t>(value));
        case ValueType::Float:
            return FloatToJson(std::get<float>(value));
        case ValueType::Bool:
            return json(std::get<bool>(value));
        case ValueType::String: {
            const auto& text = std::get<std::string>(value);
            if (!IsUtf8(text)) {
                return std::nullopt;
            }
            return json(text);
        }
        case ValueType::Int32List:
            return json(std::get<std::vector<std::int32_t>>(value));
    }
    return std::nullopt;
}

}  // namespace

// [Section] Obscured store: reads

void KeyReports::Once(LogLevel level, std::string_view key, const std::string& message) {
    // The key alone decides, not the message: after one report a different problem with the same
    // key stays silent until Forget or Clear.
    if (_keys.contains(key)) {
        return;
    }
    _keys.emplace(key);
    Log::Write(level, message);
}

// Silences a key without logging anything. CheckAgainstManifest uses it for problems it hands to
// its caller, so a later read does not report them again.
void KeyReports::Mark(std::string_view key) {
    _keys.emplace(key);
}

// Called after a good read or a committed change, so a new problem with the key is reported again.
void KeyReports::Forget(std::string_view key) {
    if (auto it = _keys.find(key); it != _keys.end()) {
        _keys.erase(it);
    }
}

// Both layouts share the reading code: the first layout selects a constant 0 where the second has
// the `written` column, which keeps the column numbers the same. ReadRow and the scans over all
// rows index columns by position, so a changed SELECT list needs the same change there.
SqliteObscuredStore::SqliteObscuredStore(sqlite3* db, const SealingKey& sealingKey, int layout)
    : _db(db),
      _layout(layout),
      _sealingKey(sealingKey),
      _select(db, layout >= 2
                      ? "SELECT type, nonce, sealed, written FROM obscured_values WHERE key = ?1"
                      : "SELECT type, nonce, sealed, 0 FROM obscured_values WHERE key = ?1"),
      _upsert(db,
              "INSERT INTO obscured_values (key, type, nonce, sealed, written) "
              "VALUES (?1, ?2, ?3, ?4, ?5) "
              "ON CONFLICT (key) DO UPDATE SET type = excluded.type, nonce = excluded.nonce, "
              "sealed = excluded.sealed, written = excluded.written"),
      _delete(db, "DELETE FROM obscured_values WHERE key = ?1"),
      _selectAll(db, layout >= 2 ? "SELECT key, type, nonce, sealed, written FROM "
                                   "obscured_values ORDER BY key"
                                 : "SELECT key, type, nonce, sealed, 0 FROM obscured_values "
                                   "ORDER BY key"),
      _deleteAll(db, "DELETE FROM obscured_values"),
      _begin(db, "BEGIN"),
      _commit(db, "COMMIT") {
    // For the first layout these statements stay empty; RefreshManifest returns before it would
    // step them.
    if (_layout >= 2) {
        _selectManifestNonce =
            SqliteStatement(db, "SELECT nonce FROM obscured_manifest WHERE id = 1");
        _selectManifest =
            SqliteStatement(db, "SELECT nonce, sealed FROM obscured_manifest WHERE id = 1");
        _anyValue = SqliteStatement(db, "SELECT EXISTS (SELECT 1 FROM obscured_values)");
        _upsertManifest = SqliteStatement(
            db,
            "INSERT INTO obscured_manifest (id, nonce, sealed) VALUES (1, ?1, ?2) "
            "ON CONFLICT (id) DO UPDATE SET nonce = excluded.nonce, sealed = excluded.sealed");
    }
}

SqliteObscuredStore::~SqliteObscuredStore() {
    // sodium_memzero is used because the compiler may drop a plain memset of memory that is about
    // to die.
    sodium_memzero(_sealingKey.data(), _sealingKey.size());
}

// For statements without parameters whose rows are not needed, such as BEGIN and COMMIT. The
// result code is taken before the scope resets the statement, which leaves it ready for the next
// use.
int SqliteObscuredStore::StepOnce(SqliteStatement& statement) {
    StatementScope scope(statement);
    return statement.Step();
}

// [Section] Obscured store: the manifest

void SqliteObscuredStore::SetManifestState(ManifestState state) {
    // RefreshManifest runs on each read, so the warning is tied to a change of state; otherwise a
    // damaged record would be logged again with every value read.
    if (state == _manifestState) {
        return;
    }
    _manifestState = state;
    if (state == ManifestState::Missing || state == ManifestState::Damaged) {
        Log::Warning(
            "save: the save's record of its writes is {}; values are not checked against older "
            "copies of them until the next write",
            state == ManifestState::Missing ? "missing" : "damaged");
    }
}

// Brings `_manifest` up to date with the save. It must run inside the transaction that also reads
// or writes the rows, so that both belong to the same moment. False means SQLite failed; a record
// that is missing or does not open is a normal outcome, returned as true and told through
// `_manifestState`.
bool SqliteObscuredStore::RefreshManifest() {
    if (_layout < 2) {
        _manifestState = ManifestState::Missing;
        return true;
    }
    Nonce nonce{};
    {
        StatementScope scope(_selectManifestNonce);
        const int rc = _selectManifestNonce.Step();
        if (rc == SQLITE_DONE) {
            _manifest = {};
            _manifestNonceKnown = false;
            // A save that never held a value has nothing to vouch for yet.
            StatementScope anyScope(_anyValue);
            const int any = _anyValue.Step();
            if (any != SQLITE_ROW) {
                return false;
            }
            // EXISTS yields one row holding 0 or 1. With 0 the empty record counts as checked;
            // with 1 there are values but no record of them, so they cannot be compared.
            SetManifestState(_anyValue.ColumnInt64(0) == 0 ? ManifestState::Checked
                                                           : ManifestState::Missing);
            return true;
        }
        if (rc != SQLITE_ROW) {
            return false;
        }
        const auto bytes = _selectManifestNonce.ColumnBlob(0);
        // The blob comes from the file and can have any length, while the array is fixed, so it is
        // copied only when the sizes agree.
        if (bytes.size() == nonce.size()) {
            std::copy(bytes.begin(), bytes.end(), nonce.begin());
        }
    }
    // CommitWrite seals the record anew for each write, so an unchanged nonce means nobody has
    // written since. The record in memory is then still current, and a read is spared opening the
    // whole of it.
    if (_manifestNonceKnown && nonce == _manifestNonce) {
        return true;
    }
    StatementScope scope(_selectManifest);
    if (_selectManifest.Step() != SQLITE_ROW) {
        return false;
    }
    std::optional<Manifest> opened =
        OpenManifest(_sealingKey, _selectManifest.ColumnBlob(0), _selectManifest.ColumnBlob(1));
    // The nonce is remembered even if the record did not open, so a damaged one is not tried again
    // on each read; the state stays Damaged until a write rebuilds it.
    _manifestNonce = nonce;
    _manifestNonceKnown = true;
    if (opened) {
        _manifest = std::move(*opened);
        SetManifestState(ManifestState::Checked);
    } else {
        _manifest = {};
        SetManifestState(ManifestState::Damaged);
    }
    return true;
}

std::string_view SqliteObscuredStore::Unvouched(std::string_view key,
                                                std::optional<std::uint64_t> written) const {
    // An empty answer means there is no objection. Without a checked record there is nothing to
    // compare with, so a value that opens is accepted as it is.
    if (_manifestState != ManifestState::Checked) {
        return {};
    }
    const auto entry = _manifest.written.find(key);
    // No write number means that the key has no row. That is a problem only if the record still
    // lists the key; a key missing from both was simply never set, or was deleted through Delete.
    if (!written) {
        return entry != _manifest.written.end() ? "was removed outside the game" : "";
    }
    if (entry == _manifest.written.end()) {
        return "holds a value this save never wrote";
    }
    // The numbers must be equal. If the record says the key was last set by write 7 and the row
    // carries 5, the row is an earlier value put back, although it opens correctly under its own
    // number.
    if (entry->second != *written) {
        return "holds an older copy of its value";
    }
    return {};
}

// Makes the record again from the rows themselves, for a save whose record is missing or damaged.
// Rows that do not open are left out, so they stay unvouched. The result lives in memory until
// CommitWrite stores it.
bool SqliteObscuredStore::RebuildManifest() {
    Manifest rebuilt;
    StatementScope scope(_selectAll);
    int rc = SQLITE_ROW;
    while ((rc = _selectAll.Step()) == SQLITE_ROW) {
        const std::string_view key = _selectAll.ColumnText(0);
        const auto written = static_cast<std::uint64_t>(_selectAll.ColumnInt64(4));
        // Rows that will not open count here too, so no number in the table is handed out again.
        // With rows numbered 3, 9 and 5, where 9 does not open, the next write is still number 10.
        rebuilt.lastWrite = std::max(rebuilt.lastWrite, written);
        const std::optional<ValueType> type = TypeFromCode(_selectAll.ColumnInt64(1));
        if (type && OpenValue(_sealingKey, key, *type, written, _selectAll.ColumnBlob(2),
                              _selectAll.ColumnBlob(3))) {
            rebuilt.written.emplace(key, written);
        }
    }
    // A scan that broke off is not used: the rows it did not reach would later look like values
    // this save never wrote.
    if (rc != SQLITE_DONE) {
        return false;
    }
    rebuilt.lastWrite = std::max(rebuilt.lastWrite, _manifest.lastWrite);
    _manifest = std::move(rebuilt);
    _manifestState = ManifestState::Checked;
    return true;
}

// Opens the write transaction and makes sure there is a checked record to add to. On false the
// transaction may already be open, so each caller must go through RollbackIfOpen, directly or by
// way of WriteFailed.
bool SqliteObscuredStore::BeginWrite() {
    if (ExecuteSql(_db, "BEGIN IMMEDIATE") != SQLITE_OK || !RefreshManifest()) {
        return false;
    }
    return _manifestState == ManifestState::Checked || RebuildManifest();
}

// Stores the record in the same transaction as the changed rows, so both reach the disk or neither
// does. On false the transaction can still be open and the caller has to roll it back.
bool SqliteObscuredStore::CommitWrite() {
    const SealedBytes sealed = SealManifest(_sealingKey, _manifest);
    {
        StatementScope scope(_upsertManifest);
        _upsertManifest.BindBlob(1, sealed.nonce);
        _upsertManifest.BindBlob(2, sealed.sealed);
        if (_upsertManifest.Step() != SQLITE_DONE) {
            return false;
        }
    }
    if (ExecuteSql(_db, "COMMIT") != SQLITE_OK) {
        return false;
    }
    // Remembered only after the commit succeeded. The next RefreshManifest then finds this nonce
    // in the save and keeps using `_manifest` without opening it.
    _manifestNonce = sealed.nonce;
    _manifestNonceKnown = true;
    return true;
}

// Compares rows and record in both directions and returns one text for each key that disagrees. It
// reads write numbers without opening the values, so a value that fails to open is not noticed
// here. With `repair`, a record that is not usable is made again first.
std::vector<std::string> SqliteObscuredStore::CheckAgainstManifest(bool repair) {
    std::vector<std::string> problems;
    if (_layout < 2) {
        return problems;
    }
    if (repair) {
        // The state is looked up in a plain read transaction first, so a save with an intact
        // record never takes the write lock.
        if (StepOnce(_begin) == SQLITE_DONE) {
            RefreshManifest();
            StepOnce(_commit);
        }
        if (_manifestState != ManifestState::Checked) {
            const bool wasMissing = _manifestState == ManifestState::Missing;
            // No row changes here: BeginWrite rebuilds the record and CommitWrite stores it.
            if (BeginWrite() && CommitWrite()) {
                Log::Warning(
                    "save: made the save's record of its writes again from the {} values that "
                    "open (it was {})",
                    _manifest.written.size(), wasMissing ? "missing" : "damaged");
            } else {
                RollbackIfOpen();
                _manifestNonceKnown = false;
            }
        }
    }
    // One transaction spans the record and the scan, so a write from another connection cannot
    // fall between them and look like a mismatch.
    if (StepOnce(_begin) != SQLITE_DONE) {
        return problems;
    }
    RefreshManifest();
    std::set<std::string, std::less<>> rows;
    {
        StatementScope scope(_selectAll);
        while (_selectAll.Step() == SQLITE_ROW) {
            const std::string_view key = _selectAll.ColumnText(0);
            // The set keeps its own copy, because the view from ColumnText is valid only until the
            // statement steps again or is reset.
            rows.emplace(key);
            const std::string_view why =
                Unvouched(key, static_cast<std::uint64_t>(_selectAll.ColumnInt64(4)));
            if (!why.empty()) {
                problems.push_back(fmt::format("{:?} {}", key, why));
                _reports.Mark(key);
            }
        }
    }
    StepOnce(_commit);
    // The second direction finds keys that the record lists but that have no row, which the scan
    // above cannot see.
    if (_manifestState == ManifestState::Checked) {
        for (const auto& [key, written] : _manifest.written) {
            if (!rows.contains(key)) {
                problems.push_back(fmt::format("{:?} {}", key, Unvouched(key, std::nullopt)));
                _reports.Mark(key);
            }
        }
    }
    return problems;
}

// The way in for all getters and Has: it settles the transaction and refreshes the record, then
// ReadRow judges the row. Without a `wanted` type any stored type is accepted.
SqliteObscuredStore::Row SqliteObscuredStore::Read(std::string_view key,
                                                   std::optional<ValueType> wanted) {
    ++_readCount;
    // The record and the row are read as one moment of the save.
    const bool ownTransaction = sqlite3_get_autocommit(_db) != 0;
    // SQLite does not nest BEGIN, so a transaction is opened here, and ended below, only if the
    // connection was in autocommit mode. Inside a caller's transaction the read joins that one.
    if ((ownTransaction && StepOnce(_begin) != SQLITE_DONE) || !RefreshManifest()) {
        _reports.Once(
            LogLevel::Error, key,
            fmt::format("save: could not read {} ({}); using default", key, sqlite3_errmsg(_db)));
        if (ownTransaction) {
            StepOnce(_commit);
        }
        return {ReadStatus::Failed, {}};
    }
    Row row = ReadRow(key, wanted);
    if (ownTransaction) {
        StepOnce(_commit);
    }
    return row;
}

// Needs an open transaction and a refreshed record, which Read and AppendToIntList provide. The
// checks run from the row's existence through opening and the record to the type, and the first
// that fails decides the report. Failed is kept for SQLite errors.
SqliteObscuredStore::Row SqliteObscuredStore::ReadRow(std::string_view key,
                                                      std::optional<ValueType> wanted) {
    StatementScope scope(_select);
    _select.BindText(1, key);
    const int rc = _select.Step();
    if (rc == SQLITE_DONE) {
        if (const std::string_view why = Unvouched(key, std::nullopt); !why.empty()) {
            _reports.Once(LogLevel::Warning, key,
                          fmt::format("save: {} {}; using default", key, why));
        }
        return {};
    }
    if (rc != SQLITE_ROW) {
        _reports.Once(
            LogLevel::Error, key,
            fmt::format("save: could not read {} ({}); using default", key, sqlite3_errmsg(_db)));
        return {ReadStatus::Failed, {}};
    }
    const std::optional<ValueType> storedType = TypeFromCode(_select.ColumnInt64(0));
    const auto written = static_cast<std::uint64_t>(_select.ColumnInt64(3));
    std::optional<SavedValue> opened;
    if (storedType) {
        opened = OpenRow(key, *storedType, written, _select.ColumnBlob(1), _select.ColumnBlob(2));
    }
    if (!opened) {
        _reports.Once(LogLevel::Warning, key,
                      fmt::format("save: value of {} failed to open; using default", key));
        return {};
    }
    // Checked after opening, because only then is the write number known to be the one sealed with
    // the value rather than just a number in the row.
    if (const std::string_view why = Unvouched(key, written); !why.empty()) {
        _reports.Once(LogLevel::Warning, key, fmt::format("save: {} {}; using default", key, why));
        return {};
    }
    // Types are never converted: a key stored with SetLong gives GetInt its default, even if the
    // number would fit in 32 bits.
    if (wanted && *storedType != *wanted) {
        _reports.Once(LogLevel::Warning, key,
                      fmt::format("save: {} holds a {} value, not {}; using default", key,
                                  TypeName(*storedType), TypeName(*wanted)));
        return {};
    }
    _reports.Forget(key);
    return {ReadStatus::Found, std::move(*opened)};
}

std::optional<SavedValue> SqliteObscuredStore::OpenRow(std::string_view key, ValueType type,
                                                       std::uint64_t written,
                                                       std::span<const unsigned char> nonce,
                                                       std::span<const unsigned char> sealed) {
    // The first layout sealed no write number, so `written` has no part in opening its rows.
    return _layout >= 2 ? OpenValue(_sealingKey, key, type, written, nonce, sealed)
                        : OpenFirstLayoutValue(_sealingKey, key, type, nonce, sealed);
}

std::int32_t SqliteObscuredStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    Row row = Read(key, ValueType::Int32);
    // std::get cannot throw here: ReadRow reports Found only when the stored type is the wanted
    // one. The other getters rely on the same rule.
    return row.status == ReadStatus::Found ? std::get<std::int32_t>(row.value) : defaultValue;
}

std::int64_t SqliteObscuredStore::GetLong(std::string_view key, std::int64_t defaultValue) {
    Row row = Read(key, ValueType::Int64);
    return row.status == ReadStatus::Found ? std::get<std::int64_t>(row.value) : defaultValue;
}

float SqliteObscuredStore::GetFloat(std::string_view key, float defaultValue) {
    Row row = Read(key, ValueType::Float);
    return row.status == ReadStatus::Found ? std::get<float>(row.value) : defaultValue;
}

bool SqliteObscuredStore::GetBool(std::string_view key, bool defaultValue) {
    Row row = Read(key, ValueType::Bool);
    return row.status == ReadStatus::Found ? std::get<bool>(row.value) : defaultValue;
}

std::string SqliteObscuredStore::GetString(std::string_view key, std::string_view defaultValue) {
    Row row = Read(key, ValueType::String);
    return row.status == ReadStatus::Found ? std::move(std::get<std::string>(row.value))
                                           : std::string(defaultValue);
}

std::vector<std::int32_t> SqliteObscuredStore::GetIntList(std::string_view key) {
    Row row = Read(key, ValueType::Int32List);
    return row.status == ReadStatus::Found
               ? std::move(std::get<std::vector<std::int32_t>>(row.value))
               : std::vector<std::int32_t>{};
}

// Passes the status on, so the caller can tell a failed read from a key without a usable value,
// which GetFloat would both turn into the default.
ReadResult<float> SqliteObscuredStore::TryGetFloat(std::string_view key) {
    Row row = Read(key, ValueType::Float);
    if (row.status == ReadStatus::Found) {
        return {ReadStatus::Found, std::get<float>(row.value)};
    }
    return {row.status, 0.0F};
}

bool SqliteObscuredStore::Has(std::string_view key) {
    // The value is opened and checked like any other read, so a row that cannot be used counts as
    // absent. A stored value of whatever type counts as present.
    return Read(key, std::nullopt).status == ReadStatus::Found;
}

// [Section] Obscured store: writes

void SqliteObscuredStore::RollbackIfOpen() {
    // After some errors, such as a full disk, SQLite may have rolled back by itself; ROLLBACK
    // would then fail for want of a transaction.
    if (sqlite3_get_autocommit(_db) == 0) {
        ExecuteSql(_db, "ROLLBACK");
    }
    // The record in memory may hold the rolled-back write: read it again next time.
    _manifestNonceKnown = false;
    _manifestState = ManifestState::Unread;
}

void SqliteObscuredStore::WriteFailed(std::string_view what, std::string_view key) {
    // Logged before the rollback, because sqlite3_errmsg describes the latest call on the
    // connection and ROLLBACK would replace the text.
    Log::Error("save: could not {} {} ({}); the previous value is kept", what, key,
               sqlite3_errmsg(_db));
    RollbackIfOpen();
}

// Must run between BeginWrite and CommitWrite. Each call takes the next number: after write 41 the
// value gets 42, which goes into the seal, the row and the record alike. If the step fails the
// number is already used up in memory, and the caller's rollback makes the record be read again.
int SqliteObscuredStore::StepUpsert(std::string_view key, const SavedValue& value) {
    const std::uint64_t written = ++_manifest.lastWrite;
    const SealedBytes sealed = SealValue(_sealingKey, key, value, written);
    StatementScope scope(_upsert);
    _upsert.BindText(1, key);
    _upsert.BindInt64(2, static_cast<std::int64_t>(TypeOf(value)));
    _upsert.BindBlob(3, sealed.nonce);
    _upsert.BindBlob(4, sealed.sealed);
    _upsert.BindInt64(5, static_cast<std::int64_t>(written));
    const int rc = _upsert.Step();
    if (rc == SQLITE_DONE) {
        if (auto entry = _manifest.written.find(key); entry != _manifest.written.end()) {
            entry->second = written;
        } else {
            _manifest.written.emplace(key, written);
        }
    }
    return rc;
}

bool SqliteObscuredStore::Write(std::string_view key, const SavedValue& value) {
    // The steps run in this order and stop at the first failure, whichever it is, so one rollback
    // covers them all.
    if (!BeginWrite() || StepUpsert(key, value) != SQLITE_DONE || !CommitWrite()) {
        WriteFailed("write", key);
        return false;
    }
    _reports.Forget(key);
    return true;
}

// The parameter's exact type selects the alternative of SavedValue, and with it the stored type,
// so each setter pairs with the getter of the same name.
bool SqliteObscuredStore::SetInt(std::string_view key, std::int32_t value) {
    return Write(key, SavedValue{value});
}

bool SqliteObscuredStore::SetLong(std::string_view key, std::int64_t value) {
    return Write(key, SavedValue{value});
}

bool SqliteObscuredStore::SetFloat(std::string_view key, float value) {
    return Write(key, SavedValue{value});
}

bool SqliteObscuredStore::SetBool(std::string_view key, bool value) {
    return Write(key, SavedValue{value});
}

bool SqliteObscuredStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, SavedValue{std::string(value)});
}

bool SqliteObscuredStore::SetIntList(std::string_view key, const std::vector<std::int32_t>& value) {
    return Write(key, SavedValue{value});
}

bool SqliteObscuredStore::AppendToIntList(std::string_view key, std::int32_t value) {
    // IMMEDIATE takes the write lock before the read, so no other connection
    // can slip a write in between and have its item lost.
    if (!BeginWrite()) {
        WriteFailed("append to", key);
        return false;
    }
    // Counted here because this calls ReadRow directly: the transaction is open and the record
    // refreshed, so Read would only repeat that work.
    ++_readCount;
    Row row = ReadRow(key, ValueType::Int32List);
    // Stopping matters here: going on after a failed read would replace the stored list with one
    // holding just the new item.
    if (row.status == ReadStatus::Failed) {
        WriteFailed("append to", key);
        return false;
    }
    std::vector<std::int32_t> items;
    if (row.status == ReadStatus::Found) {
        items = std::move(std::get<std::vector<std::int32_t>>(row.value));
    }
    items.push_back(value);
    if (StepUpsert(key, SavedValue{std::move(items)}) != SQLITE_DONE || !CommitWrite()) {
        WriteFailed("append to", key);
        return false;
    }
    _reports.Forget(key);
    return true;
}

// The row and its entry in the record go in one transaction; an entry left behind would make later
// reads say the value was removed outside the game. Deleting a key that has no row succeeds, since
// DELETE then simply matches nothing.
bool SqliteObscuredStore::Delete(std::string_view key) {
    bool deleted = BeginWrite();
    if (deleted) {
        StatementScope scope(_delete);
        _delete.BindText(1, key);
        deleted = _delete.Step() == SQLITE_DONE;
    }
    if (deleted) {
        if (auto entry = _manifest.written.find(key); entry != _manifest.written.end()) {
            _manifest.written.erase(entry);
        }
        deleted = CommitWrite();
    }
    if (!deleted) {
        WriteFailed("delete", key);
        return false;
    }
    _reports.Forget(key);
    return true;
}

// [Section] Obscured store: export and import

json ObscuredStore::Export() {
    // Without a list to fill, the export logs the keys it leaves out.
    return Export(nullptr);
}

// Builds an object with one member for each usable value, such as "coins": {"type": "int32",
// "value": 5}. Rows and record are read in one transaction. A value that fails to open, disagrees
// with the record or cannot be written as JSON is left out and named, and the export goes on.
json SqliteObscuredStore::Export(std::vector<std::string>* unreadable) {
    json document = json::object();
    const bool ownTransaction = sqlite3_get_autocommit(_db) != 0;
    if ((ownTransaction && StepOnce(_begin) != SQLITE_DONE) || !RefreshManifest()) {
        Log::Error("save: the export could not start ({})", sqlite3_errmsg(_db));
        if (ownTransaction) {
            StepOnce(_commit);
        }
        if (unreadable != nullptr) {
            // Tells a failed export apart from that of an empty save; both return an empty object.
            unreadable->push_back("every value");
        }
        return document;
    }
    // The caller that asks for the unreadable keys names them itself.
    const auto leftOut = [&](std::string_view key, std::string_view why) {
        if (unreadable != nullptr) {
            // The debug format quotes the key and escapes bytes that are not valid text, so even a
            // key that is not UTF-8 can be named.
            unreadable->push_back(fmt::format("{:?}", key));
        } else {
            _reports.Once(LogLevel::Warning, key,
                          fmt::format("save: {:?} {}; left out of the export", key, why));
        }
    };
    std::set<std::string, std::less<>> rows;
    int rc = SQLITE_ROW;
    {
        StatementScope scope(_selectAll);
        while ((rc = _selectAll.Step()) == SQLITE_ROW) {
            const std::string key(_selectAll.ColumnText(0));
            rows.insert(key);
            const std::optional<ValueType> type = TypeFromCode(_selectAll.ColumnInt64(1));
            const auto written = static_cast<std::uint64_t>(_selectAll.ColumnInt64(4));
            std::optional<SavedValue> opened;
            if (type) {
                opened = OpenRow(key, *type, written, _selectAll.ColumnBlob(2),
                                 _selectAll.ColumnBlob(3));
            }
            if (!opened) {
                leftOut(key, "failed to open");
                continue;
            }
            if (const std::string_view why = Unvouched(key, written); !why.empty()) {
                leftOut(key, why);
                continue;
            }
            if (!IsUtf8(key)) {
                leftOut(key, "is not UTF-8 text");
                continue;
            }
            std::optional<json> value = ValueToJson(*opened);
            if (!value) {
                leftOut(key, "holds text that is not UTF-8");
                continue;
            }
            document[key] = json{{"type", TypeName(*type)}, {"value", std::move(*value)}};
        }
    }
    // After an early stop `rows` is incomplete, so the comparison in the other branch is skipped:
    // it would call keys removed that were merely not reached.
    if (rc != SQLITE_DONE) {
        if (unreadable != nullptr) {
            unreadable->push_back(fmt::format("every value after the first {}", document.size()));
        }
        Log::Error("save: the export stopped early ({}); it holds only the values read before",
                   sqlite3_errmsg(_db));
    } else if (_manifestState == ManifestState::Checked) {
        for (const auto& [key, written] : _manifest.written) {
            if (!rows.contains(key)) {
                leftOut(key, Unvouched(key, std::nullopt));
            }
        }
    }
    if (ownTransaction) {
        StepOnce(_commit);
    }
    return document;
}

// Replaces the whole obscured store with the document's values. The document is decoded completely
// before the save is touched, and deleting and writing share one transaction, so a failure at any
// point leaves the previous values in place.
Result<void> SqliteObscuredStore::Import(const json& document) {
    auto decoded = EntriesFromJson(document);
    if (!decoded) {
        return Fail(decoded.Error());
    }
    const SavedEntries& values = decoded.Value();

    if (!BeginWrite()) {
        const std::string error =
            fmt::format("the save could not be written ({})", sqlite3_errmsg(_db));
        RollbackIfOpen();
        return Fail(error);
    }
    bool written = false;
    {
        StatementScope scope(_deleteAll);
        written = _deleteAll.Step() == SQLITE_DONE;
    }
    // Only the entries go; `lastWrite` stays. If it was 20, three imported values get 21, 22 and
    // 23, and a row copied back from before the import cannot match its key's new number.
    _manifest.written.clear();
    for (const auto& [key, value] : values) {
        if (!written) {
            break;
        }
        written = StepUpsert(key, value) == SQLITE_DONE;
    }
    if (!written || !CommitWrite()) {
        // The error text is taken before the rollback, which would overwrite SQLite's message.
        const std::string error =
            fmt::format("the save could not be written ({})", sqlite3_errmsg(_db));
        Log::Error("save: import failed ({}); the previous save is kept", sqlite3_errmsg(_db));
        RollbackIfOpen();
        return Fail(error);
    }
    // All rows are new, so earlier reports about any key no longer apply.
    _reports.Clear();
    Log::Info("save: imported {} values", values.size());
    return {};
}

// [Section] Plain store

SqlitePlainStore::SqlitePlainStore(sqlite3* db)
    : _db(db),
      _select(db, "SELECT value FROM plain_values WHERE key = ?1"),
      _upsert(db,
              "INSERT INTO plain_values (key, value) VALUES (?1, ?2) "
              "ON CONFLICT (key) DO UPDATE SET value = excluded.value"),
      _delete(db, "DELETE FROM plain_values WHERE key = ?1") {}

// Nothing is returned both for a key without a row, which is silent, and for a value that cannot
// be used, which is reported once until the key is written or deleted.
std::optional<std::int32_t> SqlitePlainStore::Read(std::string_view key) {
    StatementScope scope(_select);
    _select.BindText(1, key);
    const int rc = _select.Step();
    if (rc == SQLITE_DONE) {
        return std::nullopt;
    }
    std::string problem;
    if (rc != SQLITE_ROW) {
        problem = fmt::format("save: could not read plain value {} ({}); using default", key,
                              sqlite3_errmsg(_db));
    } else if (_select.ColumnType(0) != SQLITE_INTEGER || _select.ColumnInt64(0) < Int32Min ||
               _select.ColumnInt64(0) > Int32Max) {
        problem =
            fmt::format("save: plain value of {} is not a 32-bit whole number; using default", key);
    } else {
        return static_cast<std::int32_t>(_select.ColumnInt64(0));
    }
    _reports.Once(LogLevel::Warning, key, problem);
    return std::nullopt;
}

std::int32_t SqlitePlainStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    return Read(key).value_or(defaultValue);
}

bool SqlitePlainStore::Has(std::string_view key) {
    return Read(key).has_value();
}

// A single statement outside a transaction commits by itself in SQLite, so no BEGIN or COMMIT is
// needed, and a failed step leaves the old row in place.
bool SqlitePlainStore::SetInt(std::string_view key, std::int32_t value) {
    StatementScope scope(_upsert);
    _upsert.BindText(1, key);
    _upsert.BindInt64(2, value);
    if (_upsert.Step() != SQLITE_DONE) {
        Log::Error("save: could not write plain value {} ({}); the previous value is kept", key,
                   sqlite3_errmsg(_db));
        return false;
    }
    _reports.Forget(key);
    return true;
}

// A key that has no row counts as deleted, since the statement finishes normally without matching
// anything.
bool SqlitePlainStore::Delete(std::string_view key) {
    StatementScope scope(_delete);
    _delete.BindText(1, key);
    if (_delete.Step() != SQLITE_DONE) {
        Log::Error("save: could not delete plain value {} ({}); the previous value is kept", key,
                   sqlite3_errmsg(_db));
        return false;
    }
    _reports.Forget(key);
    return true;
}

}  // namespace engine
