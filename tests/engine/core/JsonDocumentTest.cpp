// The checked parse of outside JSON: a document nested past the bound, a member given twice and
// malformed text are refused with the source's name; everything else reads as nlohmann would.
#include "engine/core/JsonDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

std::string Nested(const std::string& open, const std::string& close, int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

TEST(JsonDocument, ASoundDocumentReadsAsTheParserWouldAndKeepsItsMembers) {
    const std::string text =
        R"({"bikes": [{"name": "kestrel", "speed": 1.5, "gears": 6, "big": 18446744073709551615,
           "extra": null, "on": true}], "tags": [], "empty": {}})";
    const auto parsed = ParseJson(text, "bikes.json");
    ASSERT_TRUE(parsed) << parsed.Error();
    EXPECT_EQ(parsed.Value(), nlohmann::json::parse(text));
    // The deepest nesting allowed still reads.
    EXPECT_TRUE(ParseJson(Nested("[", "]", MaxJsonDepth), "deep.json"));
    EXPECT_TRUE(ParseJson(
        std::string(MaxJsonDepth - 1, '[') + "{\"a\": 1}" + std::string(MaxJsonDepth - 1, ']'),
        "deep.json"));
}

TEST(JsonDocument, RefusesWhatWouldBeReadWrongOrOverflowTheStackNamingTheSource) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;  // the whole error
    };
    const std::string tooDeep =
        "scenario.json: nests deeper than " + std::to_string(MaxJsonDepth) + " levels";
    const Case cases[] = {
        {"lists 20,000 deep", R"({"expect": )" + Nested("[", "]", 20000) + "}", tooDeep},
        {"objects 20,000 deep", Nested(R"({"a":)", "}", 20000), tooDeep},
        {"one level past the bound", Nested("[", "]", MaxJsonDepth + 1), tooDeep},
        // An unclosed deep document fails on the depth before the parser reaches its end.
        {"unclosed and deep", std::string(100000, '['), tooDeep},
        {"a member twice", R"({"seconds": 5, "seconds": 3600})",
         "scenario.json: given twice: \"seconds\""},
        {"a member twice deep inside", R"({"race": {"racers": [{}, {"name": "a", "name": "b"}]}})",
         "scenario.json: given twice: \"race.racers[1].name\""},
        {"in a list in a list", R"([[{"a": 1, "a": 2}]])",
         "scenario.json: given twice: \"[0][0].a\""},
        {"every repeated member", R"({"a": 1, "b": {"c": 1, "c": 2}, "a": 3, "a": 4})",
         "scenario.json: given twice: \"b.c\", \"a\", \"a\""},
        {"many repeated members",
         "{" +
             [] {
                 std::string members = "\"k\": 0";
                 for (int i = 0; i < 12; ++i)
                     members += ", \"k\": 0";
                 return members;
             }() +
             "}",
         "scenario.json: given twice: \"k\", \"k\", \"k\", \"k\", \"k\", \"k\", \"k\", \"k\", "
         "\"k\", \"k\" and 2 more"},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseJson(c.text, "scenario.json");
        ASSERT_FALSE(parsed) << c.name;
        EXPECT_EQ(parsed.Error(), c.message) << c.name;
    }
}

TEST(JsonDocument, MalformedTextSaysWhereWhateverTheFault) {
    const std::string texts[] = {
        "",      "{",        "{ mode: ",    "[1, 2,]",
        "1e400", "\"\xff\"", "{} trailing", std::string("{\"a\"\0: 1}", 9)};
    for (const std::string& text : texts) {
        const auto parsed = ParseJson(text, "remote.json");
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.Error().rfind("remote.json: is not valid JSON (", 0), 0u)
            << text << ": " << parsed.Error();
    }
    // A reader may ask for less depth than the bound.
    EXPECT_EQ(ParseJson("[[[[[1]]]]]", "backup.json", 4).Error(),
              "backup.json: nests deeper than 4 levels");
    EXPECT_TRUE(ParseJson("[[[[1]]]]", "backup.json", 4));
    // With no source the caller names it.
    EXPECT_EQ(ParseJson("{", "").Error().rfind("is not valid JSON (", 0), 0u);
}

}  // namespace
}  // namespace engine
