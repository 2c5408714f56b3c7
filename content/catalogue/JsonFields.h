// Typed, range-checked reads of catalogue JSON. Every fault names the field path it was found
// at ("bikes[3].maxEngineGear"), so a content author can go straight to it.
#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/TextFile.h"

namespace content {

// A fault in a document; thrown by the readers below and turned into the loader's error text
// before it leaves the loader.
class FieldError : public std::runtime_error {
public:
    FieldError(const std::string& path, const std::string& problem)
        : std::runtime_error(path.empty() ? problem : path + ": " + problem) {}
};

// One JSON object of a document and where it sits in it.
class JsonObject {
public:
    // Throws FieldError unless value is an object.
    JsonObject(const nlohmann::json& value, std::string path);

    const std::string& Path() const { return _path; }
    std::string FieldPath(std::string_view key) const;

    // Any field not in known is a fault: a misspelt optional field would otherwise be
    // silently replaced by its default.
    void RejectUnknownFields(std::initializer_list<std::string_view> known) const;

    bool Has(std::string_view key) const;

    int Int(std::string_view key, int min, int max = std::numeric_limits<int>::max()) const;
    float Float(std::string_view key, float min) const;
    float PositiveFloat(std::string_view key) const;
    float FloatOr(std::string_view key, float min, float fallback) const;
    bool Bool(std::string_view key) const;
    // A non-empty text.
    std::string String(std::string_view key) const;
    std::string StringOr(std::string_view key, std::string fallback) const;
    // A non-empty text of letters, digits, '_' and '-' only: safe inside resource paths and
    // saved-data keys.
    std::string Name(std::string_view key) const;
    // "#RRGGBB" or "#RRGGBBAA", each pair 00..FF; alpha defaults to opaque.
    glm::vec4 Color(std::string_view key) const;
    // A list of non-empty texts; an empty list is allowed only when allowEmpty.
    std::vector<std::string> Strings(std::string_view key, bool allowEmpty = false) const;
    JsonObject Object(std::string_view key) const;
    // The objects of a list field that must hold at least one entry.
    std::vector<JsonObject> Objects(std::string_view key) const;

private:
    const nlohmann::json& Field(std::string_view key) const;
    double NumberField(std::string_view key) const;

    const nlohmann::json* _value;
    std::string _path;
};

// Parses text as one JSON object; throws FieldError on malformed JSON, a document nested too
// deep or a member given twice (engine/core/JsonDocument.h).
JsonObject ParseDocument(const nlohmann::json& document);
nlohmann::json ParseJsonText(std::string_view text);

// How an error names a catalogue file: "content/<relative>" for the built-in content folder,
// otherwise the path as given.
std::string ShownCatalogueName(const std::optional<std::filesystem::path>& contentRoot,
                               std::string_view relativePath);
std::filesystem::path CatalogueFile(const std::optional<std::filesystem::path>& contentRoot,
                                    std::string_view relativePath);

// Reads the catalogue file at `relativePath` under the content folder and hands its text to
// `parse(text, shownName)`; a file that cannot be read fails with one message naming it.
template <typename Result, typename Parse>
Result LoadCatalogueFile(const std::optional<std::filesystem::path>& contentRoot,
                         std::string_view relativePath, Parse parse) {
    const std::string shownName = ShownCatalogueName(contentRoot, relativePath);
    const auto text = engine::ReadTextFile(CatalogueFile(contentRoot, relativePath));
    if (!text) {
        return engine::Fail(fmt::format("{}: cannot be read", shownName));
    }
    return parse(text.Value(), shownName);
}

}  // namespace content
