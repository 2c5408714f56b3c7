// Helpers for the save tests: raw SQL on a save file (to tamper with it the
// way a player with the sqlite3 tool would) and file utilities.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace savetest {

// One connection to a save file outside the game's code.
class RawDatabase {
public:
    // Opens an existing file as it is and creates a missing one. A failure is added to the running
    // test but does not stop it.
    explicit RawDatabase(const std::filesystem::path& path) {
        if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(_db);
        }
    }
    // Closing a null handle does nothing. sqlite3_close refuses while a statement is still open,
    // so the methods below finalize theirs before they return.
    ~RawDatabase() { sqlite3_close(_db); }
    // A copy would close the same handle twice.
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    // Runs several statements separated by semicolons and stops at the first that fails; those
    // before it keep their effect unless a transaction is open.
    void Execute(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (message != nullptr ? message : "?");
        }
        // SQLite allocates the message, so it has to be freed here; freeing null does nothing.
        sqlite3_free(message);
    }

    // The first column of every row as text.
    std::vector<std::string> Column(const std::string& sql) {
        std::vector<std::string> values;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(_db);
            return values;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            // The text belongs to the statement and lasts until the next step, so it is copied at
            // once. A NULL column becomes an empty string.
            values.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
        }
        sqlite3_finalize(statement);
        return values;
    }

    // Returns an empty string for no rows as well as for NULL, so compare with an expected value
    // to tell them apart.
    std::string Scalar(const std::string& sql) {
        auto values = Column(sql);
        return values.empty() ? std::string() : values.front();
    }

    std::vector<unsigned char> Blob(const std::string& sql) {
        std::vector<unsigned char> bytes;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(statement, 0));
            // Copied before the statement is finalized, which frees the memory behind `data`. The
            // size is asked for after the blob, so it belongs to that form of the value.
            bytes.assign(data, data + sqlite3_column_bytes(statement, 0));
        }
        sqlite3_finalize(statement);
        return bytes;
    }

    // Runs `sql` with one blob bound to ?1.
    void ExecuteWithBlob(const std::string& sql, const std::vector<unsigned char>& bytes) {
        sqlite3_stmt* statement = nullptr;
        // On failure this returns from the method, with no statement to finalize yet.
        ASSERT_EQ(sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(_db);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
        sqlite3_bind_blob(statement, 1, bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(_db);
        sqlite3_finalize(statement);
    }

private:
    sqlite3* _db = nullptr;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Replaces the whole content, and an empty string leaves a file of zero bytes. The bytes are
// flushed when `out` is destroyed on return.
inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Files in `dir` whose names start with `prefix`.
inline std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& dir,
                                                            const std::string& prefix) {
    std::vector<std::filesystem::path> found;
    // Looks at this folder alone, not below it, and also returns folders whose names match.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with(prefix)) {
            found.push_back(entry.path());
        }
    }
    // Directory order is unspecified. Sorting puts a moved save before its own "-wal" and "-shm"
    // files, which the callers that take the first entry rely on.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace savetest
