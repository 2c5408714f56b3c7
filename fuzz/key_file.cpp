// Fuzzes the reading of the installation's key file (save.key): any bytes are loaded or
// named damaged, and only a file of exactly the key's length loads.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/storage/SealingKeyFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::Scratch() / "save.key";
    fuzz::WriteFile(file, data, size);
    ::chmod(file.c_str(), 0600);
    const engine::KeyFileRead read = engine::ReadKeyFile(file);
    const bool loads = size == engine::SealingKey().size();
    if ((read.state == engine::KeyFileState::Loaded) != loads)
        __builtin_trap();
    if (loads && std::memcmp(read.key.data(), data, size) != 0)
        __builtin_trap();
    if (read.state == engine::KeyFileState::Damaged && read.problem.empty())
        __builtin_trap();  // a damaged key file must say why
    return 0;
}
