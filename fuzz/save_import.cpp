// Fuzzes backups given to `save import`: the decoder of the backup's bytes and the store's
// import. An import that is taken must export to a document that decodes and imports to the
// same export again: nothing of a value may change on its way through the save.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/storage/SaveBackup.h"
#include "engine/storage/SaveDatabase.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::unique_ptr<engine::SaveDatabase> save;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    save = engine::SaveDatabase::OpenInMemory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto document = engine::DecodeSaveBackup(fuzz::Text(data, size));
    if (!document)
        return 0;
    engine::ObscuredStore& store = save->Obscured();
    if (!store.Import(document.Value()))
        return 0;
    const nlohmann::json exported = store.Export();
    const std::string text = exported.dump(2);
    const auto reread = engine::DecodeSaveBackup(text);
    if (!reread || !store.Import(reread.Value()) || store.Export() != exported)
        __builtin_trap();  // the backup of a save does not restore that save
    return 0;
}
