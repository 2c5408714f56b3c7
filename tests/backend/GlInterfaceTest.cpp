// The interface drawn by the GL renderer on a real (software) OpenGL context: a plain box, a
// sliced rounded picture, a clipped child, a text and a grey-drawn (locked) box over a cleared
// screen, read back pixel by pixel; pictures changed in place or replaced are uploaded again,
// and a camera's picture shows in a raw image. Skipped where no display can be opened (run it
// under Xvfb). Each profile's frame is also saved as a BMP in the test scratch folder.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "backend/null/NullRenderer.h"
#include "backend/sdl/GlRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "tests/backend/GlTestContext.h"

namespace {

// 640 x 360 pixels: the 720-unit canvas at half scale, so canvas units are two pixels.
constexpr int Width = 640;
constexpr int Height = 360;

using engine::GameObject;

// A white picture whose corners are rounded with this radius (coverage in alpha), as the game's
// interface pictures are painted.
engine::TexturePtr RoundedPicture(int size, float radius) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            const float s = static_cast<float>(size);
            const float d = std::hypot(px - std::clamp(px, radius, s - radius),
                                       py - std::clamp(py, radius, s - radius));
            rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3] = static_cast<std::uint8_t>(
                std::lround(std::clamp(radius - d + 0.5f, 0.0f, 1.0f) * 255.0f));
        }
    }
    auto texture = std::make_shared<engine::Texture>(size, size, std::move(rgba));
    texture->repeat = false;
    return texture;
}

class GlInterfaceTest : public ::testing::TestWithParam<testsupport::GlProfile> {
protected:
    void SetUp() override {
        if (const std::string skip = _context.Open(GetParam(), Width, Height); !skip.empty()) {
            GTEST_SKIP() << skip;
        }
        const auto initialized = renderer.Initialize();
        ASSERT_TRUE(initialized) << initialized.Error();
        canvas = &GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }

    void TearDown() override {
        if (_context.IsOpen()) {
            renderer.Shutdown();
        }
        _context.Close();
    }

    // A box of `size` canvas units with its bottom-left corner at `position` on `parent`'s
    // bottom left.
    static engine::RectTransform& Box(GameObject& parent, const char* name, glm::vec2 position,
                                      glm::vec2 size) {
        auto& rect = GameObject::Create(name, parent).AddComponent<engine::RectTransform>();
        rect.Place({0.0f, 0.0f}, {0.0f, 0.0f}, position, size);
        return rect;
    }

    engine::Image& Picture(GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size,
                           glm::vec4 color) {
        auto& image = Box(parent, name, position, size).gameObject().AddComponent<engine::Image>();
        image.color = color;
        return image;
    }

    void Render() {
        renderer.RenderFrame(Width, Height);
        ASSERT_TRUE(renderer.ReadPixels(_pixels, _readWidth, _readHeight));
        ASSERT_EQ(_readWidth, Width);
        ASSERT_EQ(_readHeight, Height);
    }

    // The pixel x from the left, y from the bottom (as the interface counts), 0..1.
    [[nodiscard]] glm::vec3 Pixel(int x, int y) const {
        const std::size_t at =
            (static_cast<std::size_t>(Height - 1 - y) * Width + static_cast<std::size_t>(x)) * 4;
        return glm::vec3(_pixels[at], _pixels[at + 1], _pixels[at + 2]) / 255.0f;
    }

    // Saves the last frame where a failing run can be looked at.
    void SaveFrame(const std::string& name) const {
        const char* folder = std::getenv("LANESPLIT_TEST_TMP");
        if (folder == nullptr || _pixels.empty()) {
            return;
        }
        const std::filesystem::path path =
            std::filesystem::path(folder) /
            (name + "-" + testsupport::GlProfileName(GetParam()) + ".bmp");
        std::vector<std::uint8_t> copy = _pixels;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            copy.data(), Width, Height, 32, Width * 4, SDL_PIXELFORMAT_ABGR8888);
        if (surface != nullptr) {
            SDL_SaveBMP(surface, path.c_str());
            SDL_FreeSurface(surface);
        }
    }

    backend::GlRenderer renderer;
    GameObject* canvas = nullptr;

private:
    testsupport::GlTestContext _context;
    std::vector<std::uint8_t> _pixels;
    int _readWidth = 0;
    int _readHeight = 0;
};

void ExpectColor(glm::vec3 actual, glm::vec3 expected, const char* where) {
    EXPECT_NEAR(actual.r, expected.r, 0.06f) << where;
    EXPECT_NEAR(actual.g, expected.g, 0.06f) << where;
    EXPECT_NEAR(actual.b, expected.b, 0.06f) << where;
}

constexpr glm::vec3 Black{0.0f};

TEST_P(GlInterfaceTest, DrawsBoxesRoundedCornersClipsTextAndGreyOverAClearedScreen) {
    // Pixel rectangles below are the canvas units halved.
    Picture(*canvas, "Box", {40, 40}, {200, 200}, {0, 1, 0, 1});  // px 20..120, 20..120

    // A 32-pixel picture rounded by 12, sliced with 12-unit borders: 6-pixel corners.
    auto rounded = std::make_shared<engine::Sprite>();
    rounded->texture = RoundedPicture(32, 12.0f);
    rounded->borderPx = glm::vec4(12.0f);
    auto& panel = Picture(*canvas, "Panel", {300, 40}, {400, 200}, {1, 0, 0, 1});  // px 150..350
    panel.sprite = rounded;
    panel.type = engine::Image::Type::Sliced;

    // A mask of px 400..500 x 20..120; its child reaches 50 px past it on both sides.
    auto& mask = Box(*canvas, "Mask", {800, 40}, {200, 200});
    mask.gameObject().AddComponent<engine::RectMask>();
    auto& strip = Picture(mask.gameObject(), "Strip", {-100, 50}, {400, 100}, {0, 0, 1, 1});
    (void)strip;  // px 350..550 x 45..95

    auto& label = Box(*canvas, "Label", {40, 300}, {400, 200})  // px 20..220 x 150..250
                      .gameObject()
                      .AddComponent<engine::Text>();
    label.text = "123";
    label.fontSize = 120.0f;
    label.color = {1, 1, 1, 1};

    // The locked look: red drawn as its luminance.
    auto& locked = Picture(*canvas, "Locked", {700, 300}, {200, 200}, {1, 0, 0, 1});
    locked.material = std::make_shared<engine::Material>();
    locked.material->EnableKeyword("_DESATURATE");  // px 350..450 x 150..250

    Render();
    SaveFrame("Interface");

    ExpectColor(Pixel(70, 70), {0, 1, 0}, "the plain box");
    ExpectColor(Pixel(250, 70), {1, 0, 0}, "the middle of the sliced panel");
    ExpectColor(Pixel(153, 70), {1, 0, 0}, "the panel's left edge, between its corners");
    ExpectColor(Pixel(150, 20), Black, "outside the panel's rounded bottom-left corner");
    ExpectColor(Pixel(349, 119), Black, "outside the panel's rounded top-right corner");
    ExpectColor(Pixel(450, 70), {0, 0, 1}, "the clipped strip inside its mask");
    ExpectColor(Pixel(403, 70), {0, 0, 1}, "the strip just inside the mask's left edge");
    ExpectColor(Pixel(380, 70), Black, "the strip left of its mask is clipped");
    ExpectColor(Pixel(520, 70), Black, "the strip right of its mask is clipped");
    ExpectColor(Pixel(400, 200), glm::vec3(0.299f), "the grey-drawn red box");
    ExpectColor(Pixel(22, 248), Black, "the label's corner, away from its letters");

    // The letters: white where they cover a pixel fully, grey at their edges, never coloured.
    int white = 0;
    int coloured = 0;
    for (int y = 150; y < 250; ++y) {
        for (int x = 20; x < 220; ++x) {
            const glm::vec3 c = Pixel(x, y);
            const float spread = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
            white += c.r > 0.9f && spread < 0.02f ? 1 : 0;
            coloured += spread > 0.02f ? 1 : 0;
        }
    }
    EXPECT_GT(white, 300) << "white pixels of \"123\"";
    EXPECT_EQ(coloured, 0) << "pixels of the text that are not grey";

    // One draw per batch, as the recorder counts them for the same interface.
    backend::NullRenderer recorder;
    recorder.RenderFrame(Width, Height);
    EXPECT_EQ(renderer.LastStats().interfaceDrawCalls, recorder.LastStats().interfaceDrawCalls);
    EXPECT_EQ(renderer.LastStats().interfaceQuads, recorder.LastStats().interfaceQuads);
    EXPECT_GE(renderer.LastStats().interfaceDrawCalls, 3) << "plain, sliced, text and grey batches";
}

TEST_P(GlInterfaceTest, PicturesChangedInPlaceOrReplacedAreUploadedAgain) {
    auto& image =
        Box(*canvas, "Photo", {0, 0}, {200, 200}).gameObject().AddComponent<engine::RawImage>();
    // Made apart from their control blocks (not make_shared), so a freed picture's memory can
    // go to the next one while the renderer's weak reference still holds the block.
    const auto solid = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        engine::TexturePtr texture(
            new engine::Texture(1, 1, std::vector<std::uint8_t>{r, g, b, 255}));
        texture->repeat = false;
        return texture;
    };
    image.texture = solid(255, 0, 0);
    Render();
    ExpectColor(Pixel(50, 50), {1, 0, 0}, "first upload");

    // Changed without saying so: the cached copy stays (nothing is uploaded each frame).
    image.texture->rgba = {0, 255, 0, 255};
    Render();
    ExpectColor(Pixel(50, 50), {1, 0, 0}, "changed but not marked");
    image.texture->MarkChanged();
    Render();
    ExpectColor(Pixel(50, 50), {0, 1, 0}, "marked changed");

    // A new picture of the same size and version, likely made at the freed one's address.
    const engine::Texture* freed = image.texture.get();
    image.texture.reset();
    image.texture = solid(0, 0, 255);
    image.texture->MarkChanged();
    if (image.texture.get() != freed) {
        std::printf("note: the new picture did not reuse the freed one's address\n");
    }
    Render();
    ExpectColor(Pixel(50, 50), {0, 0, 1}, "a new picture in place of a freed one");
}

TEST_P(GlInterfaceTest, RawImageShowsACamerasPicture) {
    renderer.SetQuality(3);  // camera pictures are drawn from the middle quality up
    auto& eye = GameObject::Create("Photo Camera").AddComponent<engine::Camera>();
    eye.clearColor = {1, 0, 1, 1};
    eye.targetTexture = std::make_shared<engine::RenderTexture>();
    eye.targetTexture->width = 32;
    eye.targetTexture->height = 32;
    auto& image =
        Box(*canvas, "Photo", {100, 100}, {200, 200}).gameObject().AddComponent<engine::RawImage>();
    image.texture = std::make_shared<engine::Texture>(eye.targetTexture);
    Render();
    ExpectColor(Pixel(100, 100), {1, 0, 1}, "what the photo camera sees");
    ExpectColor(Pixel(10, 10), Black, "the screen no camera draws is cleared");
    image.gameObject().SetActive(false);
    Render();
    ExpectColor(Pixel(100, 100), Black, "nothing left of the last frame");
}

INSTANTIATE_TEST_SUITE_P(Contexts, GlInterfaceTest,
                         ::testing::Values(testsupport::GlProfile::Core,
                                           testsupport::GlProfile::Es),
                         [](const ::testing::TestParamInfo<testsupport::GlProfile>& context) {
                             return testsupport::GlProfileName(context.param);
                         });

}  // namespace
