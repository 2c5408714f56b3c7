// Typed key-value store whose values are sealed on disk (XChaCha20-Poly1305,
// the key name and value type as associated data), so a value can be neither
// read, edited nor moved to another key without detection. A value that fails
// to open reads as absent and logs one warning naming the key. Every write is
// committed at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Result.h"

namespace engine {

enum class ValueType : std::uint8_t {
    Int32 = 1,
    Int64 = 2,
    Float = 3,
    Bool = 4,
    String = 5,
    Int32List = 6
};

// Outcome of a read that distinguishes absence from a store error.
enum class ReadStatus { Found, Absent, Failed };

template <typename T>
struct ReadResult {
    ReadStatus status = ReadStatus::Absent;
    T value{};
};

class ObscuredStore {
public:
    virtual ~ObscuredStore() = default;

    // Reads with a default: the default is returned (not written) when the key
    // is absent, holds another type, or fails to open. A damaged value or one of
    // another type logs one warning naming the key (once, until it is written).
    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) = 0;
    virtual std::int64_t GetLong(std::string_view key, std::int64_t defaultValue) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) = 0;
    virtual bool GetBool(std::string_view key, bool defaultValue) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;
    // Empty when absent.
    virtual std::vector<std::int32_t> GetIntList(std::string_view key) = 0;

    // Reads that tell an absent key from a failed store (Failed: the database
    // could not be read; a value that fails to open counts as Absent).
    virtual ReadResult<float> TryGetFloat(std::string_view key) = 0;

    // Writes return false when the write was not committed; the stored value
    // before the call is then unchanged.
    virtual bool SetInt(std::string_view key, std::int32_t value) = 0;
    virtual bool SetLong(std::string_view key, std::int64_t value) = 0;
    virtual bool SetFloat(std::string_view key, float value) = 0;
    virtual bool SetBool(std::string_view key, bool value) = 0;
    virtual bool SetString(std::string_view key, std::string_view value) = 0;
    virtual bool SetIntList(std::string_view key, const std::vector<std::int32_t>& value) = 0;
    virtual bool AppendToIntList(std::string_view key, std::int32_t value) = 0;

    // True when the key holds a value that opens, of any type (a damaged
    // value counts as absent, as it does for the reads).
    virtual bool Has(std::string_view key) = 0;
    // False only when the delete was not committed; an absent key is no failure.
    virtual bool Delete(std::string_view key) = 0;

    // Every readable key with its type and value, for backups:
    // {"key": {"type": "int32", "value": 5}, ...}. Values that fail to open are left out and,
    // when `unreadable` is given, named there (a backup without them is not the whole save).
    virtual nlohmann::json Export(std::vector<std::string>* unreadable) = 0;
    nlohmann::json Export();
    // Validates the whole document first; on any error nothing is written and
    // the error names the key or field. Replaces the store's contents in one transaction.
    virtual Result<void> Import(const nlohmann::json& document) = 0;

    // Storage reads made so far: one per Get*, TryGetFloat and Has call and per
    // AppendToIntList (tests use it to prove values are cached).
    [[nodiscard]] virtual std::uint64_t ReadCount() const = 0;
};

}  // namespace engine
