// Deployment settings on toml++: loading with one-line errors, --set
// overrides, typed reads, and the process's current settings.
#include "engine/services/Settings.h"

#include <toml++/toml.h>

#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/TextFile.h"

namespace engine {

// Holds the settings as one TOML table and answers typed reads from it by dotted path. Loading
// replaces the whole table, while Override edits one value in place, so overrides have to be
// applied after the load. A getter returns the stored value when its type fits and the caller's
// default otherwise, with WarnOnce holding the log to one line per key. Loading, overriding and
// clearing also forget which keys were warned about, so a value that is still bad is reported
// again.
struct Settings::Data {
    toml::table root;
};

namespace {

// Strips spaces and tabs only; blank text gives an empty view. The result points into `text` and
// owns nothing.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Bare TOML key words only: letters, digits, '_' and '-'.
bool IsBareKeyPart(std::string_view part) {
    // Refuses the empty parts SplitKey yields for keys such as "net..host" or ".host".
    if (part.empty()) {
        return false;
    }
    for (char c : part) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Keeps empty parts: "net..host" gives "net", "" and "host". Even an empty key gives one part, so
// the result is never empty and Override can rely on parts.back().
std::vector<std::string> SplitKey(std::string_view key) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto dot = key.find('.', start);
        parts.emplace_back(key.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) {
            return parts;
        }
        start = dot + 1;
    }
}

// Turns the parser's exception into an error result, so callers only test the Result.
Result<toml::table> Parse(std::string_view text, std::string_view sourceName) {
    try {
        return toml::parse(text, sourceName);
    } catch (const toml::parse_error& e) {
        const auto& begin = e.source().begin;
        return Fail(
            fmt::format("{}:{}:{}: {}", sourceName, begin.line, begin.column, e.description()));
    }
}

// The value part of an override as a TOML node, or the text itself as a string.
toml::table ParseOverrideValue(std::string_view text) {
    // Wrapping the text as "v = ..." lets the TOML parser choose the type: 8080 becomes an
    // integer, while a bare localhost does not parse and ends up as a string below.
    auto parsed = Parse("v = " + std::string(text), "--set");
    if (parsed) {
        toml::table& table = parsed.Value();
        // The size check catches text with a line break that defines further keys beside v; such
        // text is kept whole as a string, as dates and times are.
        const bool isValue = table.size() == 1 && table.contains("v") && !table["v"].is_date() &&
                             !table["v"].is_time() && !table["v"].is_date_time();
        if (isValue) {
            return std::move(table);
        }
    }
    toml::table asText;
    asText.insert_or_assign("v", std::string(text));
    return asText;
}

std::string_view TypeName(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::table:
            return "a table";
        case toml::node_type::array:
            return "an array";
        case toml::node_type::string:
            return "a string";
        case toml::node_type::integer:
            return "an integer";
        case toml::node_type::floating_point:
            return "a float";
        case toml::node_type::boolean:
            return "a boolean";
        default:
            return "a date or time";
    }
}

void ResetCurrent() {
    Settings::Current().Clear();
}

}  // namespace

LANESPLIT_REGISTER_RESET(Settings, &ResetCurrent);

Settings::Settings() : _data(std::make_unique<Data>()) {}
// The special members are defaulted here because unique_ptr needs the complete Data to delete it,
// and the header only declares that type. This keeps toml++ out of the header.
Settings::~Settings() = default;
// Leaves the source without a Data, so a moved-from object may only be destroyed or assigned to.
Settings::Settings(Settings&&) noexcept = default;
Settings& Settings::operator=(Settings&&) noexcept = default;

Settings& Settings::Current() {
    static Settings current;
    return current;
}

Result<void> Settings::LoadFile(const std::filesystem::path& path) {
    const auto text = ReadTextFile(path);
    if (!text) {
        return Fail(text.Error());
    }
    return LoadString(text.Value(), path.string());
}

Result<void> Settings::LoadString(std::string_view text, std::string_view sourceName) {
    auto parsed = Parse(text, sourceName);
    if (!parsed) {
        return Fail(parsed.Error());
    }
    // Reached only after a successful parse, so a failed load leaves both the old table and the
    // warned keys alone.
    _data->root = std::move(parsed).Value();
    _warnedKeys.clear();
    return {};
}

Result<void> Settings::Override(std::string_view assignment) {
    // The first '=' splits, so the value may contain more of them: "links.home=a=b" sets
    // links.home to "a=b".
    const auto eq = assignment.find('=');
    if (eq == std::string_view::npos) {
        return Fail(fmt::format("expected key=value, got '{}'", assignment));
    }
    const std::string_view key = Trim(assignment.substr(0, eq));
    if (key.empty()) {
        return Fail(fmt::format("empty key in '{}'", assignment));
    }
    const std::vector<std::string> parts = SplitKey(key);
    for (const auto& part : parts) {
        if (!IsBareKeyPart(part)) {
            return Fail(
                fmt::format("bad key '{}' in '{}': use dotted words of letters, digits, _ or -",
                            key, assignment));
        }
    }

    // Check the whole path before creating anything, so a failure changes nothing.
    const toml::table* walk = &_data->root;
    std::string prefix;
    // Leaves out the last part, whose old value may be of any type since it gets replaced. A
    // missing table ends the walk, as nothing below it can conflict. With net = 5, "net.host=x"
    // fails here because net is an integer.
    for (std::size_t i = 0; i + 1 < parts.size() && walk != nullptr; ++i) {
        prefix += (i == 0 ? "" : ".") + parts[i];
        const toml::node* next = walk->get(parts[i]);
        if (next != nullptr && !next->is_table()) {
            return Fail(fmt::format("cannot set '{}': '{}' is {}, not a table", key, prefix,
                                    TypeName(*next)));
        }
        walk = next != nullptr ? next->as_table() : nullptr;
    }

    toml::table* table = &_data->root;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        // emplace keeps a table that is already there and adds an empty one otherwise. The check
        // above ruled out other node types, so as_table() cannot return null.
        auto [it, inserted] = table->emplace<toml::table>(parts[i]);
        table = it->second.as_table();
    }
    toml::table value = ParseOverrideValue(Trim(assignment.substr(eq + 1)));
    // visit passes the node as its concrete type, so an integer is stored as an integer. An
    // existing value under the key is replaced, even a whole table.
    value.get("v")->visit(
        [&](auto&& node) { table->insert_or_assign(parts.back(), std::move(node)); });
    _warnedKeys.clear();
    return {};
}

// True only for the first call per key since the last change. It records the key even when called
// from a const getter, and takes no lock.
bool Settings::WarnOnce(std::string_view key) const {
    if (_warnedKeys.find(key) != _warnedKeys.end()) {
        return false;
    }
    _warnedKeys.emplace(key);
    return true;
}

namespace {

// Templated so that the default is logged in its own type; GetString passes it already quoted.
template <typename T>
void WarnWrongType(std::string_view key, const toml::node& node, std::string_view expected,
                   const T& defaultValue) {
    Log::Warning("settings: {} is {}, expected {}; using the default {}", key, TypeName(node),
                 expected, defaultValue);
}

}  // namespace

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) const {
    const toml::node* node = _data->root.at_path(key).node();
    if (node == nullptr) {
        return std::string(defaultValue);
    }
    if (const auto* text = node->as_string()) {
        return text->get();
    }
    if (WarnOnce(key)) {
        WarnWrongType(key, *node, "a string", fmt::format("\"{}\"", defaultValue));
    }
    return std::string(defaultValue);
}

std::int64_t Settings::GetInt(std::string_view key, std::int64_t defaultValue) const {
    const toml::node* node = _data->root.at_path(key).node();
    if (node == nullptr) {
        return defaultValue;
    }
    // No conversion from float: 2.0 counts as a wrong type and gives the default.
    if (const auto* number = node->as_integer()) {
        return number->get();
    }
    if (WarnOnce(key)) {
        WarnWrongType(key, *node, "an integer", defaultValue);
    }
    return defaultValue;
}

double Settings::GetDouble(std::string_view key, double defaultValue) const {
    const toml::node* node = _data->root.at_path(key).node();
    if (node == nullptr) {
        return defaultValue;
    }
    if (const auto* number = node->as_floating_point()) {
        return number->get();
    }
    // Lets a setting written as 1 serve where 1.0 is meant; integers beyond 2^53 may be rounded.
    if (const auto* number = node->as_integer()) {
        return static_cast<double>(number->get());
    }
    if (WarnOnce(key)) {
        WarnWrongType(key, *node, "a number", defaultValue);
    }
    return defaultValue;
}

bool Settings::GetBool(std::string_view key, bool defaultValue) const {
    const toml::node* node = _data->root.at_path(key).node();
    if (node == nullptr) {
        return defaultValue;
    }
    if (const auto* flag = node->as_boolean()) {
        return flag->get();
    }
    if (WarnOnce(key)) {
        WarnWrongType(key, *node, "true or false", defaultValue);
    }
    return defaultValue;
}

// The range test also covers the default GetDouble hands back for a missing key. A default outside
// the range is therefore still returned, but with a warning. After a wrong-type warning, WarnOnce
// suppresses a second one for the same key.
double Settings::GetDoubleIn(std::string_view key, double defaultValue, double min,
                             double max) const {
    const double value = GetDouble(key, defaultValue);
    // Written so that NaN, which compares false with everything, lands outside too.
    if (value >= min && value <= max) {
        return value;
    }
    if (WarnOnce(key)) {
        Log::Warning("settings: {} = {} is outside {}..{}; using {}", key, value, min, max,
                     defaultValue);
    }
    return defaultValue;
}

std::int64_t Settings::GetIntIn(std::string_view key, std::int64_t defaultValue, std::int64_t min,
                                std::int64_t max) const {
    // Out-of-range values are not clamped to the nearer bound: with default 30 and range 1..60, a
    // setting of 90 gives 30, not 60.
    const std::int64_t value = GetInt(key, defaultValue);
    if (value >= min && value <= max) {
        return value;
    }
    if (WarnOnce(key)) {
        Log::Warning("settings: {} = {} is outside {}..{}; using {}", key, value, min, max,
                     defaultValue);
    }
    return defaultValue;
}

std::vector<std::string> Settings::GetStringList(
    std::string_view key, const std::vector<std::string>& defaultValue) const {
    const toml::node* node = _data->root.at_path(key).node();
    if (node == nullptr) {
        return defaultValue;
    }
    const toml::array* array = node->as_array();
    // Requiring strings throughout is what makes the unchecked as_string() below valid.
    if (array != nullptr && array->is_homogeneous(toml::node_type::string)) {
        std::vector<std::string> list;
        list.reserve(array->size());
        for (const auto& element : *array) {
            list.push_back(element.as_string()->get());
        }
        return list;
    }
    // is_homogeneous is false for an empty array, so [] needs its own case: it means an empty
    // list, not the default.
    if (array != nullptr && array->empty()) {
        return {};
    }
    if (WarnOnce(key)) {
        Log::Warning("settings: {} is {}, expected a list of strings; using the default ({} items)",
                     key, array != nullptr ? "a mixed array" : TypeName(*node),
                     defaultValue.size());
    }
    return defaultValue;
}

// True for a value of any type, tables included, so a typed getter may still fall back to its
// default.
bool Settings::Has(std::string_view key) const {
    return _data->root.at_path(key).node() != nullptr;
}

void Settings::Clear() {
    // Empties the table but keeps Data allocated, so the object stays usable.
    _data->root.clear();
    _warnedKeys.clear();
}

}  // namespace engine
