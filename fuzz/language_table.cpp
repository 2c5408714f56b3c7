// Fuzzes a language table: the bytes are the one table of a folder, loaded as the game loads
// content/lang, then looked up.
#include <cstddef>
#include <cstdint>

#include "engine/services/Localization.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto folder = fuzz::Scratch() / "lang";
    std::filesystem::create_directories(folder);
    fuzz::WriteFile(folder / "en.json", data, size);
    if (engine::Localization::LoadTables(folder)) {
        for (const std::string& language : engine::Localization::Languages()) {
            engine::Localization::SetLanguage(language);
            (void)engine::Localization::Get("menu_play");
            (void)engine::Localization::Has("");
        }
    }
    engine::Localization::ResetState();
    return 0;
}
