// The shipped language tables load, translate every English term with its placeholders, and hold
// every term the game composes from its enumerations and catalogues, so no player ever reads a
// bare term key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "content/catalogue/CountryCatalogue.h"
#include "content/catalogue/LanguageTables.h"
#include "engine/services/Localization.h"
#include "game/run/Enums.h"
#include "tests/support/TempDir.h"

namespace content {
namespace {

using engine::Localization;

// One table read straight from its JSON, not through the game's loader, so the tests can compare
// the files with each other. The file member is the bare name, such as "en.json", with no folder.
struct ShippedTable {
    std::string file;
    std::string language;
    std::map<std::string, std::string> terms;
};

// Reads the .json files lying directly in the shipped folder; subfolders are not entered.
// Directory order is unspecified, so callers must look a table up by name and not by position. A
// file that is not valid JSON, or lacks "language" or "terms", throws and so fails the calling
// test.
std::vector<ShippedTable> ReadShippedTables() {
    std::vector<ShippedTable> tables;
    for (const auto& entry : std::filesystem::directory_iterator(LanguageTablesFolder())) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        std::ifstream stream(entry.path());
        const nlohmann::json document = nlohmann::json::parse(stream);
        ShippedTable table;
        table.file = entry.path().filename().string();
        table.language = document.at("language").get<std::string>();
        // The conversion throws if any term's value is not a string, so a nested or numeric term
        // cannot slip through.
        table.terms = document.at("terms").get<std::map<std::string, std::string>>();
        tables.push_back(std::move(table));
    }
    return tables;
}

std::string Lower(std::string_view name) {
    std::string text(name);
    for (char& c : text) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which a plain char holding a non-ASCII byte can have.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Adds one term for each entry of an enumeration's table: the prefix as given, then the entry's
// name in lower case. With the prefix "race_opt_", an entry named Foo would give "race_opt_foo".
// An entry added to the enumeration is therefore demanded of the tables without touching this
// test.
template <typename E>
void AddComposed(std::set<std::string>& terms, const std::string& prefix) {
    for (const auto& entry : game::EnumTable<E>::Entries) {
        terms.insert(prefix + Lower(entry.name));
    }
}

// The current language has to be checked before SetLanguage changes it. The lookup after the
// switch shows that Get reads the newly chosen table.
TEST(ShippedLanguageTables, LoadWithEnglishFirstAndGerman) {
    const auto tables = LoadLanguageTables();
    ASSERT_TRUE(tables) << tables.Error();
    // Stops here on a short list, because front() on an empty one is undefined.
    ASSERT_GE(Localization::Languages().size(), 2u);
    EXPECT_EQ(Localization::Languages().front(), "English");
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_TRUE(Localization::SetLanguage("Deutsch"));
    EXPECT_EQ(Localization::Get("go"), "LOS!");
}

// Two passes make the key sets equal: the first finds terms English does not have, the second
// finds English terms the table lacks. The English table goes through the same loop, where its own
// empty texts are caught.
TEST(ShippedLanguageTables, EveryLanguageTranslatesExactlyTheEnglishTerms) {
    const auto tables = ReadShippedTables();
    // The iterator points into the tables vector, which must stay unchanged while it is used.
    // English is picked by file name, not by its "language" field.
    const auto english = std::find_if(tables.begin(), tables.end(),
                                      [](const ShippedTable& t) { return t.file == "en.json"; });
    ASSERT_NE(english, tables.end());
    // Placeholders the game fills in: race bonus seconds, the unlock level, the player's name.
    const char* placeholders[] = {"%1", "{0}", "[name]"};
    for (const auto& table : tables) {
        SCOPED_TRACE(table.file);
        for (const auto& [key, text] : table.terms) {
            EXPECT_FALSE(text.empty()) << key;
            EXPECT_EQ(english->terms.count(key), 1u) << key << " is not an English term";
        }
        for (const auto& [key, englishText] : english->terms) {
            const auto translated = table.terms.find(key);
            if (translated == table.terms.end()) {
                // Records the gap and moves on, so one run lists all missing terms. The continue
                // also keeps the end iterator from being dereferenced below.
                ADD_FAILURE() << key << " is missing";
                continue;
            }
            for (const char* placeholder : placeholders) {
                // Only presence is compared, so a translation may move a placeholder to suit its
                // word order. Texts whose English has no placeholder need none.
                if (englishText.find(placeholder) != std::string::npos) {
                    EXPECT_NE(translated->second.find(placeholder), std::string::npos)
                        << key << " lost " << placeholder << ": " << translated->second;
                }
            }
        }
    }
}

// Highlights are written <word> (the tutorial turns them into colour tags); an unclosed or
// nested bracket would swallow the rest of the line.
TEST(ShippedLanguageTables, HighlightBracketsAreClosedAndNotNested) {
    for (const auto& table : ReadShippedTables()) {
        for (const auto& [key, text] : table.terms) {
            int depth = 0;
            bool ok = true;
            for (char c : text) {
                depth += c == '<' ? 1 : c == '>' ? -1 : 0;
                // The running check is needed besides the final depth: "><" ends at 0 but dips to
                // -1, and "<<a>>" ends at 0 but reaches 2. "<a>" goes 1, 1, 0 and passes.
                ok = ok && depth >= 0 && depth <= 1;
            }
            EXPECT_TRUE(ok && depth == 0) << table.file << " " << key << ": " << text;
        }
    }
}

// Collects the terms in a set first and then asks Localization for each, so the tables must
// already be loaded. Terms composed at run time are rebuilt here from the same enumerations and
// country catalogue.
TEST(ShippedLanguageTables, HoldEveryTermTheGameLooksUp) {
    const auto tables = LoadLanguageTables();
    ASSERT_TRUE(tables) << tables.Error();

    std::set<std::string> terms = {
        // HUD, results, second chance, pause and the race screens.
        "seconds", "go", "gameover", "race_prize", "skipraceconfirm", "secondchance", "eliminated",
        "Level", "distance", "time", "hud_score", "hud_speed", "hud_distance", "hud_highspeed",
        "hud_nearpass", "results_score", "results_distance", "results_nearpasses",
        "results_highspeed", "results_frontlift", "results_racebonus", "results_total",
        "results_level", "results_watchdouble", "results_nothanks", "results_newhighscore",
        "results_upgradehint", "button_next", "button_restart", "button_home", "button_garage",
        "button_resume", "button_settings", "pause_title", "secondchance_title",
        "secondchance_ticket", "secondchance_watch", "secondchance_skip", "ad_notready",
        "exit_confirm", "popup_store", "controls_gas", "controls_brake", "controls_nitro",
        "controls_lift",
        // Popups.
        "ok", "yes", "no", "cancel", "warning", "error", "pleaseconfirm", "areyousuretorestart",
        "connectionlost", "youaredisconnected", "multiplayer_servererror", "reachtounlockmode",
        "notenoughcoinsforitem", "notenoughcoinsforupgrade", "noticketsleft", "thankyou",
        "coinsadded",
        // Menus.
        "multiplayer", "findopponent", "done", "watch", "watchavideo", "likeus", "followpage",
        "freecar",
        // The settings panel and the profile editor.
        "settings_title", "settings_sound", "settings_music", "settings_sensitivity",
        "settings_controls", "settings_acceleration", "settings_quality", "settings_language",
        "settings_speedunit", "settings_kmh", "settings_mph", "settings_close", "profile_title",
        "profile_name", "profile_namehint", "profile_country"};
    // With an empty prefix the lower-case name of the map type is itself the term.
    AddComposed<game::MapType>(terms, "");
    // Each race mode needs two terms, one under each of these prefixes.
    AddComposed<game::RaceMode>(terms, "race_opt_");
    AddComposed<game::RaceMode>(terms, "race_comment_");
    AddComposed<game::RaceBonusType>(terms, "race_bonus_");
    // Both ends count and the numbers are not padded: "training_1" up to "training_30".
    for (int line = 1; line <= 30; ++line) {
        terms.insert("training_" + std::to_string(line));
    }
    // The settings drop-downs: their term prefix, "_" and the option text.
    for (const char* option : {"gyro", "buttons", "wheel", "joystick"}) {
        terms.insert(std::string("controlmode_") + option);
    }
    for (const char* option : {"manuel", "auto"}) {
        terms.insert(std::string("accelerationmode_") + option);
    }
    for (const char* option : {"low", "medium", "high", "ultra"}) {
        terms.insert(std::string("quality_") + option);
    }
    // The country drop-down shows the term named by each country's code.
    auto countries = CountryCatalogue::Load();
    ASSERT_TRUE(countries.Ok()) << countries.Error();
    for (const auto& country : countries.Value()) {
        // Country codes go in unchanged, in capitals, unlike the enumeration names, which are
        // lowered.
        terms.insert(country.code);
    }

    for (const auto& term : terms) {
        EXPECT_TRUE(Localization::Has(term)) << term;
    }
    // The translation test starts from what the English text holds, so it would not notice English
    // itself losing the placeholder. This check pins it for the one term.
    EXPECT_NE(Localization::Get("race_bonus_whenfinishintime").find("%1"), std::string::npos);
}

// The table's "GO TEST" text shows that the terms came from the folder passed in and not from the
// shipped tables.
TEST(LanguageTablesFolder, FollowsTheContentRootAndNamesAMissingFolder) {
    testsupport::TempDir root;
    std::filesystem::create_directories(root / "lang");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // tables are loaded.
    std::ofstream(root / "lang" / "en.json")
        << R"({"language": "English", "code": "en", "terms": {"go": "GO TEST"}})";
    const auto tables = LoadLanguageTables(root.Path());
    ASSERT_TRUE(tables) << tables.Error();
    EXPECT_EQ(Localization::Get("go"), "GO TEST");

    // A second root without a "lang" folder: loading must fail, and the error must hold the full
    // path of the folder it looked for.
    testsupport::TempDir empty;
    const auto none = LoadLanguageTables(empty.Path());
    EXPECT_FALSE(none);
    EXPECT_NE(none.Error().find((empty / "lang").string()), std::string::npos) << none.Error();
}

}  // namespace
}  // namespace content
