// How one saved value is laid out and sealed: a fixed little-endian encoding
// per type, sealed with XChaCha20-Poly1305 under the installation's key with
// the value's type and key name as associated data.
#pragma once

#include <sodium.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/storage/ObscuredStore.h"

namespace engine {

// Alternatives in the order of ValueType (Int32 = index 0 + 1, ...).
using SavedValue =
    std::variant<std::int32_t, std::int64_t, float, bool, std::string, std::vector<std::int32_t>>;

using SealingKey = std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_KEYBYTES>;
using Nonce = std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES>;

struct SealedBytes {
    Nonce nonce{};
    std::vector<unsigned char> sealed;  // ciphertext followed by the 16-byte tag
};

ValueType TypeOf(const SavedValue& value);
// "int32", "int64", "float", "bool", "string", "int32list".
std::string_view TypeName(ValueType type);
std::optional<ValueType> TypeFromName(std::string_view name);
std::optional<ValueType> TypeFromCode(std::int64_t code);

std::vector<unsigned char> EncodeValue(const SavedValue& value);
// Nothing when the bytes are not a well-formed value of `type`.
std::optional<SavedValue> DecodeValue(ValueType type, std::span<const unsigned char> bytes);

// A fresh random nonce on every call. `written` is the number of the save's write that seals the
// value; it is sealed with it, so a row copied back from an earlier write is told apart.
SealedBytes SealValue(const SealingKey& sealingKey, std::string_view key, const SavedValue& value,
                      std::uint64_t written);
// Nothing when the value was edited, truncated, sealed under another key name,
// type or write number, or with another installation's key.
std::optional<SavedValue> OpenValue(const SealingKey& sealingKey, std::string_view key,
                                    ValueType type, std::uint64_t written,
                                    std::span<const unsigned char> nonce,
                                    std::span<const unsigned char> sealed);
// A value sealed by a save of the first layout, before values carried their write number.
std::optional<SavedValue> OpenFirstLayoutValue(const SealingKey& sealingKey, std::string_view key,
                                               ValueType type, std::span<const unsigned char> nonce,
                                               std::span<const unsigned char> sealed);

// Every key of the save with the number of the write that last set it, sealed in the same
// transaction as that write: a row deleted, or copied back from an older copy of the save, no
// longer matches it.
struct Manifest {
    std::uint64_t lastWrite = 0;
    std::map<std::string, std::uint64_t, std::less<>> written;
};

std::vector<unsigned char> EncodeManifest(const Manifest& manifest);
// Nothing unless the bytes are exactly a manifest (keys in order, each once).
std::optional<Manifest> DecodeManifest(std::span<const unsigned char> bytes);
SealedBytes SealManifest(const SealingKey& sealingKey, const Manifest& manifest);
std::optional<Manifest> OpenManifest(const SealingKey& sealingKey,
                                     std::span<const unsigned char> nonce,
                                     std::span<const unsigned char> sealed);

SealingKey RandomSealingKey();

}  // namespace engine
