// Thin ownership and binding helpers over SQLite's prepared statements.
#include "engine/storage/SqliteStatement.h"

#include <utility>

namespace engine {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &_statement, nullptr);
    if (rc != SQLITE_OK) {
        // Left to the caller: Valid() is false and Step() reports the error.
        sqlite3_finalize(_statement);
        _statement = nullptr;
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(_statement);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : _statement(std::exchange(other._statement, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(_statement);
        _statement = std::exchange(other._statement, nullptr);
    }
    return *this;
}

void SqliteStatement::BindText(int index, std::string_view text) {
    sqlite3_bind_text64(_statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void SqliteStatement::BindInt64(int index, std::int64_t value) {
    sqlite3_bind_int64(_statement, index, value);
}

void SqliteStatement::BindBlob(int index, std::span<const unsigned char> bytes) {
    // A zero-length blob must still bind as a blob, not as NULL.
    if (bytes.empty()) {
        sqlite3_bind_zeroblob(_statement, index, 0);
        return;
    }
    sqlite3_bind_blob64(_statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

int SqliteStatement::Step() {
    return sqlite3_step(_statement);
}

void SqliteStatement::Reset() {
    // sqlite3_clear_bindings, unlike the other calls, does not take a statement that failed to
    // prepare (a save whose table lost its key constraint): it would crash the first write.
    if (_statement == nullptr) {
        return;
    }
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
}

int SqliteStatement::ColumnType(int index) const {
    return sqlite3_column_type(_statement, index);
}

std::int64_t SqliteStatement::ColumnInt64(int index) const {
    return sqlite3_column_int64(_statement, index);
}

std::string_view SqliteStatement::ColumnText(int index) const {
    const auto* text = sqlite3_column_text(_statement, index);
    const int size = sqlite3_column_bytes(_statement, index);
    if (text == nullptr) {
        return {};
    }
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)};
}

std::span<const unsigned char> SqliteStatement::ColumnBlob(int index) const {
    const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(_statement, index));
    const int size = sqlite3_column_bytes(_statement, index);
    if (bytes == nullptr) {
        return {};
    }
    return {bytes, static_cast<std::size_t>(size)};
}

int ExecuteSql(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

}  // namespace engine
