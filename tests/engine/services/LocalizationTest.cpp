// The localization lookup over real table files in a scratch folder: fallback to English, one
// warning per missing key, refused files, the language switch and its saved choice.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/services/Localization.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Localization;
using engine::LogCapture;
using engine::LogLevel;

// Writes small JSON tables to a scratch folder, loads them with LoadTables, and then checks what
// Get, Has and SetLanguage answer. The tables, the language in force and the persistence hooks
// belong to Localization as static state, not to a test's own object, so loops that need a fresh
// start call Process::Reset first. Languages are chosen by display name but saved by code. The
// languageChanged event tells listeners when their texts have to be read again.
constexpr const char* English = R"({"language": "English", "code": "en", "terms": {
    "go": "GO!", "seconds": "sec", "only_en": "English only", "blank_de": "Blank in German"}})";
// Differs from the English table on purpose: "only_en" is absent, "blank_de" is present but empty,
// and "only_de" exists here alone. Each gap drives one fallback case.
constexpr const char* German = R"({"language": "Deutsch", "code": "de", "terms": {
    "go": "LOS!", "seconds": "Sek.", "blank_de": "", "only_de": "Nur deutsch"}})";

// GoogleTest builds a new fixture object for each test, so each starts with its own folder. The
// loaded tables are not part of the fixture.
class LocalizationFixture : public ::testing::Test {
protected:
    // Writing a name again replaces the old file, which the reload test relies on. The stream
    // closes at the end of the statement, so a load right after it sees the whole text.
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(dir / file, std::ios::binary) << text;
    }

    // Writes the English and German tables and loads the folder; both must load cleanly.
    void LoadBoth() {
        Write("en.json", English);
        Write("de.json", German);
        const auto loaded = Localization::LoadTables(dir.Path());
        // A fatal check needs a function returning void, and it leaves only this helper, not the
        // test that called it.
        ASSERT_TRUE(loaded) << loaded.Error();
    }

    testsupport::TempDir dir;
};

TEST_F(LocalizationFixture, LooksUpTheCurrentLanguageThenEnglishThenTheKey) {
    LoadBoth();
    struct Case {
        const char* language;
        const char* term;
        const char* text;
        bool has;
    };
    // Fallback runs one way: German borrows "only_en" from English, but English does not borrow
    // "only_de" from German. A key found nowhere comes back as its own text. Has counts a text
    // found through the fallback as present and reports false only where Get returned the bare
    // key.
    const Case cases[] = {
        {"English", "go", "GO!", true},
        {"Deutsch", "go", "LOS!", true},
        {"Deutsch", "only_en", "English only", true},
        // A blank text is an untranslated one.
        {"Deutsch", "blank_de", "Blank in German", true},
        {"Deutsch", "only_de", "Nur deutsch", true},
        {"English", "only_de", "only_de", false},
        {"Deutsch", "nowhere", "nowhere", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.term);
        ASSERT_TRUE(Localization::SetLanguage(c.language));
        EXPECT_EQ(Localization::Get(c.term), c.text);
        EXPECT_EQ(Localization::Has(c.term), c.has);
    }
}

TEST_F(LocalizationFixture, MissingKeyWarnsOnceAndItsTextStaysValid) {
    LoadBoth();
    LogCapture log;
    const std::string& first = Localization::Get("hud_nothing");
    for (int frame = 0; frame < 100; ++frame) {
        // Comparing addresses, not texts, shows that the same stored string is returned each time,
        // so a caller may hold the reference between frames.
        EXPECT_EQ(&Localization::Get("hud_nothing"), &first);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "hud_nothing"), 1u);

    // Many more missing keys must not move the first one the HUD is holding.
    for (int i = 0; i < 500; ++i) {
        Localization::Get("missing_" + std::to_string(i));
    }
    EXPECT_EQ(first, "hud_nothing");
    // One warning for "hud_nothing", however often it was asked for, plus one for each of the 500
    // new keys.
    EXPECT_EQ(log.Count(LogLevel::Warning), 501u);
}

TEST_F(LocalizationFixture, OffersEnglishFirstThenByCodeAndStartsInEnglish) {
    // The files are written in an order unlike the expected one. Sorting by code alone would give
    // de, en, fr; English is then put in front of the others.
    Write("fr.json", R"({"language": "Français", "code": "fr", "terms": {"go": "PARTEZ !"}})");
    Write("de.json", German);
    Write("en.json", English);
    // A file that is not a table is passed over, not refused: the load below still succeeds.
    Write("notes.txt", "not a table");
    const auto loaded = Localization::LoadTables(dir.Path());
    ASSERT_TRUE(loaded) << loaded.Error();
    EXPECT_EQ(Localization::Languages(),
              (std::vector<std::string>{"English", "Deutsch", "Français"}));
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
}

TEST_F(LocalizationFixture, RefusesABadFileNamingItAndTheFieldAndLoadsTheOthers) {
    struct Case {
        const char* text;
        const char* fault;
    };
    // Each row breaks one rule of the table format, and its second text is the part of the error
    // that names the field or the fault.
    const Case cases[] = {
        {R"({"language": "Bad", "code": "xx", "terms": {)", "is not valid JSON"},
        {R"(["language", "code"])", "must hold one JSON object"},
        {R"({"code": "xx", "terms": {}})", "language: missing"},
        {R"({"language": "Bad", "terms": {}})", "code: missing"},
        {R"({"language": "", "code": "xx", "terms": {}})", "language: must be a non-empty text"},
        {R"({"language": "Bad", "code": 7, "terms": {}})", "code: must be a non-empty text"},
        {R"({"language": "Bad", "code": "x/y", "terms": {}})", "code: \"x/y\" must be"},
        {R"({"language": "Bad", "code": "xx"})", "terms: missing"},
        {R"({"language": "Bad", "code": "xx", "terms": ["go"]})", "terms: must be an object"},
        {R"({"language": "Bad", "code": "xx", "terms": {"go": 3}})", "terms.go: must be a text"},
        {R"({"language": "Bad", "code": "xx", "terms": {"go": null}})", "terms.go: must be a text"},
        {R"({"language": "Bad", "code": "xx", "terms": {"": "x"}})", "a term key is empty"},
        {R"({"language": "Bad", "code": "xx", "term": {}})", "term: unknown field"},
        // Sorted after en.json, so it is the one refused.
        {R"({"language": "Bad", "code": "en", "terms": {}})", "code: \"en\" is already used by"},
        {R"({"language": "English", "code": "xx", "terms": {}})",
         "language: \"English\" is already"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Drops the tables and the language of the previous case, so what is offered below comes
        // from this case's load.
        engine::Process::Reset();
        testsupport::TempDir caseDir;
        std::ofstream(caseDir / "en.json") << English;
        std::ofstream(caseDir / "zz.json") << c.text;
        const auto loaded = Localization::LoadTables(caseDir.Path());
        // A failed result does not mean that nothing was loaded: the English table beside the bad
        // file is in use, as the last two checks show.
        EXPECT_FALSE(loaded);
        const std::string& error = loaded.Error();
        EXPECT_NE(error.find("zz.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        EXPECT_EQ(Localization::Languages(), std::vector<std::string>{"English"});
        EXPECT_EQ(Localization::Get("go"), "GO!");
    }
}

TEST_F(LocalizationFixture, WithoutEnglishSaysSoAndStillServesTheOthers) {
    Write("de.json", German);
    const auto loaded = Localization::LoadTables(dir.Path());
    EXPECT_FALSE(loaded);
    const std::string& error = loaded.Error();
    EXPECT_NE(error.find("no English table"), std::string::npos) << error;
    // With no English to start in, the first language is the one that was loaded, even though the
    // load reports an error.
    EXPECT_EQ(Localization::CurrentLanguage(), "Deutsch");
    EXPECT_EQ(Localization::Get("go"), "LOS!");
    // The German text is blank and there is no English one to borrow, so the key itself is
    // returned.
    EXPECT_EQ(Localization::Get("blank_de"), "blank_de");
}

TEST_F(LocalizationFixture, AFolderWithoutTablesChangesNothing) {
    LoadBoth();
    ASSERT_TRUE(Localization::SetLanguage("Deutsch"));
    testsupport::TempDir empty;
    // One folder exists but is empty, the other does not exist. Both loads fail with the folder
    // named, and the earlier tables and the chosen language stay in force.
    for (const auto& folder : {empty.Path(), dir / "absent"}) {
        SCOPED_TRACE(folder.string());
        const auto loaded = Localization::LoadTables(folder);
        EXPECT_FALSE(loaded);
        const std::string& error = loaded.Error();
        EXPECT_NE(error.find(folder.string()), std::string::npos) << error;
        EXPECT_EQ(Localization::CurrentLanguage(), "Deutsch");
        EXPECT_EQ(Localization::Get("go"), "LOS!");
    }
}

TEST_F(LocalizationFixture, LanguageChangeRaisesOnceAndRefusesUnknownNames) {
    LoadBoth();
    std::vector<std::string> saved;
    // The first hook returns the saved choice, and empty text means there is none. The second
    // receives the code whenever a new choice is to be saved.
    Localization::SetPersistence([] { return std::string(); },
                                 [&](const std::string& code) { saved.push_back(code); });
    int changes = 0;
    engine::ScopedSubscription<> subscription(Localization::languageChanged, [&] { ++changes; });

    EXPECT_TRUE(Localization::SetLanguage("Deutsch"));
    // Choosing the language already in force succeeds but raises no event and saves nothing, so
    // "de" appears once in the saved list.
    EXPECT_TRUE(Localization::SetLanguage("Deutsch"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Localization::CurrentLanguage(), "Deutsch");

    LogCapture log;
    // The display name has to match exactly: the code, a different letter case and an empty name
    // are all refused, each with its own warning.
    for (const char* unknown : {"Klingon", "de", "deutsch", ""}) {
        SCOPED_TRACE(unknown);
        EXPECT_FALSE(Localization::SetLanguage(unknown));
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 4u);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Localization::CurrentLanguage(), "Deutsch");
    EXPECT_EQ(Localization::Get("go"), "LOS!");

    EXPECT_TRUE(Localization::SetLanguage("English"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(saved, (std::vector<std::string>{"de", "en"}));
}

TEST_F(LocalizationFixture, StartsInTheSavedLanguageWhenItIsOffered) {
    Write("en.json", English);
    Write("de.json", German);
    struct Case {
        const char* saved;
        const char* language;
        std::size_t warnings;
    };
    // The saved text may be a code or a display name. Empty text quietly gives English, while an
    // unknown one gives English with a warning.
    const Case cases[] = {
        {"de", "Deutsch", 0}, {"Deutsch", "Deutsch", 0}, {"", "English", 0}, {"xx", "English", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        // Loading keeps a language that is already chosen, so without the reset Deutsch from the
        // first case would carry over into the later ones.
        engine::Process::Reset();
        std::string saved = c.saved;
        // The hooks are set before LoadTables, so the saved choice is there when the load picks
        // its starting language.
        Localization::SetPersistence([&] { return saved; },
                                     [&](const std::string& s) { saved = s; });
        LogCapture log;
        const auto loaded = Localization::LoadTables(dir.Path());
        ASSERT_TRUE(loaded) << loaded.Error();
        EXPECT_EQ(Localization::CurrentLanguage(), c.language);
        EXPECT_EQ(log.Count(LogLevel::Warning, "saved language"), c.warnings);
        // Picking the default writes nothing: only the player's choice is saved.
        EXPECT_EQ(saved, c.saved);
    }
}

TEST_F(LocalizationFixture, PersistenceSetAfterLoadingAppliesTheSavedChoice) {
    LoadBoth();
    int changes = 0;
    engine::ScopedSubscription<> subscription(Localization::languageChanged, [&] { ++changes; });
    // Here the hooks come after the tables, and the saved code is applied at once and raises the
    // event. The empty second argument gives no way to save, which the switch must do without.
    Localization::SetPersistence([] { return std::string("de"); }, {});
    EXPECT_EQ(Localization::CurrentLanguage(), "Deutsch");
    EXPECT_EQ(changes, 1);
}

TEST_F(LocalizationFixture, ReloadKeepsTheChosenLanguageAndTellsTheTexts) {
    LoadBoth();
    ASSERT_TRUE(Localization::SetLanguage("Deutsch"));
    int changes = 0;
    engine::ScopedSubscription<> subscription(Localization::languageChanged, [&] { ++changes; });
    // Same language name and code, but a new text for "go". The language in force does not change,
    // yet the event is still raised once so that texts already on screen are read again.
    Write("de.json", R"({"language": "Deutsch", "code": "de", "terms": {"go": "AB GEHT'S!"}})");
    const auto loaded = Localization::LoadTables(dir.Path());
    ASSERT_TRUE(loaded) << loaded.Error();
    EXPECT_EQ(Localization::CurrentLanguage(), "Deutsch");
    EXPECT_EQ(Localization::Get("go"), "AB GEHT'S!");
    EXPECT_EQ(changes, 1);
}

}  // namespace
