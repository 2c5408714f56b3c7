// The obscured store (sealed typed values) and the plain store (integers) on
// the save's SQLite connection. Every write is its own committed transaction.
//
// [Section] Obscured store: reads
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
#include <utility>

#include "engine/core/Log.h"
#include "engine/storage/SaveBackup.h"

namespace engine {
namespace {

using nlohmann::json;

// True when `text` is well-formed UTF-8 (the JSON writer refuses anything else).
bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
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
        const bool overlong =
            (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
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
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    const std::string shortest = fmt::format("{}", value);
    const double asDouble = std::strtod(shortest.c_str(), nullptr);
    if (static_cast<float>(asDouble) == value) {
        return asDouble;
    }
    return static_cast<double>(value);
}

constexpr std::int64_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();

// Nothing when the value cannot be written as JSON (a text that is not UTF-8).
std::optional<json> ValueToJson(const SavedValue& value) {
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
    if (_keys.contains(key)) {
        return;
    }
    _keys.emplace(key);
    Log::Write(level, message);
}

void KeyReports::Forget(std::string_view key) {
    if (auto it = _keys.find(key); it != _keys.end()) {
        _keys.erase(it);
    }
}

SqliteObscuredStore::SqliteObscuredStore(sqlite3* db, const SealingKey& sealingKey)
    : _db(db),
      _sealingKey(sealingKey),
      _select(db, "SELECT type, nonce, sealed FROM obscured_values WHERE key = ?1"),
      _upsert(db,
              "INSERT INTO obscured_values (key, type, nonce, sealed) VALUES (?1, ?2, ?3, ?4) "
              "ON CONFLICT (key) DO UPDATE SET type = excluded.type, nonce = excluded.nonce, "
              "sealed = excluded.sealed"),
      _delete(db, "DELETE FROM obscured_values WHERE key = ?1"),
      _selectAll(db, "SELECT key, type, nonce, sealed FROM obscured_values ORDER BY key"),
      _deleteAll(db, "DELETE FROM obscured_values") {}

SqliteObscuredStore::~SqliteObscuredStore() {
    sodium_memzero(_sealingKey.data(), _sealingKey.size());
}

SqliteObscuredStore::Row SqliteObscuredStore::Read(std::string_view key,
                                                   std::optional<ValueType> wanted) {
    ++_readCount;
    StatementScope scope(_select);
    _select.BindText(1, key);
    const int rc = _select.Step();
    if (rc == SQLITE_DONE) {
        return {};
    }
    if (rc != SQLITE_ROW) {
        _reports.Once(
            LogLevel::Error, key,
            fmt::format("save: could not read {} ({}); using default", key, sqlite3_errmsg(_db)));
        return {ReadStatus::Failed, {}};
    }
    const std::optional<ValueType> storedType = TypeFromCode(_select.ColumnInt64(0));
    std::optional<SavedValue> opened;
    if (storedType) {
        opened =
            OpenValue(_sealingKey, key, *storedType, _select.ColumnBlob(1), _select.ColumnBlob(2));
    }
    if (!opened) {
        _reports.Once(LogLevel::Warning, key,
                      fmt::format("save: value of {} failed to open; using default", key));
        return {};
    }
    if (wanted && *storedType != *wanted) {
        _reports.Once(LogLevel::Warning, key,
                      fmt::format("save: {} holds a {} value, not {}; using default", key,
                                  TypeName(*storedType), TypeName(*wanted)));
        return {};
    }
    _reports.Forget(key);
    return {ReadStatus::Found, std::move(*opened)};
}

std::int32_t SqliteObscuredStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    Row row = Read(key, ValueType::Int32);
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

ReadResult<float> SqliteObscuredStore::TryGetFloat(std::string_view key) {
    Row row = Read(key, ValueType::Float);
    if (row.status == ReadStatus::Found) {
        return {ReadStatus::Found, std::get<float>(row.value)};
    }
    return {row.status, 0.0F};
}

bool SqliteObscuredStore::Has(std::string_view key) {
    return Read(key, std::nullopt).status == ReadStatus::Found;
}

// [Section] Obscured store: writes

void SqliteObscuredStore::RollbackIfOpen() {
    if (sqlite3_get_autocommit(_db) == 0) {
        ExecuteSql(_db, "ROLLBACK");
    }
}

void SqliteObscuredStore::WriteFailed(std::string_view what, std::string_view key) {
    Log::Error("save: could not {} {} ({}); the previous value is kept", what, key,
               sqlite3_errmsg(_db));
    RollbackIfOpen();
}

int SqliteObscuredStore::StepUpsert(std::string_view key, const SavedValue& value) {
    const SealedBytes sealed = SealValue(_sealingKey, key, value);
    StatementScope scope(_upsert);
    _upsert.BindText(1, key);
    _upsert.BindInt64(2, static_cast<std::int64_t>(TypeOf(value)));
    _upsert.BindBlob(3, sealed.nonce);
    _upsert.BindBlob(4, sealed.sealed);
    return _upsert.Step();
}

bool SqliteObscuredStore::Write(std::string_view key, const SavedValue& value) {
    if (StepUpsert(key, value) != SQLITE_DONE) {
        WriteFailed("write", key);
        return false;
    }
    _reports.Forget(key);
    return true;
}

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
    if (ExecuteSql(_db, "BEGIN IMMEDIATE") != SQLITE_OK) {
        WriteFailed("append to", key);
        return false;
    }
    Row row = Read(key, ValueType::Int32List);
    if (row.status == ReadStatus::Failed) {
        WriteFailed("append to", key);
        return false;
    }
    std::vector<std::int32_t> items;
    if (row.status == ReadStatus::Found) {
        items = std::move(std::get<std::vector<std::int32_t>>(row.value));
    }
    items.push_back(value);
    if (StepUpsert(key, SavedValue{std::move(items)}) != SQLITE_DONE ||
        ExecuteSql(_db, "COMMIT") != SQLITE_OK) {
        WriteFailed("append to", key);
        return false;
    }
    _reports.Forget(key);
    return true;
}

bool SqliteObscuredStore::Delete(std::string_view key) {
    StatementScope scope(_delete);
    _delete.BindText(1, key);
    if (_delete.Step() != SQLITE_DONE) {
        WriteFailed("delete", key);
        return false;
    }
    _reports.Forget(key);
    return true;
}

// [Section] Obscured store: export and import

json ObscuredStore::Export() {
    return Export(nullptr);
}

json SqliteObscuredStore::Export(std::vector<std::string>* unreadable) {
    json document = json::object();
    StatementScope scope(_selectAll);
    int rc = SQLITE_ROW;
    while ((rc = _selectAll.Step()) == SQLITE_ROW) {
        const std::string key(_selectAll.ColumnText(0));
        const std::optional<ValueType> type = TypeFromCode(_selectAll.ColumnInt64(1));
        std::optional<SavedValue> opened;
        if (type) {
            opened = OpenValue(_sealingKey, key, *type, _selectAll.ColumnBlob(2),
                               _selectAll.ColumnBlob(3));
        }
        // The caller that asks for the unreadable keys names them itself.
        if (!opened) {
            if (unreadable != nullptr) {
                unreadable->push_back(fmt::format("{:?}", key));
            } else {
                _reports.Once(
                    LogLevel::Warning, key,
                    fmt::format("save: value of {} failed to open; left out of the export", key));
            }
            continue;
        }
        if (!IsUtf8(key)) {
            if (unreadable != nullptr) {
                unreadable->push_back(fmt::format("{:?}", key));
            } else {
                Log::Warning("save: key {:?} is not UTF-8 text; left out of the export", key);
            }
            continue;
        }
        std::optional<json> value = ValueToJson(*opened);
        if (!value) {
            if (unreadable != nullptr) {
                unreadable->push_back(fmt::format("{:?}", key));
            } else {
                Log::Warning("save: value of {} is not UTF-8 text; left out of the export", key);
            }
            continue;
        }
        document[key] = json{{"type", TypeName(*type)}, {"value", std::move(*value)}};
    }
    if (rc != SQLITE_DONE) {
        if (unreadable != nullptr) {
            unreadable->push_back(fmt::format("every value after the first {}", document.size()));
        }
        Log::Error("save: the export stopped early ({}); it holds only the values read before",
                   sqlite3_errmsg(_db));
    }
    return document;
}

Result<void> SqliteObscuredStore::Import(const json& document) {
    auto decoded = EntriesFromJson(document);
    if (!decoded) {
        return Fail(decoded.Error());
    }
    const SavedEntries& values = decoded.Value();

    if (ExecuteSql(_db, "BEGIN IMMEDIATE") != SQLITE_OK) {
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
    for (const auto& [key, value] : values) {
        if (!written) {
            break;
        }
        written = StepUpsert(key, value) == SQLITE_DONE;
    }
    if (!written || ExecuteSql(_db, "COMMIT") != SQLITE_OK) {
        const std::string error =
            fmt::format("the save could not be written ({})", sqlite3_errmsg(_db));
        Log::Error("save: import failed ({}); the previous save is kept", sqlite3_errmsg(_db));
        RollbackIfOpen();
        return Fail(error);
    }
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
