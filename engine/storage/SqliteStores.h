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
    // Counts `key` as reported already (by a line that named several keys).
    void Mark(std::string_view key);
    void Forget(std::string_view key);
    void Clear() { _keys.clear(); }

private:
    std::set<std::string, std::less<>> _keys;
};

class SqliteObscuredStore final : public ObscuredStore {
public:
    // `layout` 2 checks every value against the save's record of its writes; layout 1 (an older
    // save opened read-only) only reads its values.
    SqliteObscuredStore(sqlite3* db, const SealingKey& sealingKey, int layout);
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

    using ObscuredStore::Export;
    nlohmann::json Export(std::vector<std::string>* unreadable) override;
    Result<void> Import(const nlohmann::json& document) override;

    [[nodiscard]] std::uint64_t ReadCount() const override { return _readCount; }

    // Values that do not match the record of the save's writes ("\"coins\" holds an older copy
    // of its value"); they read as absent. `repair` first makes a missing or damaged record again
    // from the values that open (the save must be writable).
    std::vector<std::string> CheckAgainstManifest(bool repair);

private:
    enum class ManifestState { Unread, Checked, Missing, Damaged };

    struct Row {
        ReadStatus status = ReadStatus::Absent;
        SavedValue value;
    };

    // One storage read of `key`; `wanted` empty accepts any type.
    Row Read(std::string_view key, std::optional<ValueType> wanted);
    // The same inside the caller's transaction, with the record already fresh.
    Row ReadRow(std::string_view key, std::optional<ValueType> wanted);
    std::optional<SavedValue> OpenRow(std::string_view key, ValueType type, std::uint64_t written,
                                      std::span<const unsigned char> nonce,
                                      std::span<const unsigned char> sealed);
    bool Write(std::string_view key, const SavedValue& value);
    // Seals under the next write number, binds and steps the upsert and notes the key in the
    // record; the caller owns the transaction (BeginWrite, CommitWrite).
    int StepUpsert(std::string_view key, const SavedValue& value);
    // BEGIN IMMEDIATE with the record read (made again when it is missing or damaged).
    bool BeginWrite();
    // Seals the record beside the values and commits both.
    bool CommitWrite();
    // Reads the record again when another connection (or a rollback) changed it; false when the
    // save could not be read.
    bool RefreshManifest();
    bool RebuildManifest();
    void SetManifestState(ManifestState state);
    // Why the record does not vouch for `key` holding the row of write `written` (nothing: no
    // row); empty when it does, or when there is no record to ask.
    [[nodiscard]] std::string_view Unvouched(std::string_view key,
                                             std::optional<std::uint64_t> written) const;
    static int StepOnce(SqliteStatement& statement);
    void WriteFailed(std::string_view what, std::string_view key);
    void RollbackIfOpen();

    sqlite3* _db;
    int _layout;
    SealingKey _sealingKey;
    SqliteStatement _select;
    SqliteStatement _upsert;
    SqliteStatement _delete;
    SqliteStatement _selectAll;
    SqliteStatement _deleteAll;
    SqliteStatement _begin;
    SqliteStatement _commit;
    SqliteStatement _selectManifestNonce;
    SqliteStatement _selectManifest;
    SqliteStatement _upsertManifest;
    SqliteStatement _anyValue;
    Manifest _manifest;
    ManifestState _manifestState = ManifestState::Unread;
    // The nonce of the record `_manifest` was opened from: a new one means a new record.
    Nonce _manifestNonce{};
    bool _manifestNonceKnown = false;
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
