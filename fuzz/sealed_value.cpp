// Fuzzes the layout of saved values and their sealing. The first byte picks the type, the rest
// is a value's bytes: a well-formed value must encode back to a value that decodes the same,
// and sealed bytes taken from the input must be refused or open to a well-formed value.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/storage/SealedValue.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SaveSeeds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    if (sodium_init() < 0)
        return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const auto type = engine::TypeFromCode(data[0] % 8);
    if (!type)
        return 0;
    const std::span<const unsigned char> bytes(data + 1, size - 1);
    if (const auto value = engine::DecodeValue(*type, bytes)) {
        const auto encoded = engine::EncodeValue(*value);
        const auto again = engine::DecodeValue(*type, encoded);
        if (!again || engine::EncodeValue(*again) != encoded)
            __builtin_trap();  // the layout does not read back what it wrote
        const engine::SealingKey key = fuzz::FixedKey();
        const engine::SealedBytes sealed = engine::SealValue(key, "fuzz_key", *value);
        const auto opened = engine::OpenValue(key, "fuzz_key", *type, sealed.nonce, sealed.sealed);
        if (!opened || engine::EncodeValue(*opened) != encoded)
            __builtin_trap();  // a sealed value does not open to itself
    }
    // The same bytes as a nonce and a sealed value, as a row of an edited save holds them.
    const std::size_t nonceSize = std::min(bytes.size(), engine::Nonce().size());
    (void)engine::OpenValue(fuzz::FixedKey(), "fuzz_key", *type, bytes.first(nonceSize),
                            bytes.subspan(nonceSize));
    return 0;
}
