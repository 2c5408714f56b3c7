// The game's texts by term key, in the player's language: one table per language (a JSON file
// each), the current language, English as the fallback, and an event when the language changes.
// Main thread only, like all game state.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Result.h"

namespace engine {

class Localization {
public:
    // The language every missing term falls back to, and the default one.
    static constexpr std::string_view FallbackCode = "en";

    // Replaces every table with the *.json files of `folder` (one language each:
    // {"language": "English", "code": "en", "terms": {"key": "text", ...}}). A file that is not
    // such a table is refused and named in the failure with the field at fault; the others load.
    // Fails when any file was refused, the folder holds no usable table or no English one (the
    // tables that could be read are in force even then).
    // Keeps the current language when it is still offered, else picks the default; raises
    // `languageChanged` once when any table is in force, since every text may have changed.
    static Result<void> LoadTables(const std::filesystem::path& folder);

    // Language names ("English", "Deutsch"): English first, then by language code.
    static const std::vector<std::string>& Languages();
    // The name of the language in force; empty before any table is loaded.
    static const std::string& CurrentLanguage();
    // Switches to the language of that name and saves the choice. An unknown name is refused
    // (false, logged, nothing changes); the current name is accepted without an event.
    static bool SetLanguage(std::string_view name);

    // The text of `term` in the current language, else in English, else the key itself (with
    // one warning per key). No allocation once a term has been looked up; the reference stays
    // valid until the next LoadTables or process reset.
    static const std::string& Get(std::string_view term);
    // Whether `term` has a text in the current language or in English.
    static bool Has(std::string_view term);

    // How the chosen language survives a restart: `load` returns the saved language code (or
    // name; empty when none), `save` is called with the code on every change. Without it the
    // choice lasts for the process. A saved language is applied at once if tables are loaded.
    static void SetPersistence(std::function<std::string()> load,
                               std::function<void(const std::string&)> save);

    static inline Event<> languageChanged;

    static void ResetState();
};

}  // namespace engine
