// The shared glyph atlas as read-outs use it: once a digit is drawn at a size, every other digit
// at that size is already in the atlas, so a counting number never rasterizes (or allocates)
// mid-ride.
#include <gtest/gtest.h>

#include "engine/ui/Font.h"

namespace {

TEST(GlyphAtlas, OneDigitAtASizeBringsAllTen) {
    engine::Font* face = engine::Font::Get(engine::Font::Bold);
    ASSERT_NE(face, nullptr) << "the DejaVu fonts are installed by scripts/setup";
    const unsigned before = engine::Font::Atlas()->Version();
    const engine::Glyph seven = face->GetGlyph(U'7', 46);
    EXPECT_GT(seven.sizePx.x, 0.0f);
    const unsigned afterFirst = engine::Font::Atlas()->Version();
    EXPECT_GT(afterFirst, before) << "the first digit is rasterized into the atlas";
    for (char32_t digit = U'0'; digit <= U'9'; ++digit) {
        EXPECT_GT(face->GetGlyph(digit, 46).advancePx, 0.0f);
    }
    EXPECT_EQ(engine::Font::Atlas()->Version(), afterFirst) << "no digit was added later";
    // Another size is a different set of pictures.
    (void)face->GetGlyph(U'7', 20);
    EXPECT_GT(engine::Font::Atlas()->Version(), afterFirst);
}

}  // namespace
