// The obscured and plain stores over one open SQLite connection. Built and
// owned by SaveDatabase; the connection must outlive them.
#pragma once

#include <sqlite3.h>

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/ObscuredStore.h"
#include "engine/storage/PlainStore.h"
#include "engine/storage/SealedValue.h"
#include "engine/storage/SqliteStatement.h"

namespace engine {

// One log line per damaged or unreadable key until it is read or written
// successfully again, so a value read every frame reports once, not sixty
// times a second.
class KeyReports {
public:
    void Once(LogLevel level, std::string_view key, const std::string& message);
    void Forget(std::string_view key);
    void Clear() { _keys.clear(); }

private:
    std::set<std::string, std::less<>> _keys;
};

class SqliteObscuredStore final : public ObscuredStore {
public:
    SqliteObscuredStore(sqlite3* db, const SealingKey& sealingKey);
    ~SqliteObscuredStore() override;
    SqliteObscuredStore(const SqliteObscuredStore&) = delete;
    SqliteObscuredStore& operator=(const SqliteObscuredStore&) = delete;

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override;
    std::int64_t GetLong(std::string_view key, std::int64_t defaultValue) override;
    float GetFloat(std::string_view key, float defaultValue) override;
    bool GetBool(std::string_view key, bool defaultValue) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) override;
    std::vector<std::int32_t> GetIntList(std::string_view key) override;
    ReadResult<float> TryGetFloat(std::string_view key) override;

    bool SetInt(std::string_view key, std::int32_t value) override;
    bool SetLong(std::string_view key, std::int64_t value) override;
    bool SetFloat(std::string_view key, float value) override;
    bool SetBool(std::string_view key, bool value) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool SetIntList(std::string_view key, const std::vector<std::int32_t>& value) override;
    bool AppendToIntList(std::string_view key, std::int32_t value) override;

    bool Has(std::string_view key) override;
    bool Delete(std::string_view key) override;

    nlohmann::json Export(std::vector<std::string>* unreadable) override;
    Result<void> Import(const nlohmann::json& document) override;

    [[nodiscard]] std::uint64_t ReadCount() const override { return _readCount; }

private:
    struct Row {
        ReadStatus status = ReadStatus::Absent;
        SavedValue value;
    };

    // One storage read of `key`; `wanted` empty accepts any type.
    Row Read(std::string_view key, std::optional<ValueType> wanted);
    bool Write(std::string_view key, const SavedValue& value);
    // Binds and steps the upsert; the caller owns the transaction.
    int StepUpsert(std::string_view key, const SavedValue& value);
    void WriteFailed(std::string_view what, std::string_view key);
    void RollbackIfOpen();

    sqlite3* _db;
    SealingKey _sealingKey;
    SqliteStatement _select;
    SqliteStatement _upsert;
    SqliteStatement _delete;
    SqliteStatement _selectAll;
    SqliteStatement _deleteAll;
    std::uint64_t _readCount = 0;
    KeyReports _reports;
};

class SqlitePlainStore final : public PlainStore {
public:
    explicit SqlitePlainStore(sqlite3* db);

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override;
    bool SetInt(std::string_view key, std::int32_t value) override;
    bool Has(std::string_view key) override;
    bool Delete(std::string_view key) override;

private:
    std::optional<std::int32_t> Read(std::string_view key);

    sqlite3* _db;
    SqliteStatement _select;
    SqliteStatement _upsert;
    SqliteStatement _delete;
    KeyReports _reports;
};

}  // namespace engine
