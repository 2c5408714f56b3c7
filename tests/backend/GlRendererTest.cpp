// The GL renderer on a real (software) OpenGL context in a hidden SDL window:
// shaders build, the sky, a lit mesh, fog, a missing picture and a camera's
// render texture used as a material all show in the read-back pixels. Skipped
// where no display can be opened (run it under Xvfb).
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "backend/null/NullRenderer.h"
#include "backend/sdl/GlRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/render/Texture.h"
#include "tests/backend/GlTestContext.h"

namespace {

// Width and height in pixels of the frame the cases draw and read back. The middle is pixel 32,
// and sample points are written as offsets from it, so changing the size moves those offsets
// relative to what is drawn.
constexpr int Size = 64;

// The corners run bottom left, bottom right, top right, top left, and the normals point at -z,
// towards a camera that looks along +z. The case about broken indices relies on this vertex order
// to know which half survives.
engine::MeshPtr Quad() {
    // A 1 m square facing the camera (-z), uv (0,0) at its bottom left.
    auto mesh = std::make_shared<engine::Mesh>("Quad");
    mesh->positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    mesh->normals.assign(4, glm::vec3(0, 0, -1));
    mesh->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Two triangles share the diagonal from corner 0 to corner 2: the first covers the lower right
    // half, the second the upper left.
    mesh->indices = {0, 1, 2, 0, 2, 3};
    mesh->RecalculateBounds();
    return mesh;
}

// Every case runs on an OpenGL 3.3 core context and on an OpenGL ES 3.0 one.
class GlRendererTest : public ::testing::TestWithParam<testsupport::GlProfile> {
protected:
    // Opens the context before the renderer starts, since the renderer's GL calls need a current
    // one. A skip or a failed assertion here keeps the test body from running, but googletest
    // still calls TearDown.
    void SetUp() override {
        if (const std::string skip = _context.Open(GetParam(), Size, Size); !skip.empty()) {
            GTEST_SKIP() << skip;
        }
        const auto initialized = renderer.Initialize();
        ASSERT_TRUE(initialized) << initialized.Error();
        // These settings are static and outlive a fixture, so the baseline is written before each
        // case: no fog, a plain blue sky and full white ambient light with the sun off. Under it a
        // material shows its own colour, and a case then changes just what it is about.
        engine::RenderSettings::fog = false;
        engine::RenderSettings::skyColor = {0.0f, 0.0f, 1.0f};
        engine::RenderSettings::horizonColor = {0.0f, 0.0f, 1.0f};
        engine::RenderSettings::ambientColor = glm::vec3(1.0f);
        engine::RenderSettings::sunIntensity = 0.0f;
    }

    void TearDown() override {
        // After a skip there is no context, and then Shutdown must not run. Otherwise it has to
        // come before Close, while its GL calls still have a context to act on.
        if (_context.IsOpen()) {
            renderer.Shutdown();
        }
        _context.Close();
    }

    // Quads placed here share the fixture's one mesh, so a case that needs other geometry assigns
    // a new mesh to the returned renderer instead of editing the shared one. As the mesh is 1 m
    // wide, the scale is the size in metres.
    engine::MeshRenderer& Place(glm::vec3 position, glm::vec3 scale, engine::MaterialPtr material) {
        auto& object = engine::GameObject::Create("Quad");
        object.transform().SetPosition(position);
        object.transform().SetLocalScale(scale);
        return object.AddComponent<engine::MeshRenderer>(quad, std::move(material));
    }

    // The camera stays where it was created, and the cases place their objects relative to that,
    // along +z. The far plane at 100 is what the fog case measures its wall against.
    engine::Camera& MainCamera() {
        auto& camera = engine::GameObject::Create("Main Camera").AddComponent<engine::Camera>();
        camera.farClipPlane = 100.0f;
        return camera;
    }

    // Reads the whole frame back and picks one pixel, with y counted down from the top row.
    // Pixel(32, 32) starts at byte (32 * 64 + 32) * 4 = 8320. The checks are EXPECT because
    // googletest's ASSERT macros cannot be used in a function that returns a value.
    glm::vec3 Pixel(int x, int y) {
        std::vector<std::uint8_t> rgba;
        int width = 0;
        int height = 0;
        EXPECT_TRUE(renderer.ReadPixels(rgba, width, height));
        EXPECT_EQ(width, Size);
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(x)) *
                               4;
        return glm::vec3(rgba[at], rgba[at + 1], rgba[at + 2]) / 255.0f;
    }

    // Gives each caller a material of its own. A case that keeps the pointer can change the
    // material after placing it and see the change in the next frame.
    static std::shared_ptr<engine::Material> Colored(glm::vec4 color) {
        auto material = std::make_shared<engine::Material>();
        material->color = color;
        return material;
    }

    engine::MeshPtr quad = Quad();
    // Members are destroyed in reverse order, so the context below goes before the renderer does.
    // That is why the renderer is shut down explicitly in TearDown and not left to its destructor.
    backend::GlRenderer renderer;

private:
    testsupport::GlTestContext _context;
};

// Compares channel by channel, so a failure shows which one is off. The tolerance of 0.08 is about
// 20 steps of 255.
void ExpectColor(glm::vec3 actual, glm::vec3 expected, const char* where) {
    EXPECT_NEAR(actual.r, expected.r, 0.08f) << where;
    EXPECT_NEAR(actual.g, expected.g, 0.08f) << where;
    EXPECT_NEAR(actual.b, expected.b, 0.08f) << where;
}

TEST_P(GlRendererTest, DrawsTheSkyAndALitMeshWhereTheCameraSeesThem) {
    MainCamera();
    Place({0, 0, 5}, glm::vec3(2.0f), Colored({1, 0, 0, 1}));
    renderer.RenderFrame(Size, Size);
    ExpectColor(Pixel(Size / 2, Size / 2), {1, 0, 0}, "the quad in the middle");
    ExpectColor(Pixel(1, 1), {0, 0, 1}, "the sky in the top corner");

    // The recorder counts the same draw calls for the same scene.
    backend::NullRenderer recorder;
    // The recorder is handed no scene: it walks the same live objects as the GL renderer, so
    // differing counts mean that the two disagree on what to draw.
    recorder.RenderFrame(Size, Size);
    EXPECT_EQ(renderer.LastStats().drawCalls, recorder.LastStats().drawCalls);
    EXPECT_EQ(renderer.LastStats().triangles, recorder.LastStats().triangles);
}

TEST_P(GlRendererTest, FogReachesItsColourAtTheFarClip) {
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogColor = {0.0f, 1.0f, 0.0f};
    MainCamera();
    // At 99.5 m the wall is just inside the far plane of 100, so it is not clipped yet is almost
    // as deep in the fog as anything can be. Its red must give way to the fog's green.
    Place({0, 0, 99.5f}, glm::vec3(200.0f), Colored({1, 0, 0, 1}));
    renderer.RenderFrame(Size, Size);
    ExpectColor(Pixel(Size / 2, Size / 2), {0, 1, 0}, "the far wall under full fog");
}

// With ambient light off, brightness comes from the sun alone. The direction is the way the light
// travels: +z goes from the camera to the wall and strikes the face whose normal is -z, while -z
// comes from behind. Both windings must give the same result, so the normal decides, not the
// triangle order.
TEST_P(GlRendererTest, SunLightsTheSideThatFacesItWhateverTheWinding) {
    engine::RenderSettings::ambientColor = glm::vec3(0.0f);
    engine::RenderSettings::sunIntensity = 1.0f;
    engine::RenderSettings::sunColor = glm::vec3(1.0f);
    MainCamera();
    struct Case {
        glm::vec3 sunDirection;
        bool reversedWinding;
        bool lit;
    };
    const Case cases[] = {{{0, 0, 1}, false, true},
                          {{0, 0, 1}, true, true},
                          {{0, 0, -1}, false, false},
                          {{0, 0, -1}, true, false}};
    auto& wall = Place({0, 0, 5}, glm::vec3(2.0f), Colored({1, 1, 1, 1}));
    for (const Case& c : cases) {
        auto mesh = Quad();
        if (c.reversedWinding) {
            // Swaps the last two corners of each triangle, {0, 1, 2} becoming {0, 2, 1}, which
            // turns the winding round while positions and normals stay as they were.
            mesh->indices = {0, 2, 1, 0, 3, 2};
        }
        wall.mesh = mesh;
        engine::RenderSettings::sunDirection = c.sunDirection;
        renderer.RenderFrame(Size, Size);
        const float red = Pixel(Size / 2, Size / 2).r;
        if (c.lit) {
            EXPECT_GT(red, 0.9f) << "sun behind the camera, winding reversed " << c.reversedWinding;
        } else {
            EXPECT_LT(red, 0.05f) << "sun behind the wall, winding reversed " << c.reversedWinding;
        }
    }
}

// Ambient light is off here and the sun is off from SetUp, so the lamp is the one source. It hangs
// 3 m in front of the wall, well within its range of 20.
TEST_P(GlRendererTest, SpotLightsOnlyWhatItsConeReaches) {
    engine::RenderSettings::ambientColor = glm::vec3(0.0f);
    MainCamera();
    Place({0, 0, 5}, glm::vec3(4.0f), Colored({1, 1, 1, 1}));
    auto& lamp = engine::GameObject::Create("Headlight");
    lamp.transform().SetPosition({0, 0, 2});
    auto& light = lamp.AddComponent<engine::Light>();
    light.range = 20.0f;
    light.spotAngle = 50.0f;
    struct Case {
        engine::LightType type;
        float yawDegrees;  // 0: shines along +z, at the wall
        bool lit;
    };
    // Turning the spot by 180 degrees points it away from the wall, which must go dark. The point
    // light keeps that same turn and must still light the wall, which shows that the cone, not the
    // distance or the position, made the difference.
    const Case cases[] = {{engine::LightType::Spot, 0.0f, true},
                          {engine::LightType::Spot, 180.0f, false},
                          {engine::LightType::Point, 180.0f, true}};
    for (const Case& c : cases) {
        light.type = c.type;
        lamp.transform().SetRotation(
            glm::angleAxis(glm::radians(c.yawDegrees), glm::vec3(0, 1, 0)));
        renderer.RenderFrame(Size, Size);
        const float red = Pixel(Size / 2, Size / 2).r;
        if (c.lit) {
            EXPECT_GT(red, 0.3f) << "yaw " << c.yawDegrees;
        } else {
            EXPECT_LT(red, 0.02f) << "yaw " << c.yawDegrees;
        }
    }
}

// The same quad is drawn twice with no light at all. Changing the float on the shared material
// between frames must be enough to make it show its full colour.
TEST_P(GlRendererTest, BrightMaterialShinesInTheDark) {
    engine::RenderSettings::ambientColor = glm::vec3(0.0f);
    MainCamera();
    auto brake = Colored({1, 0, 0, 1});
    auto& lamp = Place({0, 0, 5}, glm::vec3(2.0f), brake);
    (void)lamp;
    renderer.RenderFrame(Size, Size);
    EXPECT_LT(Pixel(Size / 2, Size / 2).r, 0.05f) << "unlit in the dark";
    brake->SetFloat("_IsBright", 1.0f);
    renderer.RenderFrame(Size, Size);
    EXPECT_GT(Pixel(Size / 2, Size / 2).r, 0.9f) << "a lit brake light";
}

TEST_P(GlRendererTest, PicturesAreSampledTopRowFirstAndAMissingOneDrawsWhiteOnce) {
    MainCamera();
    // 1 × 4: two green rows over two red ones, clamped so the halves stay pure.
    auto twoRows = std::make_shared<engine::Texture>(
        1, 4,
        std::vector<std::uint8_t>{0, 255, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255});
    twoRows->repeat = false;
    ASSERT_TRUE(engine::Textures::Register("Test/TwoRows", twoRows));
    auto pictured = Colored({1, 1, 1, 1});
    pictured->SetTexture("_MainTex", "Test/TwoRows");
    // Centred at -0.6 and 0.6, the 1 m quads span -1.1 to -0.1 and 0.1 to 1.1, so they do not
    // overlap and each can be sampled alone.
    Place({-0.6f, 0, 3}, glm::vec3(1.0f), pictured);
    auto missing = Colored({1, 1, 1, 1});
    missing->SetTexture("_MainTex", "Test/NotThere");
    Place({0.6f, 0, 3}, glm::vec3(1.0f), missing);
    // The capture starts before the first draw, and two frames follow: a warning given per frame
    // would be counted twice.
    engine::LogCapture log;
    renderer.RenderFrame(Size, Size);
    renderer.RenderFrame(Size, Size);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Test/NotThere"), 1u);
    // Camera looks along +z with +x to the right: the pictured quad is on the left.
    const int left = Size / 2 - 12;
    ExpectColor(Pixel(left, Size / 2 - 5), {0, 1, 0}, "upper half of the picture");
    ExpectColor(Pixel(left, Size / 2 + 5), {1, 0, 0}, "lower half of the picture");
    ExpectColor(Pixel(Size / 2 + 12, Size / 2), {1, 1, 1}, "the missing picture");
}

// Follows one texture through four frames, checking both the pixels and the bytes sent. The byte
// count is that of the latest frame, so it is read right after the frame it concerns.
TEST_P(GlRendererTest, PictureChangedInPlaceShowsItsNewRowsAndSendsOnlyThose) {
    MainCamera();
    // 1 × 8, green: then its lower half turns red in place, as letters join the glyph atlas.
    auto picture = std::make_shared<engine::Texture>(1, 8, std::vector<std::uint8_t>(32, 0));
    // Writes straight into the texture's bytes. A row starts at row * 4 because the picture is one
    // pixel wide; blue stays 0 from the initial fill.
    const auto paint = [&](int firstRow, int rows, std::uint8_t r, std::uint8_t g) {
        for (int row = firstRow; row < firstRow + rows; ++row) {
            const auto at = static_cast<std::size_t>(row) * 4;
            picture->rgba[at] = r;
            picture->rgba[at + 1] = g;
            picture->rgba[at + 3] = 255;
        }
    };
    paint(0, 8, 0, 255);
    picture->repeat = false;
    ASSERT_TRUE(engine::Textures::Register("Test/Changing", picture));
    auto pictured = Colored({1, 1, 1, 1});
    pictured->SetTexture("_MainTex", "Test/Changing");
    Place({0, 0, 3}, glm::vec3(1.0f), pictured);
    renderer.RenderFrame(Size, Size);
    ExpectColor(Pixel(Size / 2, Size / 2 + 5), {0, 1, 0}, "lower half before");

    for (int change = 0; change < 2; ++change) {
        paint(4, 4, 255, 0);
        // Editing the bytes is not enough: without this mark the renderer goes on showing its
        // cached copy.
        picture->MarkChanged();
        renderer.RenderFrame(Size, Size);
        ExpectColor(Pixel(Size / 2, Size / 2 - 5), {0, 1, 0}, "upper half kept");
        ExpectColor(Pixel(Size / 2, Size / 2 + 5), {1, 0, 0}, "lower half changed");
    }
    // The second change repainted the same rows alike: nothing needed to go up.
    EXPECT_EQ(renderer.LastStats().textureUploadBytes, 0);
    // Rows 6 and 7 go back to green while 4 and 5 stay red, so sending the whole picture, or the
    // whole red half, would show in the byte count.
    paint(6, 2, 0, 255);
    picture->MarkChanged();
    renderer.RenderFrame(Size, Size);
    EXPECT_EQ(renderer.LastStats().textureUploadBytes, 2 * 4) << "two rows of one pixel";
    ExpectColor(Pixel(Size / 2, Size / 2 + 7), {0, 1, 0}, "the bottom rows again");
    ExpectColor(Pixel(Size / 2, Size / 2 + 3), {1, 0, 0}, "the rows above them");
}

// Setting a texture slot has no effect until its keyword is on, so the quad stays white in the
// first frame and turns red in the second.
TEST_P(GlRendererTest, DecalKeywordAndOpponentOpacityChangeTheSurface) {
    MainCamera();
    ASSERT_TRUE(engine::Textures::Register("Decals/Test/decal", 1, 1, {255, 0, 0, 255}));
    auto paint = Colored({1, 1, 1, 1});
    paint->SetTexture("_DecalTex", "Decals/Test/decal");
    Place({0, 0, 5}, glm::vec3(2.0f), paint);
    renderer.RenderFrame(Size, Size);
    ExpectColor(Pixel(Size / 2, Size / 2), {1, 1, 1}, "decal slot set but keyword off");
    paint->EnableKeyword("_HASDECAL");
    renderer.RenderFrame(Size, Size);
    ExpectColor(Pixel(Size / 2, Size / 2), {1, 0, 0}, "decal on");

    // The opponent's bike: see-through by the global value, over the blue sky.
    paint->DisableKeyword("_HASDECAL");
    paint->EnableKeyword("_OPPONENT");
    engine::ShaderGlobals::SetFloat("_OpponentOpacity", 0.2f);
    renderer.RenderFrame(Size, Size);
    // White at 0.2 over blue gives 0.2 * 1 + 0.8 * 0 = 0.2 in red and green, and 0.2 * 1 + 0.8 * 1
    // = 1 in blue.
    ExpectColor(Pixel(Size / 2, Size / 2), {0.2f, 0.2f, 1.0f}, "opponent at 20 %");
}

TEST_P(GlRendererTest, CameraRenderTextureShowsOnAMaterial) {
    MainCamera().depth = 0.0f;
    // A mirror camera far away looks at a green square; its picture is the
    // texture of the square in front of the main camera.
    auto& mirrorObject = engine::GameObject::Create("Mirror");
    mirrorObject.transform().SetPosition({0, 500, 0});
    auto& mirror = mirrorObject.AddComponent<engine::Camera>();
    // One frame has to both draw the mirror's picture and show it on the glass, so the mirror
    // camera is given a depth well below the main camera's 0.
    mirror.depth = -100.0f;
    // Red, unlike the green square, so a picture that was merely cleared cannot pass for one that
    // was drawn.
    mirror.clearColor = {1, 0, 0, 1};
    mirror.targetTexture = std::make_shared<engine::RenderTexture>();
    mirror.targetTexture->width = 32;
    mirror.targetTexture->height = 32;
    ASSERT_TRUE(engine::Textures::Register("__MirrorReflectionTest", mirror.targetTexture));
    // At 500 m up the square is far beyond the main camera's far plane of 100, so green in the
    // middle can come only through the render texture.
    Place({0, 500, 5}, glm::vec3(20.0f), Colored({0, 1, 0, 1}));
    auto glass = Colored({1, 1, 1, 1});
    glass->SetTexture("_MainTex", "__MirrorReflectionTest");
    Place({0, 0, 3}, glm::vec3(2.0f), glass);
    // Camera pictures are left out at low quality, so the level is raised before the frame is
    // drawn.
    renderer.SetQuality(3);
    renderer.RenderFrame(Size, Size);
    ExpectColor(Pixel(Size / 2, Size / 2), {0, 1, 0}, "what the mirror camera sees");
    EXPECT_EQ(renderer.LastStats().cameras, 2);
}

// The scene mixes what needs building in advance: fog, a picture, a half-transparent material and
// a light. Prepare has to come after all of it is placed, and the frame that follows must then
// report zero uploads and zero first draws of a shader.
TEST_P(GlRendererTest, PreparedSceneDrawsItsFirstFrameWithoutUploadsOrNewShaders) {
    engine::RenderSettings::fog = true;
    MainCamera();
    ASSERT_TRUE(engine::Textures::Register("Test/Suit", 2, 2, std::vector<std::uint8_t>(16, 255)));
    auto suit = Colored({1, 0, 0, 1});
    suit->SetTexture("_MainTex", "Test/Suit");
    Place({-0.6f, 0, 3}, glm::vec3(1.0f), suit);
    auto glass = Colored({0, 1, 0, 0.5f});
    Place({0.6f, 0, 3}, glm::vec3(1.0f), glass);
    auto& lamp = engine::GameObject::Create("Lamp");
    lamp.transform().SetPosition({0, 0, 2});
    lamp.AddComponent<engine::Light>().range = 5.0f;
    renderer.Prepare(Size, Size);
    renderer.RenderFrame(Size, Size);
    const engine::RenderStats stats = renderer.LastStats();
    EXPECT_EQ(stats.meshUploads, 0);
    EXPECT_EQ(stats.textureUploads, 0);
    EXPECT_EQ(stats.shaderFirstDraws, 0);
    EXPECT_GT(Pixel(Size / 2 - 12, Size / 2).r, 0.9f) << "the pictured quad, lit";

    // Without preparing, the same frame uploads and builds what it draws.
    backend::GlRenderer fresh;
    // A second renderer in the same context starts with nothing uploaded. Its counts above zero
    // show that the zeros before came from Prepare and not from counters that never move.
    ASSERT_TRUE(fresh.Initialize());
    fresh.RenderFrame(Size, Size);
    EXPECT_GT(fresh.LastStats().meshUploads, 0);
    EXPECT_GT(fresh.LastStats().shaderFirstDraws, 0);
    // The fixture shuts down its own renderer only, so this one is released here, while the
    // context is still open.
    fresh.Shutdown();
}

TEST_P(GlRendererTest, MeshWithAnIndexPastItsVerticesWarnsAndTheRestStillDraws) {
    MainCamera();
    auto broken = Quad();
    // The valid indices are 0 to 3, so 7 spoils the second triangle while the first, the lower
    // right half, remains usable.
    broken->indices = {0, 1, 2, 0, 2, 7};
    auto& bad = Place({0.6f, 0, 3}, glm::vec3(1.0f), Colored({0, 1, 0, 1}));
    bad.mesh = broken;
    Place({-0.6f, 0, 3}, glm::vec3(1.0f), Colored({1, 0, 0, 1}));
    engine::LogCapture log;
    renderer.RenderFrame(Size, Size);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "indices past its 4 vertices"), 1u);
    ExpectColor(Pixel(Size / 2 - 12, Size / 2), {1, 0, 0}, "the sound quad");
    // Lies right of and below the quad's centre, inside the triangle that is still drawn; a point
    // in the upper left half would fall in the dropped one.
    ExpectColor(Pixel(Size / 2 + 14, Size / 2 + 6), {0, 1, 0}, "the broken quad's sound half");
}

// Runs each case once per profile, so a failure on one kind of context is reported apart from the
// other.
INSTANTIATE_TEST_SUITE_P(Contexts, GlRendererTest,
                         ::testing::Values(testsupport::GlProfile::Core,
                                           testsupport::GlProfile::Es),
                         [](const ::testing::TestParamInfo<testsupport::GlProfile>& context) {
                             // The returned name becomes the end of the test's name; googletest
                             // needs it to be unique within the suite and made of letters, digits
                             // or underscores.
                             return testsupport::GlProfileName(context.param);
                         });

}  // namespace
