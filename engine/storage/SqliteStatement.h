// A prepared SQLite statement that finalizes itself, with bound parameters
// only: the save never builds SQL from keys or values.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class SqliteStatement {
public:
    SqliteStatement() = default;
    // Prepared once and kept (SQLITE_PREPARE_PERSISTENT); check Valid().
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    [[nodiscard]] bool Valid() const { return _statement != nullptr; }

    // Parameters count from 1, as in SQLite. Texts and blobs are copied.
    void BindText(int index, std::string_view text);
    void BindInt64(int index, std::int64_t value);
    void BindBlob(int index, std::span<const unsigned char> bytes);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    // Ends the current run and clears the bindings, so the statement holds no
    // read lock and no copy of a value between uses.
    void Reset();

    [[nodiscard]] int ColumnType(int index) const;
    [[nodiscard]] std::int64_t ColumnInt64(int index) const;
    [[nodiscard]] std::string_view ColumnText(int index) const;
    [[nodiscard]] std::span<const unsigned char> ColumnBlob(int index) const;

private:
    sqlite3_stmt* _statement = nullptr;
};

// Resets a statement when the scope ends, whatever path leaves it.
class StatementScope {
public:
    explicit StatementScope(SqliteStatement& statement) : _statement(statement) {}
    ~StatementScope() { _statement.Reset(); }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    SqliteStatement& _statement;
};

// Runs SQL that takes no parameters and returns no rows we need (pragmas,
// schema, BEGIN/COMMIT). Returns the SQLite result code.
int ExecuteSql(sqlite3* db, const char* sql);

}  // namespace engine
