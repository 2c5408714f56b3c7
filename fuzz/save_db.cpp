// Fuzzes opening an arbitrary save.db: the bytes become the save of a data folder whose key file
// is sound, the save is opened as a game start opens it, and everything in it is read and
// exported as `save export` does. Set LANESPLIT_FUZZ_WRITE_SEED=FILE to write a save made with
// that key to FILE instead (the seed of the corpus).
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/storage/SaveDatabase.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SaveSeeds.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = fuzz::Scratch() / "data";
    return folder;
}

// A data folder with the fixed key and `bytes` as its save.
void Lay(const std::uint8_t* data, std::size_t size) {
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    ::chmod(Folder().c_str(), 0700);
    const engine::SealingKey key = fuzz::FixedKey();
    fuzz::WriteFile(Folder() / "save.key", key.data(), key.size());
    ::chmod((Folder() / "save.key").c_str(), 0600);
    if (data != nullptr)
        fuzz::WriteFile(Folder() / "save.db", data, size);
}

// A save with a value of every type and a plain value, as a played game leaves one.
void WriteSeed(const char* target) {
    Lay(nullptr, 0);
    {
        auto save = engine::SaveDatabase::Open(Folder());
        if (!save)
            std::exit(1);
        engine::ObscuredStore& store = save->Obscured();
        store.SetInt("coins", 1250);
        store.SetLong("install_time", 1767225600);
        store.SetFloat("sfx_volume", 0.75f);
        store.SetBool("tutorial_done", true);
        store.SetString("selected_bike", "kestrel_300");
        store.SetIntList("owned_colors_kestrel_300", {0, 2, 5});
        save->Plain().SetInt("consent_answer", 1);
    }
    std::filesystem::copy_file(Folder() / "save.db", target,
                               std::filesystem::copy_options::overwrite_existing);
    std::exit(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    if (const char* target = std::getenv("LANESPLIT_FUZZ_WRITE_SEED"))
        WriteSeed(target);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Lay(data, size);
    auto save = engine::SaveDatabase::Open(Folder());
    if (!save)
        return 0;
    engine::ObscuredStore& store = save->Obscured();
    (void)store.Export().dump(2);
    (void)store.GetInt("coins", 0);
    (void)store.GetString("selected_bike", "");
    (void)store.GetIntList("owned_colors_kestrel_300");
    (void)store.TryGetFloat("sfx_volume");
    (void)save->Plain().GetInt("consent_answer", 0);
    // A game then plays on it.
    (void)store.SetInt("coins", 1300);
    return 0;
}
