// Resolves the language tables' folder like every catalogue file and hands it to the lookup.
#include "content/catalogue/LanguageTables.h"

#include "content/catalogue/JsonFields.h"
#include "engine/services/Localization.h"

namespace content {

std::filesystem::path LanguageTablesFolder(
    const std::optional<std::filesystem::path>& contentRoot) {
    return CatalogueFile(contentRoot, LanguageTablesRelativePath);
}

bool LoadLanguageTables(std::string& error,
                        const std::optional<std::filesystem::path>& contentRoot) {
    return engine::Localization::LoadTables(LanguageTablesFolder(contentRoot), error);
}

}  // namespace content
