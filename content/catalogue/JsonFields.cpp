// Typed, range-checked reads of catalogue JSON with field paths in every message.
#include "content/catalogue/JsonFields.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/JsonDocument.h"

namespace content {
namespace {

// Wraps parsed JSON in JsonObject, whose readers return a checked value or throw FieldError with
// the path of the field at fault. ParseJsonText and ParseDocument start the chain with an empty
// path, and Object and Objects lengthen it at each level. A JsonObject holds a pointer to its
// value, not a copy, so the parsed document must outlive the JsonObjects made from it. The last
// two functions work out a catalogue's file path and the name shown for it.
std::string NumberText(double value) {
    return fmt::format("{}", value);
}

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

}  // namespace

// The check uses _path because the path parameter has already been moved from.
JsonObject::JsonObject(const nlohmann::json& value, std::string path)
    : _value(&value), _path(std::move(path)) {
    if (!value.is_object()) {
        throw FieldError(_path, "must be an object");
    }
}

// A key "code" under "countries[3]" gives "countries[3].code"; at the root, where _path is empty,
// the key stands alone without a leading dot.
std::string JsonObject::FieldPath(std::string_view key) const {
    if (_path.empty()) {
        return std::string(key);
    }
    return fmt::format("{}.{}", _path, key);
}

// Checks only for extra names. A known field that is absent passes here and is caught by the
// reader that requires it.
void JsonObject::RejectUnknownFields(std::initializer_list<std::string_view> known) const {
    for (const auto& [key, value] : _value->items()) {
        bool isKnown = false;
        for (std::string_view name : known) {
            isKnown = isKnown || name == key;
        }
        if (!isKnown) {
            throw FieldError(FieldPath(key), "unknown field");
        }
    }
}

// True also for a field holding null, so FloatOr and StringOr report a null as a wrong type and do
// not use their fallback.
bool JsonObject::Has(std::string_view key) const {
    return _value->contains(key);
}

// The reference points into the document, so callers can inspect the value without copying it.
const nlohmann::json& JsonObject::Field(std::string_view key) const {
    auto found = _value->find(key);
    if (found == _value->end()) {
        throw FieldError(FieldPath(key), "is missing");
    }
    return *found;
}

// Both bounds are inclusive. A number written as 3.0 is stored as floating point and fails the
// whole-number check.
int JsonObject::Int(std::string_view key, int min, int max) const {
    const auto& value = Field(key);
    if (!value.is_number_integer()) {
        throw FieldError(FieldPath(key), "must be a whole number");
    }
    // Unsigned values above the signed range are out of range for any int field.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(max)) {
        throw FieldError(FieldPath(key), fmt::format("must be at most {}", max));
    }
    // With a max of 0 or more, an unsigned value that gets this far fits the signed type.
    // Unchecked, 18446744073709551615 would turn into -1 and be reported as too small.
    auto number = value.get<std::int64_t>();
    if (number < min) {
        throw FieldError(FieldPath(key), fmt::format("must be at least {}", min));
    }
    if (number > max) {
        throw FieldError(FieldPath(key), fmt::format("must be at most {}", max));
    }
    return static_cast<int>(number);
}

// The limit is float's because the callers narrow the result: 1e39 is finite as a double but above
// float's largest value, about 3.4e38.
double JsonObject::NumberField(std::string_view key) const {
    const auto& value = Field(key);
    if (!value.is_number()) {
        throw FieldError(FieldPath(key), "must be a number");
    }
    double number = value.get<double>();
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        throw FieldError(FieldPath(key), "is out of range");
    }
    return number;
}

// The value is compared before it is narrowed to float, and min itself is accepted.
float JsonObject::Float(std::string_view key, float min) const {
    double number = NumberField(key);
    if (number < min) {
        throw FieldError(FieldPath(key), fmt::format("must be at least {}", NumberText(min)));
    }
    return static_cast<float>(number);
}

// Refuses 0, which Float with a min of 0 would accept.
float JsonObject::PositiveFloat(std::string_view key) const {
    double number = NumberField(key);
    if (!(number > 0.0)) {
        throw FieldError(FieldPath(key), "must be above 0");
    }
    return static_cast<float>(number);
}

// The fallback is returned as given, without being compared with min.
float JsonObject::FloatOr(std::string_view key, float min, float fallback) const {
    return Has(key) ? Float(key, min) : fallback;
}

bool JsonObject::Bool(std::string_view key) const {
    const auto& value = Field(key);
    if (!value.is_boolean()) {
        throw FieldError(FieldPath(key), "must be true or false");
    }
    return value.get<bool>();
}

std::string JsonObject::String(std::string_view key) const {
    const auto& value = Field(key);
    if (!value.is_string()) {
        throw FieldError(FieldPath(key), "must be a text");
    }
    auto text = value.get<std::string>();
    if (text.empty()) {
        throw FieldError(FieldPath(key), "must not be empty");
    }
    return text;
}

// Only an absent field yields the fallback. One that is present must still pass String, so "" is
// an error and not a way to ask for the default.
std::string JsonObject::StringOr(std::string_view key, std::string fallback) const {
    return Has(key) ? String(key) : std::move(fallback);
}

// The test runs byte by byte on ASCII ranges, so spaces, dots, slashes and the bytes of accented
// UTF-8 letters are refused.
std::string JsonObject::Name(std::string_view key) const {
    auto text = String(key);
    for (char c : text) {
        if (!IsNameCharacter(c)) {
            throw FieldError(FieldPath(key), "may hold only letters, digits, '_' and '-'");
        }
    }
    return text;
}

glm::vec4 JsonObject::Color(std::string_view key) const {
    std::string text = String(key);
    auto fault = [&] {
        return FieldError(FieldPath(key), "must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    };
    // Seven characters are '#' and three hex pairs, nine add an alpha pair. This check also keeps
    // the loops below inside both the text and the four channels.
    if (text.size() != 7 && text.size() != 9) {
        throw fault();
    }
    if (text[0] != '#') {
        throw fault();
    }
    // Alpha starts at 1, so the six-digit form is opaque.
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Each pass reads one pair of hex digits. "#FF8000" gives 255, 128 and 0, so the channels
    // become 1.0, about 0.502 and 0.0, and alpha keeps its starting value.
    for (std::size_t i = 1, channel = 0; i < text.size(); i += 2, ++channel) {
        int value = 0;
        for (std::size_t k = i; k < i + 2; ++k) {
            char c = text[k];
            int digit = (c >= '0' && c <= '9')   ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : -1;
            if (digit < 0) {
                throw fault();
            }
            value = value * 16 + digit;
        }
        channels[channel] = static_cast<float>(value) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

std::vector<std::string> JsonObject::Strings(std::string_view key, bool allowEmpty) const {
    const auto& value = Field(key);
    if (!value.is_array()) {
        throw FieldError(FieldPath(key), "must be a list");
    }
    if (value.empty() && !allowEmpty) {
        throw FieldError(FieldPath(key), "must hold at least one entry");
    }
    std::vector<std::string> texts;
    texts.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The index goes into the path so that a fault names the entry, such as "tags[1]" for the
        // second one.
        const std::string path = fmt::format("{}[{}]", FieldPath(key), i);
        if (!value[i].is_string()) {
            throw FieldError(path, "must be a text");
        }
        // get_ref looks at the stored text in place; the copy is made only once the entry has
        // passed.
        if (value[i].get_ref<const std::string&>().empty()) {
            throw FieldError(path, "must not be empty");
        }
        texts.push_back(value[i].get<std::string>());
    }
    return texts;
}

JsonObject JsonObject::Object(std::string_view key) const {
    return JsonObject(Field(key), FieldPath(key));
}

// An empty list is refused here with no way to allow it, unlike in Strings.
std::vector<JsonObject> JsonObject::Objects(std::string_view key) const {
    const auto& value = Field(key);
    if (!value.is_array()) {
        throw FieldError(FieldPath(key), "must be a list");
    }
    if (value.empty()) {
        throw FieldError(FieldPath(key), "must hold at least one entry");
    }
    std::vector<JsonObject> objects;
    objects.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The JsonObject constructor throws if the entry is not an object, so the indexed path is
        // already in that message.
        objects.emplace_back(value[i], fmt::format("{}[{}]", FieldPath(key), i));
    }
    return objects;
}

// A syntax error becomes a FieldError with an empty path, so a caller needs to catch only one type
// for both bad syntax and bad fields.
nlohmann::json ParseJsonText(std::string_view text) {
    auto document = engine::ParseJson(text, "");
    if (!document) {
        throw FieldError("", document.Error());
    }
    return std::move(document).Value();
}

// Tested before the constructor's own check so that the message speaks of the whole document,
// which has no field path to show.
JsonObject ParseDocument(const nlohmann::json& document) {
    if (!document.is_object()) {
        throw FieldError("", "must hold one JSON object");
    }
    return JsonObject(document, "");
}

// For messages only: without a contentRoot, "data/countries.json" is shown as
// "content/data/countries.json" and not as the built-in folder's real path.
std::string ShownCatalogueName(const std::optional<std::filesystem::path>& contentRoot,
                               std::string_view relativePath) {
    if (!contentRoot) {
        return fmt::format("content/{}", relativePath);
    }
    return (*contentRoot / relativePath).string();
}

// The built-in folder is a macro fixed when the program is built. Nothing here checks that the
// file exists.
std::filesystem::path CatalogueFile(const std::optional<std::filesystem::path>& contentRoot,
                                    std::string_view relativePath) {
    std::filesystem::path root =
        contentRoot ? *contentRoot : std::filesystem::path(LANESPLIT_CONTENT_DIR);
    return root / relativePath;
}

}  // namespace content
