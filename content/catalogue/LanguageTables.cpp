// Resolves the language tables' folder like every catalogue file and hands it to the lookup,
// with the player's saved language choice.
#include "content/catalogue/LanguageTables.h"

#include <string>

#include "content/catalogue/JsonFields.h"
#include "engine/services/Localization.h"
#include "game/data/DataController.h"

namespace content {

std::filesystem::path LanguageTablesFolder(
    const std::optional<std::filesystem::path>& contentRoot) {
    return CatalogueFile(contentRoot, LanguageTablesRelativePath);
}

engine::Result<void> LoadLanguageTables(const std::optional<std::filesystem::path>& contentRoot) {
    // The choice lives in the save: the tables open in the language picked at an earlier launch,
    // and every new pick is written at once.
    engine::Localization::SetPersistence(
        [] { return game::DataController::Language(); },
        [](const std::string& code) { game::DataController::SetLanguage(code); });
    return engine::Localization::LoadTables(LanguageTablesFolder(contentRoot));
}

}  // namespace content
