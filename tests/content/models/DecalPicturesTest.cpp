// Decal pictures: every decal folder of the catalogue has a decal and a preview, each with paint
// on it and (for the decal) see-through paint elsewhere, and different folders look different.
#include "content/models/DecalPictures.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/catalogue/MotorbikeCatalogue.h"
#include "engine/render/Texture.h"

namespace {

// Judges decal pictures by their alpha channel. Cover counts painted and see-through pixels, and
// the tests hold those counts against the picture's total. Pictures are looked up by path only
// after the catalogue has been registered, while PaintDecal is called directly for a folder
// outside it.
struct Coverage {
    std::size_t opaque = 0;
    std::size_t clear = 0;
};

Coverage Cover(const engine::Texture& picture) {
    Coverage c;
    // Pixels are four bytes with alpha last, so the walk starts at byte 3. Alpha from 1 to 128
    // counts as neither opaque nor clear, so the two counts need not add up to the total.
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) {
        c.opaque += picture.rgba[i] > 128 ? 1 : 0;
        c.clear += picture.rgba[i] == 0 ? 1 : 0;
    }
    return c;
}

TEST(DecalPictures, EveryCatalogueFolderHasADecalAndAPreview) {
    auto catalogue = content::MotorbikeCatalogue::Load();
    ASSERT_TRUE(catalogue) << catalogue.Error();
    content::RegisterDecalPictures(catalogue.Value());
    std::set<std::string> folders;
    std::set<std::vector<std::uint8_t>> looks;
    const std::size_t pixels = content::DecalPictureSize * content::DecalPictureSize;
    for (const game::CarData& car : catalogue.Value()) {
        for (const game::CarDecal& decal : car.availableDecals) {
            // The insert fails for a folder already seen, so a decal shared by several motorbikes
            // is checked once and the final count of looks can equal the count of folders.
            if (!decal.HasDecal() || !folders.insert(decal.folder).second) {
                continue;
            }
            SCOPED_TRACE(decal.folder);
            const engine::Texture* picture = engine::Textures::Get(decal.DecalPath());
            ASSERT_NE(picture, nullptr);
            ASSERT_TRUE(picture->IsValid());
            EXPECT_FALSE(picture->repeat) << "a decal is placed once, not tiled";
            const Coverage c = Cover(*picture);
            // At least a fiftieth must be painted and a tenth left clear: of 10,000 pixels, more
            // than 200 and more than 1,000.
            EXPECT_GT(c.opaque, pixels / 50) << "hardly anything painted";
            EXPECT_GT(c.clear, pixels / 10) << "hides the paint under it";
            looks.insert(picture->rgba);

            const engine::Texture* preview =
                engine::Textures::Get("Decals/" + decal.folder + "/preview");
            ASSERT_NE(preview, nullptr);
            EXPECT_EQ(Cover(*preview).opaque, pixels) << "a swatch is opaque";
        }
    }
    EXPECT_FALSE(folders.empty());
    EXPECT_EQ(looks.size(), folders.size()) << "two folders share one picture";
    EXPECT_FALSE(engine::Textures::Contains("Decals/0/decal")) << "the no-decal folder";
}

TEST(DecalPictures, AnUnknownFolderStillGetsAPicture) {
    const engine::TexturePtr picture = content::PaintDecal("never_heard_of_it");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->IsValid());
    EXPECT_GT(Cover(*picture).opaque, 0u);
}

}  // namespace
