// The installation key the save targets seal with, so their seed saves open as a player's do.
// A fixed key is right here and nowhere else: the saves it seals are made-up test inputs.
#pragma once

#include <cstdint>
#include <filesystem>

#include "engine/storage/SealedValue.h"

namespace fuzz {

inline engine::SealingKey FixedKey() {
    engine::SealingKey key{};
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<unsigned char>(i * 7 + 1);
    return key;
}

}  // namespace fuzz
