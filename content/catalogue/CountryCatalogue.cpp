// Reads and checks the country list: two-letter upper-case codes, each used once.
#include "content/catalogue/CountryCatalogue.h"

#include <set>
#include <string>

#include <fmt/format.h>

#include "content/catalogue/JsonFields.h"

namespace content {
namespace {

// Turns the text of a country list into game::CountryData records in file order, or into one
// failure message. Load hands Parse to LoadCatalogueFile together with the relative path. Inside
// Parse each broken rule throws FieldError, and the catch at the end turns it into a failed
// Result, so the first fault ends the parse and no partial list comes back.
bool IsCountryCode(std::string_view code) {
    return code.size() == 2 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z';
}

}  // namespace

CountryCatalogue::Result CountryCatalogue::Load(
    const std::optional<std::filesystem::path>& contentRoot) {
    return LoadCatalogueFile<Result>(contentRoot, RelativePath, &Parse);
}

CountryCatalogue::Result CountryCatalogue::Parse(std::string_view text,
                                                 std::string_view sourceName) {
    try {
        // JsonObject keeps a pointer into this document, so it must stay a named local that
        // outlives root and its entries.
        nlohmann::json document = ParseJsonText(text);
        JsonObject root = ParseDocument(document);
        root.RejectUnknownFields({"countries"});
        std::vector<game::CountryData> countries;
        std::set<std::string, std::less<>> codes;
        for (const JsonObject& entry : root.Objects("countries")) {
            entry.RejectUnknownFields({"code", "name", "flag"});
            game::CountryData country;
            country.code = entry.String("code");
            if (!IsCountryCode(country.code)) {
                throw FieldError(entry.FieldPath("code"),
                                 "must be two capital letters (ISO 3166-1 alpha-2)");
            }
            // The later of two equal codes is the one reported: with "FR" at entries 0 and 3, the
            // message names countries[3].code.
            if (!codes.insert(country.code).second) {
                throw FieldError(entry.FieldPath("code"),
                                 fmt::format("\"{}\" is used by an earlier country", country.code));
            }
            country.name = entry.String("name");
            // Flag pictures are made by the content layer under one name per code.
            country.flag = entry.StringOr("flag", fmt::format("Flags/{}", country.code));
            countries.push_back(std::move(country));
        }
        return countries;
    } catch (const FieldError& error) {
        return engine::Fail(fmt::format("{}: {}", sourceName, error.what()));
    }
}

}  // namespace content
