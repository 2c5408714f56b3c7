// Loading the country list: codes checked and unique, flag names derived, errors named.
#include "content/catalogue/CountryCatalogue.h"

#include <string>

#include <gtest/gtest.h>

namespace content {
namespace {

// Only the first entry leaves out "flag", so its name is built from the code: "NO" becomes
// "Flags/NO". The second entry's own flag is kept as written.
TEST(CountryCatalogueParse, ReadsCountriesInOrderWithTheirFlagNames) {
    auto result = CountryCatalogue::Parse(
        R"({"countries": [{"code": "NO", "name": "Norway"},
                          {"code": "US", "name": "United States", "flag": "Flags/custom_us"}]})",
        "countries.json");
    ASSERT_TRUE(result.Ok()) << result.Error();
    const auto& countries = result.Value();
    ASSERT_EQ(countries.size(), 2u);
    EXPECT_EQ(countries[0].code, "NO");
    EXPECT_EQ(countries[0].name, "Norway");
    EXPECT_EQ(countries[0].flag, "Flags/NO");
    EXPECT_EQ(countries[1].flag, "Flags/custom_us");
}

// Messages are compared whole, so a changed word, index or path fails here. List indexes count
// from 0, and a repeated code is reported at the later entry: the second "US" is countries[1].
TEST(CountryCatalogueParse, BrokenDocumentsNameFileAndField) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Each document breaks one rule. "us" fails on case and "USA" on length, yet both get the same
    // message.
    const Case cases[] = {
        {R"({"countries": []})", "c.json: countries: must hold at least one entry"},
        {R"({"countries": [{"code": "us", "name": "x"}]})",
         "c.json: countries[0].code: must be two capital letters (ISO 3166-1 alpha-2)"},
        {R"({"countries": [{"code": "USA", "name": "x"}]})",
         "c.json: countries[0].code: must be two capital letters (ISO 3166-1 alpha-2)"},
        {R"({"countries": [{"code": "US", "name": "x"}, {"code": "US", "name": "y"}]})",
         "c.json: countries[1].code: \"US\" is used by an earlier country"},
        {R"({"countries": [{"code": "US"}]})", "c.json: countries[0].name: is missing"},
        {R"({"countries": [{"code": "US", "name": ""}]})",
         "c.json: countries[0].name: must not be empty"},
        {R"({"countries": [{"code": "US", "name": "x", "capital": "y"}]})",
         "c.json: countries[0].capital: unknown field"},
        {R"({"countries": {"US": "x"}})", "c.json: countries: must be a list"},
        {R"({})", "c.json: countries: is missing"},
    };
    for (const Case& c : cases) {
        auto result = CountryCatalogue::Parse(c.text, "c.json");
        // An accepted document ends the whole test, since there is no error to read; a wrong
        // message is only recorded and the remaining cases still run.
        ASSERT_FALSE(result.Ok()) << c.text;
        EXPECT_EQ(result.Error(), c.expected);
    }
}

}  // namespace
}  // namespace content
