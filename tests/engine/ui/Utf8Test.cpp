// UTF-8 reading and stepping: valid characters of every length, and the malformed forms a
// text field must refuse (overlong, surrogates, cut short, stray continuation bytes).
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Utf8.h"

namespace {

namespace utf8 = engine::utf8;

TEST(Utf8Test, DecodesValidAndRefusesMalformedSequences) {
    struct Case {
        const char* bytes;
        char32_t expected;
        bool valid;
        std::size_t length;  // bytes consumed
    };
    const Case cases[] = {
        {"A", U'A', true, 1},
        {"\xC3\xAB", U'\u00EB', true, 2},
        {"\xE2\x82\xAC", U'\u20AC', true, 3},
        {"\xF0\x9F\x8F\x8D", U'\U0001F3CD', true, 4},  // a motorbike
        {"\xC0\xAF", U'\uFFFD', false, 1},             // overlong '/'
        {"\xED\xA0\x80", U'\uFFFD', false, 1},         // a surrogate
        {"\xE2\x82", U'\uFFFD', false, 1},             // cut short
        {"\x80", U'\uFFFD', false, 1},                 // a stray continuation byte
        {"\xF5\x80\x80\x80", U'\uFFFD', false, 1},     // past U+10FFFF
    };
    for (const Case& c : cases) {
        const std::string s(c.bytes);
        std::size_t i = 0;
        bool valid = !c.valid;
        EXPECT_EQ(utf8::Decode(s, i, &valid), c.expected) << s;
        EXPECT_EQ(valid, c.valid) << s;
        EXPECT_EQ(i, c.length) << s;
        std::string again;
        if (c.valid) {
            utf8::Append(again, c.expected);
            EXPECT_EQ(again, s);
        }
    }
}

TEST(Utf8Test, StepsBetweenCharacterBoundaries) {
    const std::string s =
        "a\xE2\x82\xAC"
        "b";  // a€b
    EXPECT_EQ(utf8::Next(s, 1), 4U);
    EXPECT_EQ(utf8::Previous(s, 4), 1U);
    EXPECT_EQ(utf8::Previous(s, 0), 0U);
    EXPECT_EQ(utf8::Next(s, 5), 5U);
    EXPECT_EQ(utf8::CountCharacters(s), 3U);
}

}  // namespace
