// Language tables read from JSON, looked up by term key without allocating: the HUD asks for its
// words on steady frames, so hits must cost a hash and nothing more.
#include "engine/services/Localization.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/core/JsonDocument.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/TextFile.h"

namespace engine {
namespace {

// Lets the tables be searched with a string_view, so a lookup builds no std::string.
struct TermHash {
    using is_transparent = void;
    // Stored strings and string_view lookups go through the same hash; if the two differed, a
    // lookup would miss keys that are present.
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

using TermMap = std::unordered_map<std::string, std::string, TermHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, TermHash, std::equal_to<>>;

// One parsed language file. Among loaded tables both name and code are unique, because SetLanguage
// searches by name and a saved choice may match either.
struct LanguageTable {
    std::string name;
    std::string code;
    std::string source;  // the file, for messages
    TermMap terms;
};

// Marks a failed search as well as an unset index, so it has to be tested before an index is cast
// to std::size_t.
constexpr int NoTable = -1;

// Everything that changes at run time sits in this one value, which lets ResetState replace it by
// assignment. The two indices point into tables, so whoever replaces the tables must set both
// again.
struct State {
    std::vector<LanguageTable> tables;  // English first, then by code
    std::vector<std::string> names;     // tables[i].name, for Languages()
    int current = NoTable;
    int fallback = NoTable;
    // Keys that have no text anywhere: Get hands out these strings, so they must outlive the
    // call, and a key already here has been warned about.
    KeySet missing;
    // Either function may be unset and is tested before a call. The loader may return a code or a
    // name; save is always given the code.
    std::function<std::string()> load;
    std::function<void(const std::string&)> save;
};

State& Shared() {
    static State state;
    return state;
}

// Gives a function that returns a reference something that outlives the call when no language is
// loaded.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

// A text counts only when it is not empty: a translator's blank means "not translated yet".
const std::string* FindText(const State& state, int table, std::string_view term) {
    if (table == NoTable) {
        return nullptr;
    }
    const TermMap& terms = state.tables[static_cast<std::size_t>(table)].terms;
    const auto found = terms.find(term);
    if (found == terms.end() || found->second.empty()) {
        return nullptr;
    }
    return &found->second;
}

// The ranges are compared directly, so the result does not depend on the locale. The empty case
// needs its own test because all_of is true for an empty range.
bool IsLanguageCode(std::string_view code) {
    return !code.empty() && std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

// Reads one language table; a fault names the file and the field.
Result<LanguageTable> ReadTable(const std::filesystem::path& file) {
    LanguageTable table;
    table.source = file.string();
    const auto text = ReadTextFile(file);
    if (!text) {
        return Fail(text.Error());
    }
    auto parsed = ParseJson(text.Value(), table.source);
    if (!parsed) {
        return Fail(parsed.Error());
    }
    const nlohmann::json document = std::move(parsed).Value();
    if (!document.is_object()) {
        return Fail(fmt::format("{}: must hold one JSON object", table.source));
    }
    for (const auto& [field, value] : document.items()) {
        if (field != "language" && field != "code" && field != "terms") {
            // A misspelt field would otherwise be silently ignored.
            return Fail(fmt::format("{}: {}: unknown field (expected language, code, terms)",
                                    table.source, field));
        }
    }
    // Checked before the values are read below, since get<std::string>() throws on another type
    // while faults in this function are returned as results.
    for (const char* field : {"language", "code"}) {
        const auto found = document.find(field);
        if (found == document.end()) {
            return Fail(fmt::format("{}: {}: missing", table.source, field));
        }
        if (!found->is_string() || found->get_ref<const std::string&>().empty()) {
            return Fail(fmt::format("{}: {}: must be a non-empty text", table.source, field));
        }
    }
    table.name = document["language"].get<std::string>();
    table.code = document["code"].get<std::string>();
    if (!IsLanguageCode(table.code)) {
        return Fail(fmt::format("{}: code: \"{}\" must be letters, digits, '-' or '_' (such as en)",
                                table.source, table.code));
    }
    const auto terms = document.find("terms");
    if (terms == document.end()) {
        return Fail(fmt::format("{}: terms: missing", table.source));
    }
    // An empty object passes: such a language is offered and takes its words from the fallback
    // table.
    if (!terms->is_object()) {
        return Fail(fmt::format("{}: terms: must be an object of term key to text", table.source));
    }
    table.terms.reserve(terms->size());
    for (const auto& [key, value] : terms->items()) {
        if (key.empty()) {
            return Fail(fmt::format("{}: terms: a term key is empty", table.source));
        }
        if (!value.is_string()) {
            return Fail(fmt::format("{}: terms.{}: must be a text", table.source, key));
        }
        // A blank text is stored as it is; FindText later treats it as absent.
        table.terms.emplace(key, value.get<std::string>());
    }
    return table;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const auto& line : lines) {
        joined += joined.empty() ? "" : "\n";
        joined += line;
    }
    return joined;
}

// Names in loaded tables are never empty, so searching for an empty name gives NoTable. LoadTables
// relies on this when there was no previous language.
int FindByName(const State& state, std::string_view name) {
    for (std::size_t i = 0; i < state.tables.size(); ++i) {
        if (state.tables[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return NoTable;
}

// A saved choice may be a code or, from an older save, a name.
int FindSaved(const State& state, std::string_view saved) {
    for (std::size_t i = 0; i < state.tables.size(); ++i) {
        if (state.tables[i].code == saved || state.tables[i].name == saved) {
            return static_cast<int>(i);
        }
    }
    return NoTable;
}

// Asks the loader for the stored choice and matches it against the tables. No loader or an empty
// answer quietly gives NoTable; only a choice that matches nothing is warned about.
int SavedLanguage(const State& state) {
    if (!state.load) {
        return NoTable;
    }
    const std::string saved = state.load();
    if (saved.empty()) {
        return NoTable;
    }
    const int table = FindSaved(state, saved);
    if (table == NoTable) {
        Log::Warning("localization: the saved language \"{}\" is not offered; using the default",
                     saved);
    }
    return table;
}

// One line per table that lacks English terms, so a half-done translation shows up in the log
// once at start-up rather than as English words nobody explains.
void ReportUntranslated(const State& state) {
    if (state.fallback == NoTable) {
        return;
    }
    const TermMap& english = state.tables[static_cast<std::size_t>(state.fallback)].terms;
    for (std::size_t i = 0; i < state.tables.size(); ++i) {
        if (static_cast<int>(i) == state.fallback) {
            continue;
        }
        std::size_t untranslated = 0;
        std::string_view example;
        for (const auto& [key, text] : english) {
            // English terms that are blank themselves are not counted, as there is no text a
            // translation could be missing.
            if (!text.empty() && FindText(state, static_cast<int>(i), key) == nullptr) {
                ++untranslated;
                // The smallest key is picked because the map has no defined order; the same tables
                // then give the same message on every run.
                if (example.empty() || key < example) {
                    example = key;
                }
            }
        }
        if (untranslated > 0) {
            Log::Warning(
                "localization: {} has no text for {} English term(s) (such as \"{}\"); "
                "they show in English",
                state.tables[i].source, untranslated, example);
        }
    }
}

}  // namespace

// Reads every table first and changes the shared state only once at least one is usable. Faults in
// single files are collected rather than ending the load, so a failure result can still mean that
// new tables are in use; its text lists one fault per line.
Result<void> Localization::LoadTables(const std::filesystem::path& folder) {
    std::error_code code;
    if (!std::filesystem::is_directory(folder, code)) {
        return Fail(fmt::format("{}: not a folder of language tables", folder.string()));
    }
    std::vector<std::filesystem::path> files;
    // Both the constructor and increment report through the error code instead of throwing. A
    // listing that breaks off midway ends the loop and is refused below, so a partial list of
    // files is not loaded.
    for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end;
         it.increment(code)) {
        std::error_code kindError;  // a dangling link is skipped, not a listing fault
        if (it->path().extension() == ".json" && it->is_regular_file(kindError)) {
            files.push_back(it->path());
        }
    }
    if (code) {
        return Fail(fmt::format("{}: cannot be listed ({})", folder.string(), code.message()));
    }
    // File-name order decides which of two clashing files is refused, the same on every run.
    std::sort(files.begin(), files.end());

    std::vector<std::string> faults;
    std::vector<LanguageTable> tables;
    for (const auto& file : files) {
        auto read = ReadTable(file);
        if (!read) {
            faults.push_back(read.Error());
            continue;
        }
        LanguageTable table = std::move(read).Value();
        const auto clash = std::find_if(tables.begin(), tables.end(), [&](const auto& other) {
            return other.code == table.code || other.name == table.name;
        });
        if (clash != tables.end()) {
            // When code and name both clash, the message names the code.
            const bool sameCode = clash->code == table.code;
            faults.push_back(fmt::format("{}: {}: \"{}\" is already used by {}", table.source,
                                         sameCode ? "code" : "language",
                                         sameCode ? table.code : table.name, clash->source));
            continue;
        }
        tables.push_back(std::move(table));
    }
    // The shared state is untouched up to here, so on this failure the earlier tables and the
    // references handed out from them stay valid.
    if (tables.empty()) {
        faults.push_back(fmt::format("{}: holds no usable language table", folder.string()));
        return Fail(JoinLines(faults));
    }
    // The fallback table goes first and the rest follow by code: if the fallback is en, then de,
    // en, fr become en, de, fr. The test of front() below depends on this order.
    std::sort(tables.begin(), tables.end(), [](const LanguageTable& a, const LanguageTable& b) {
        const bool aFirst = a.code == FallbackCode;
        const bool bFirst = b.code == FallbackCode;
        return aFirst != bFirst ? aFirst : a.code < b.code;
    });

    State& state = Shared();
    // Copied by name before the tables are replaced, since the old index may mean another language
    // in the new list.
    const std::string previous = state.current == NoTable
                                     ? std::string()
                                     : state.tables[static_cast<std::size_t>(state.current)].name;
    // The old texts are destroyed here, so references obtained earlier from Get or CurrentLanguage
    // must not be used after a load.
    state.tables = std::move(tables);
    state.names.clear();
    for (const auto& table : state.tables) {
        state.names.push_back(table.name);
    }
    // A key unknown to the old tables may have a text in the new ones; one that is still absent
    // gets warned about again.
    state.missing.clear();
    state.fallback = state.tables.front().code == FallbackCode ? 0 : NoTable;
    if (state.fallback == NoTable) {
        faults.push_back(fmt::format(
            "{}: has no English table (code \"{}\"): terms missing in a language show their keys",
            folder.string(), FallbackCode));
    }

    // The language in use wins over the saved one, so a reload keeps it even when nothing was
    // persisted. After it come the saved choice, the fallback table and finally the first table.
    state.current = FindByName(state, previous);
    if (state.current == NoTable) {
        state.current = SavedLanguage(state);
    }
    if (state.current == NoTable) {
        // With only de and fr loaded there is no fallback, and index 0 selects de.
        state.current = state.fallback != NoTable ? state.fallback : 0;
    }
    ReportUntranslated(state);
    Log::Info("localization: {} language(s) from {}; current {}", state.tables.size(),
              folder.string(), CurrentLanguage());

    // Raised even when the language stays the same, because its texts may have changed.
    languageChanged.Raise();
    if (!faults.empty()) {
        return Fail(JoinLines(faults));
    }
    return {};
}

const std::vector<std::string>& Localization::Languages() {
    return Shared().names;
}

const std::string& Localization::CurrentLanguage() {
    const State& state = Shared();
    if (state.current == NoTable) {
        return EmptyText();
    }
    return state.tables[static_cast<std::size_t>(state.current)].name;
}

bool Localization::SetLanguage(std::string_view name) {
    State& state = Shared();
    const int table = FindByName(state, name);
    if (table == NoTable) {
        Log::Warning("localization: no language named \"{}\"; staying with \"{}\"", name,
                     CurrentLanguage());
        return false;
    }
    // Choosing the current language again counts as success but neither saves nor raises the
    // event.
    if (table == state.current) {
        return true;
    }
    // Set before the save and the event, so a listener that calls Get or CurrentLanguage already
    // sees the new language.
    state.current = table;
    if (state.save) {
        state.save(state.tables[static_cast<std::size_t>(table)].code);
    }
    languageChanged.Raise();
    return true;
}

// Tries the current language, then the fallback, then returns the key itself, so a caller always
// has something to show. The reference lasts until the tables are loaded again or the state is
// reset.
const std::string& Localization::Get(std::string_view term) {
    State& state = Shared();
    if (const std::string* text = FindText(state, state.current, term)) {
        return *text;
    }
    if (const std::string* text = FindText(state, state.fallback, term)) {
        return *text;
    }
    // Found keys return before the warning, which keeps a term asked for on each frame to one log
    // line.
    const auto known = state.missing.find(term);
    if (known != state.missing.end()) {
        return *known;
    }
    Log::Warning("localization: no text for the term \"{}\"; showing the key", term);
    // An unordered_set does not move its elements when it grows, so keys handed out earlier stay
    // valid as more are added.
    return *state.missing.emplace(term).first;
}

// Uses the same two lookups as Get but neither warns nor records the key as missing, so it suits
// probing for optional terms.
bool Localization::Has(std::string_view term) {
    const State& state = Shared();
    return FindText(state, state.current, term) != nullptr ||
           FindText(state, state.fallback, term) != nullptr;
}

void Localization::SetPersistence(std::function<std::string()> load,
                                  std::function<void(const std::string&)> save) {
    State& state = Shared();
    state.load = std::move(load);
    state.save = std::move(save);
    // Without tables there is nothing to match the saved choice against; LoadTables asks the
    // loader itself later.
    if (state.tables.empty()) {
        return;
    }
    const int saved = SavedLanguage(state);
    // A saved choice replaces the current language without calling save, as it came from there.
    // With no usable choice the current language stays.
    if (saved != NoTable && saved != state.current) {
        state.current = saved;
        languageChanged.Raise();
    }
}

void Localization::ResetState() {
    Shared() = State{};
    // Listeners are dropped without being told of the reset, so they have to subscribe again
    // afterwards.
    languageChanged.Clear();
}

LANESPLIT_REGISTER_RESET(Localization, &Localization::ResetState);

}  // namespace engine
