// The picture registry: what it accepts, refuses and replaces.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/render/Texture.h"
#include "tests/support/ExpectError.h"

namespace {

// Registers pictures under paths and checks what the static registry then returns, refuses or
// replaces. Pixels fills width × height × 4 bytes with one value, 16 bytes for 2 × 2, so a test
// can tell a picture by its first byte. The registry is shared by the whole process, so each test
// uses paths of its own and needs nothing that another one registered.
std::vector<std::uint8_t> Pixels(int width, int height, std::uint8_t value) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), value);
}

TEST(Textures, RegisteredPictureIsFoundByPath) {
    ASSERT_TRUE(engine::Textures::Register("Decals/3/decal", 2, 2, Pixels(2, 2, 7)));
    const engine::Texture* texture = engine::Textures::Get("Decals/3/decal");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 2);
    EXPECT_EQ(texture->rgba.front(), 7);
    EXPECT_EQ(engine::Textures::Get("Decals/4/decal"), nullptr);
}

TEST(Textures, PictureWhoseBytesDoNotMatchItsSizeIsRefused) {
    struct Case {
        const char* path;
        int width;
        int height;
        std::size_t bytes;
    };
    // Each row breaks one rule: 4 × 4 needs 64 bytes and gets 60; 0 × 0 matches its 0 bytes but
    // has no area; a negative width is no size; the last has the right 4 bytes but no path.
    const Case cases[] = {
        {"Short", 4, 4, 60}, {"Empty", 0, 0, 0}, {"Negative", -2, 2, 16}, {"", 1, 1, 4}};
    for (const Case& c : cases) {
        testsupport::ExpectError refused("textures: picture");
        engine::LogCapture log;
        EXPECT_FALSE(engine::Textures::Register(c.path, c.width, c.height,
                                                std::vector<std::uint8_t>(c.bytes)))
            << c.path;
        EXPECT_FALSE(engine::Textures::Contains(c.path)) << c.path;
        EXPECT_TRUE(log.Contains("refused")) << c.path;
    }
}

TEST(Textures, RegisteringAgainReplacesWithAWarningAndBumpsTheVersion) {
    ASSERT_TRUE(engine::Textures::Register("Lens/WaterDrops", 1, 1, Pixels(1, 1, 1)));
    // Read after the first registration, so that only the replacement can account for the rise.
    const unsigned before = engine::Textures::Version();
    engine::LogCapture log;
    ASSERT_TRUE(engine::Textures::Register("Lens/WaterDrops", 1, 1, Pixels(1, 1, 9)));
    EXPECT_EQ(engine::Textures::Get("Lens/WaterDrops")->rgba.front(), 9);
    EXPECT_GT(engine::Textures::Version(), before);
    EXPECT_TRUE(log.Contains("registered again"));
}

TEST(Textures, RenderTextureIsAPictureMaterialsCanName) {
    auto target = std::make_shared<engine::RenderTexture>();
    target->width = 128;
    target->height = 64;
    ASSERT_TRUE(engine::Textures::Register("__MirrorReflection7", target));
    const engine::Texture* texture = engine::Textures::Get("__MirrorReflection7");
    ASSERT_NE(texture, nullptr);
    // The entry shares the very same target, not a copy, and takes its size from it.
    EXPECT_EQ(texture->renderTexture, target);
    EXPECT_EQ(texture->width, 128);
}

TEST(Textures, ProcessResetForgetsEveryPicture) {
    // Has to succeed first, or the missing picture after the reset would prove nothing.
    ASSERT_TRUE(engine::Textures::Register("Icons/coin", 1, 1, Pixels(1, 1, 0)));
    engine::Process::Reset();
    EXPECT_FALSE(engine::Textures::Contains("Icons/coin"));
}

}  // namespace
