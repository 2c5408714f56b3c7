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
    // Any write number will do; the input's length varies it.
    const std::uint64_t written = size;
    if (const auto value = engine::DecodeValue(*type, bytes)) {
        const auto encoded = engine::EncodeValue(*value);
        const auto again = engine::DecodeValue(*type, encoded);
        if (!again || engine::EncodeValue(*again) != encoded)
            __builtin_trap();  // the layout does not read back what it wrote
        const engine::SealingKey key = fuzz::FixedKey();
        const engine::SealedBytes sealed = engine::SealValue(key, "fuzz_key", *value, written);
        const auto opened =
            engine::OpenValue(key, "fuzz_key", *type, written, sealed.nonce, sealed.sealed);
        if (!opened || engine::EncodeValue(*opened) != encoded)
            __builtin_trap();  // a sealed value does not open to itself
    }
    // The same bytes as a nonce and a sealed value, as a row of an edited save holds them.
    const std::size_t nonceSize = std::min(bytes.size(), engine::Nonce().size());
    (void)engine::OpenValue(fuzz::FixedKey(), "fuzz_key", *type, written, bytes.first(nonceSize),
                            bytes.subspan(nonceSize));
    (void)engine::OpenFirstLayoutValue(fuzz::FixedKey(), "fuzz_key", *type, bytes.first(nonceSize),
                                       bytes.subspan(nonceSize));
    return 0;
}
