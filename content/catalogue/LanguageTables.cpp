// Resolves the language tables' folder like every catalogue file and hands it to the lookup.
#include "content/catalogue/LanguageTables.h"

#include "content/catalogue/JsonFields.h"
#include "engine/services/Localization.h"

namespace content {

std::filesystem::path LanguageTablesFolder(
    const std::optional<std::filesystem::path>& contentRoot) {
    return CatalogueFile(contentRoot, LanguageTablesRelativePath);
}

engine::Result<void> LoadLanguageTables(const std::optional<std::filesystem::path>& contentRoot) {
    return engine::Localization::LoadTables(LanguageTablesFolder(contentRoot));
}

}  // namespace content
