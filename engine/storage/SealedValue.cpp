// Value encoding and sealing for the obscured store.
#include "engine/storage/SealedValue.h"

#include <bit>
#include <cstring>

namespace engine {
namespace {

// Marks the associated data as ours and versions the layout: a change of the
// encoding gets a new tag instead of silently misreading old values.
constexpr std::string_view FirstLayoutTag = "lanesplit-save-1";
// Goes into the associated data of values sealed now. A value sealed under the first tag fails
// authentication under this one, so old values need OpenFirstLayoutValue.
constexpr std::string_view AssociatedDataTag = "lanesplit-save-2";
// A tag of its own keeps a sealed manifest from opening as a value, or a value as a manifest,
// although both use the same sealing key.
constexpr std::string_view ManifestTag = "lanesplit-manifest-1";

// Position plus one is the type code, and TypeOf derives the same code from the variant index, so
// this order, ValueType and SavedValue's alternatives must agree. Codes are part of the associated
// data: reordering would make existing values fail to open.
constexpr std::array<std::string_view, 6> TypeNames = {"int32", "int64",  "float",
                                                       "bool",  "string", "int32list"};

// Lowest byte first whatever the machine's byte order: 0x01020304 is written as 04 03 02 01.
void PutU32(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<unsigned char>(value >> shift));
    }
}

void PutU64(std::vector<unsigned char>& out, std::uint64_t value) {
    for (int shift = 0; shift < 64; shift += 8) {
        out.push_back(static_cast<unsigned char>(value >> shift));
    }
}

// Reads the first four bytes and ignores the rest, so callers may pass a longer span. Nothing here
// checks the length; the caller must have done so.
std::uint32_t GetU32(std::span<const unsigned char> bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | bytes[static_cast<std::size_t>(i)];
    }
    return value;
}

std::uint64_t GetU64(std::span<const unsigned char> bytes) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | bytes[static_cast<std::size_t>(i)];
    }
    return value;
}

// Tag, one type byte, the write number, then the key name: the fixed-size
// prefix keeps the boundary between them and the name unambiguous.
std::vector<unsigned char> AssociatedData(std::string_view key, ValueType type,
                                          std::uint64_t written) {
    std::vector<unsigned char> data(AssociatedDataTag.begin(), AssociatedDataTag.end());
    data.push_back(static_cast<unsigned char>(type));
    PutU64(data, written);
    data.insert(data.end(), key.begin(), key.end());
    return data;
}

// The first layout had no write number, so only the tag, type and name are bound to the value.
// Must stay byte for byte as it is, or values sealed that way no longer open.
std::vector<unsigned char> FirstLayoutAssociatedData(std::string_view key, ValueType type) {
    std::vector<unsigned char> data(FirstLayoutTag.begin(), FirstLayoutTag.end());
    data.push_back(static_cast<unsigned char>(type));
    data.insert(data.end(), key.begin(), key.end());
    return data;
}

SealedBytes Seal(const SealingKey& sealingKey, const std::vector<unsigned char>& plain,
                 const std::vector<unsigned char>& associated) {
    SealedBytes result;
    // Each call draws a new nonce, since reusing one with the same key would break the encryption.
    // XChaCha20's 24-byte nonce is long enough to pick at random without keeping a counter.
    randombytes_buf(result.nonce.data(), result.nonce.size());
    // The output is the ciphertext followed by the authentication tag, so an empty plain text
    // still gives a sealed value of ABYTES bytes.
    result.sealed.resize(plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    unsigned long long sealedSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(result.sealed.data(), &sealedSize, plain.data(),
                                               plain.size(), associated.data(), associated.size(),
                                               nullptr, result.nonce.data(), sealingKey.data());
    result.sealed.resize(static_cast<std::size_t>(sealedSize));
    return result;
}

std::optional<std::vector<unsigned char>> Open(const SealingKey& sealingKey,
                                               const std::vector<unsigned char>& associated,
                                               std::span<const unsigned char> nonce,
                                               std::span<const unsigned char> sealed) {
    // Decryption reads a fixed number of nonce bytes, and the subtraction below would wrap around
    // for input shorter than the tag.
    if (nonce.size() != crypto_aead_xchacha20poly1305_ietf_NPUBBYTES ||
        sealed.size() < crypto_aead_xchacha20poly1305_ietf_ABYTES) {
        return std::nullopt;
    }
    std::vector<unsigned char> plain(sealed.size() - crypto_aead_xchacha20poly1305_ietf_ABYTES);
    unsigned long long plainSize = 0;
    // A wrong key, changed bytes or associated data differing in any byte all fail here alike, so
    // the caller cannot tell which it was.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            plain.data(), &plainSize, nullptr, sealed.data(), sealed.size(), associated.data(),
            associated.size(), nonce.data(), sealingKey.data()) != 0) {
        return std::nullopt;
    }
    plain.resize(static_cast<std::size_t>(plainSize));
    return plain;
}

}  // namespace

// Codes start at 1: the first alternative, index 0, gets code 1, and 0 is no type.
ValueType TypeOf(const SavedValue& value) {
    return static_cast<ValueType>(value.index() + 1);
}

// Expects a valid type, as the index is not checked; a number from outside goes through
// TypeFromCode first.
std::string_view TypeName(ValueType type) {
    return TypeNames[static_cast<std::size_t>(type) - 1];
}

std::optional<ValueType> TypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < TypeNames.size(); ++i) {
        if (TypeNames[i] == name) {
            return static_cast<ValueType>(i + 1);
        }
    }
    return std::nullopt;
}

std::optional<ValueType> TypeFromCode(std::int64_t code) {
    // Compared at full 64-bit width before the cast, so a large number cannot be narrowed into a
    // valid code.
    if (code < 1 || code > static_cast<std::int64_t>(TypeNames.size())) {
        return std::nullopt;
    }
    return static_cast<ValueType>(code);
}

// The bytes carry no type of their own: DecodeValue has to be told it, and the associated data
// vouches for it. An empty string encodes to no bytes.
std::vector<unsigned char> EncodeValue(const SavedValue& value) {
    std::vector<unsigned char> out;
    switch (TypeOf(value)) {
        case ValueType::Int32:
            PutU32(out, static_cast<std::uint32_t>(std::get<std::int32_t>(value)));
            break;
        case ValueType::Int64:
            PutU64(out, static_cast<std::uint64_t>(std::get<std::int64_t>(value)));
            break;
        case ValueType::Float:
            // Stores the bit pattern, so negative zero, infinities and NaN payloads survive
            // without rounding.
            PutU32(out, std::bit_cast<std::uint32_t>(std::get<float>(value)));
            break;
        case ValueType::Bool:
            out.push_back(std::get<bool>(value) ? 1 : 0);
            break;
        case ValueType::String: {
            const auto& text = std::get<std::string>(value);
            out.assign(text.begin(), text.end());
            break;
        }
        case ValueType::Int32List: {
            const auto& items = std::get<std::vector<std::int32_t>>(value);
            out.reserve(4 + items.size() * 4);
            // The count comes first, then the items: {7, -1} becomes 02 00 00 00, 07 00 00 00, FF
            // FF FF FF, twelve bytes in all.
            PutU32(out, static_cast<std::uint32_t>(items.size()));
            for (const std::int32_t item : items) {
                PutU32(out, static_cast<std::uint32_t>(item));
            }
            break;
        }
    }
    return out;
}

// Sizes must match exactly; bytes too few or too many give nullopt, not a partly read value.
std::optional<SavedValue> DecodeValue(ValueType type, std::span<const unsigned char> bytes) {
    switch (type) {
        case ValueType::Int32:
            if (bytes.size() != 4) {
                return std::nullopt;
            }
            return SavedValue{static_cast<std::int32_t>(GetU32(bytes))};
        case ValueType::Int64:
            if (bytes.size() != 8) {
                return std::nullopt;
            }
            return SavedValue{static_cast<std::int64_t>(GetU64(bytes))};
        case ValueType::Float:
            if (bytes.size() != 4) {
                return std::nullopt;
            }
            return SavedValue{std::bit_cast<float>(GetU32(bytes))};
        case ValueType::Bool:
            if (bytes.size() != 1 || bytes[0] > 1) {
                return std::nullopt;
            }
            return SavedValue{bytes[0] == 1};
        case ValueType::String:
            return SavedValue{std::string(bytes.begin(), bytes.end())};
        case ValueType::Int32List: {
            if (bytes.size() < 4) {
                return std::nullopt;
            }
            // Held in 64 bits so the size check cannot overflow: in 32 bits a count of 0x40000000
            // times 4 would wrap to 0 and pass for a four-byte input. Since the check comes before
            // reserve, the memory asked for is bounded by the bytes present.
            const std::uint64_t count = GetU32(bytes);
            if (bytes.size() != 4 + count * 4) {
                return std::nullopt;
            }
            std::vector<std::int32_t> items;
            items.reserve(count);
            for (std::size_t offset = 4; offset < bytes.size(); offset += 4) {
                items.push_back(static_cast<std::int32_t>(GetU32(bytes.subspan(offset, 4))));
            }
            return SavedValue{std::move(items)};
        }
    }
    // Reached only by a type value outside the enumerators.
    return std::nullopt;
}

SealedBytes SealValue(const SealingKey& sealingKey, std::string_view key, const SavedValue& value,
                      std::uint64_t written) {
    // Key name, type and write number are authenticated but not part of the result. The caller has
    // to keep them and hand the same ones to OpenValue.
    return Seal(sealingKey, EncodeValue(value), AssociatedData(key, TypeOf(value), written));
}

std::optional<SavedValue> OpenValue(const SealingKey& sealingKey, std::string_view key,
                                    ValueType type, std::uint64_t written,
                                    std::span<const unsigned char> nonce,
                                    std::span<const unsigned char> sealed) {
    const auto plain = Open(sealingKey, AssociatedData(key, type, written), nonce, sealed);
    if (!plain) {
        return std::nullopt;
    }
    // Authentic bytes may still not decode as their type, which gives the same nullopt as a failed
    // opening.
    return DecodeValue(type, *plain);
}

std::optional<SavedValue> OpenFirstLayoutValue(const SealingKey& sealingKey, std::string_view key,
                                               ValueType type, std::span<const unsigned char> nonce,
                                               std::span<const unsigned char> sealed) {
    const auto plain = Open(sealingKey, FirstLayoutAssociatedData(key, type), nonce, sealed);
    if (!plain) {
        return std::nullopt;
    }
    return DecodeValue(type, *plain);
}

// Last write number, key count, then per key in order: name length, name, write number.
std::vector<unsigned char> EncodeManifest(const Manifest& manifest) {
    std::vector<unsigned char> out;
    PutU64(out, manifest.lastWrite);
    PutU32(out, static_cast<std::uint32_t>(manifest.written.size()));
    // Iterates in ascending key order, the order DecodeManifest insists on. A key "hp" takes 4 + 2
    // + 8 = 14 bytes, so a manifest with just that key is 26 bytes long.
    for (const auto& [key, written] : manifest.written) {
        PutU32(out, static_cast<std::uint32_t>(key.size()));
        out.insert(out.end(), key.begin(), key.end());
        PutU64(out, written);
    }
    return out;
}

std::optional<Manifest> DecodeManifest(std::span<const unsigned char> bytes) {
    // The fixed head: eight bytes of last write number and four of key count. An empty manifest is
    // exactly this long.
    if (bytes.size() < 12) {
        return std::nullopt;
    }
    Manifest manifest;
    manifest.lastWrite = GetU64(bytes);
    const std::uint32_t count = GetU32(bytes.subspan(8));
    std::size_t offset = 12;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The offset never passes the end, because each step forward is checked first, so this
        // subtraction cannot wrap.
        if (bytes.size() - offset < 4) {
            return std::nullopt;
        }
        const std::uint32_t length = GetU32(bytes.subspan(offset));
        offset += 4;
        // Added in 64 bits: a length of 0xFFFFFFFF plus 8 would wrap to 7 in 32 bits and let the
        // name run past the end. The 8 is the write number after the name.
        if (bytes.size() - offset < std::uint64_t{length} + 8) {
            return std::nullopt;
        }
        std::string key(reinterpret_cast<const char*>(bytes.data() + offset), length);
        offset += length;
        const std::uint64_t written = GetU64(bytes.subspan(offset));
        offset += 8;
        // Keys must be strictly ascending, which rejects duplicates as well as disorder. It also
        // makes the end the right insertion hint below.
        if (!manifest.written.empty() && manifest.written.rbegin()->first >= key) {
            return std::nullopt;
        }
        manifest.written.emplace_hint(manifest.written.end(), std::move(key), written);
    }
    // Bytes left over after the last key mean the count and the content disagree, so the whole
    // manifest is refused.
    if (offset != bytes.size()) {
        return std::nullopt;
    }
    return manifest;
}

SealedBytes SealManifest(const SealingKey& sealingKey, const Manifest& manifest) {
    // The associated data is the tag alone; the key names and write numbers are inside the sealed
    // bytes.
    return Seal(sealingKey, EncodeManifest(manifest),
                std::vector<unsigned char>(ManifestTag.begin(), ManifestTag.end()));
}

std::optional<Manifest> OpenManifest(const SealingKey& sealingKey,
                                     std::span<const unsigned char> nonce,
                                     std::span<const unsigned char> sealed) {
    const auto plain =
        Open(sealingKey, std::vector<unsigned char>(ManifestTag.begin(), ManifestTag.end()), nonce,
             sealed);
    if (!plain) {
        return std::nullopt;
    }
    return DecodeManifest(*plain);
}

// Whatever is sealed with this key opens with this key only, so the caller must store it for as
// long as the sealed data matters.
SealingKey RandomSealingKey() {
    SealingKey key;
    crypto_aead_xchacha20poly1305_ietf_keygen(key.data());
    return key;
}

}  // namespace engine
