// Loads the game's language tables (content/lang/*.json) into the localization lookup, from the
// same content folder the catalogues are read from.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace content {

// The folder of the language tables under the content folder.
inline constexpr std::string_view LanguageTablesRelativePath = "lang";

// The language tables' folder under contentRoot (the built-in content folder when none is given).
std::filesystem::path LanguageTablesFolder(
    const std::optional<std::filesystem::path>& contentRoot = std::nullopt);

// Puts every table of that folder in force (engine::Localization::LoadTables), in the language
// the save holds (game::DataController::Language), and keeps every later choice there. Fails, with
// one line per fault, when a table was refused or English is missing; the tables that did load are
// in force even then. Nothing is in force only when engine::Localization::Languages() is empty
// afterwards.
engine::Result<void> LoadLanguageTables(
    const std::optional<std::filesystem::path>& contentRoot = std::nullopt);

}  // namespace content
