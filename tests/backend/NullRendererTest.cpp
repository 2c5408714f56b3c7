// Rendering decisions, checked headless through the recorder: what is drawn,
// in which order, how it is batched and what each quality level leaves out.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "backend/null/NullRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/frame.h"
#include "engine/render/Camera.h"
#include "engine/render/LensOverlay.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleShape.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

// Builds a cube of side 1 centred on the origin, so each face lies 0.5 from the centre; the
// culling, lighting and shadow cases below rely on that half size. The bits of the corner number
// pick the signs: bit 0 for x, bit 1 for y, bit 2 for z, so corner 5 is (0.5, -0.5, 0.5).
engine::MeshPtr Cube() {
    auto mesh = std::make_shared<engine::Mesh>("Cube");
    for (int corner = 0; corner < 8; ++corner) {
        mesh->positions.emplace_back((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                     (corner & 4) ? 0.5f : -0.5f);
    }
    // Two triangles per face, with the faces in the order -z, +z, -y, +y, -x, +x. That makes 12
    // triangles a cube, the figure the triangle count in the batching test is built on.
    mesh->indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                     2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    // Has to come after the corners are filled in, since the bounds are derived from them and
    // culling works on the bounds.
    mesh->RecalculateBounds();
    return mesh;
}

// One screen camera at the origin looking along +z (far clip 100 m), and
// helpers to place cubes in front of it.
class NullRendererTest : public ::testing::Test {
protected:
    // One mesh shared by every placed cube, so cubes that also share a material can end up in one
    // draw.
    engine::MeshPtr cube = Cube();
    engine::MaterialPtr road = std::make_shared<engine::Material>("Road");
    // The camera belongs to its game object; the fixture holds a reference only. It adds one
    // screen pass to each rendered frame, which the pass counts below include.
    engine::Camera& camera =
        engine::GameObject::Create("Main Camera").AddComponent<engine::Camera>();
    backend::NullRenderer renderer;

    NullRendererTest() { camera.farClipPlane = 100.0f; }

    // Without a material the cube takes the shared road one, so plain cubes differ only in their
    // transform and can batch together. The returned reference is good only until the cube's
    // object is destroyed.
    engine::MeshRenderer& Place(glm::vec3 position, engine::MaterialPtr material = nullptr) {
        auto& object = engine::GameObject::Create("Cube");
        object.transform().SetPosition(position);
        return object.AddComponent<engine::MeshRenderer>(cube, material ? material : road);
    }

    // Having a target texture is what makes this a texture camera. Its pass is drawn only from
    // quality 2 up, so a test that expects it must set the quality.
    engine::Camera& Mirror(float depth = -100.0f) {
        auto& mirror = engine::GameObject::Create("Mirror").AddComponent<engine::Camera>();
        mirror.depth = depth;
        mirror.targetTexture = std::make_shared<engine::RenderTexture>();
        return mirror;
    }
};

// All three cubes stand side by side within the view, so being disabled or inactive is the only
// thing that can keep one out of the frame.
TEST_F(NullRendererTest, HiddenOrInactiveRenderersAreNotDrawn) {
    auto& shown = Place({0, 0, 10});
    auto& hidden = Place({1, 0, 10});
    auto& inactive = Place({-1, 0, 10});
    hidden.SetEnabled(false);
    inactive.gameObject().SetActive(false);
    renderer.RenderFrame();
    EXPECT_TRUE(renderer.WasDrawn(shown));
    EXPECT_TRUE(shown.isVisible());
    EXPECT_FALSE(renderer.WasDrawn(hidden));
    EXPECT_FALSE(hidden.isVisible());
    EXPECT_FALSE(renderer.WasDrawn(inactive));
    EXPECT_EQ(renderer.LastStats().objects, 1);

    // Hiding it later takes it out of the next frame and clears its flag.
    shown.SetEnabled(false);
    renderer.RenderFrame();
    EXPECT_FALSE(renderer.WasDrawn(shown));
    EXPECT_FALSE(shown.isVisible());
}

TEST_F(NullRendererTest, RendererDestroyedAfterItWasDrawnIsForgotten) {
    auto& doomed = Place({0, 0, 10});
    renderer.RenderFrame();
    ASSERT_TRUE(renderer.WasDrawn(doomed));
    engine::Destroy(doomed.gameObject());
    engine::Frame::Step(engine::Frame::HeadlessStepSeconds);  // gone at the end of the frame
    // By now the reference to the cube's renderer dangles, so the check goes through the object
    // count instead of asking about the renderer itself.
    renderer.RenderFrame();
    EXPECT_EQ(renderer.LastStats().objects, 0);
}

TEST_F(NullRendererTest, RenderersOutsideTheViewAreCulled) {
    struct Case {
        glm::vec3 position;
        bool drawn;
        const char* where;
    };
    // The two edge cases depend on the cube's half size. At z = 100.3 it spans 99.8 to 100.8, so
    // its front still lies inside the 100 m clip; at z = 0.1 it spans -0.4 to 0.6 and encloses the
    // camera. The cube at x = 60 sits about 80 degrees off the viewing axis.
    const Case cases[] = {
        {{0, 0, 10}, true, "ahead"},
        {{0, 0, -10}, false, "behind"},
        {{0, 0, 150}, false, "beyond the far clip"},
        {{0, 0, 100.3f}, true, "straddling the far clip"},
        {{60, 0, 10}, false, "far to the right"},
        {{0, 0, 0.1f}, true, "around the camera"},
    };
    // All cubes are placed before the single render, and the pointers keep the order of the cases,
    // so one index serves both lists.
    std::vector<engine::MeshRenderer*> placed;
    for (const Case& c : cases) {
        placed.push_back(&Place(c.position));
    }
    renderer.RenderFrame();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(renderer.WasDrawn(*placed[i]), cases[i].drawn) << cases[i].where;
    }
}

TEST_F(NullRendererTest, WideSceneryIsCulledByItsBoxNotItsSphere) {
    // A road piece's scenery: 500 m wide and 10 m long, whose bounding sphere reaches far
    // ahead of the camera even when the piece is wholly behind it.
    auto& behind = Place({0, 0, -20});
    // Scaled like this the box spans z = -25 to -15, wholly behind the camera, while its bounding
    // sphere has a radius of about 250 m and would reach to z = 230.
    behind.transform().SetLocalScale({500, 1, 10});
    auto& ahead = Place({0, 0, 20});
    // The opposite check: the corners of this box lie 250 m to either side, far outside the view,
    // though its middle fills it. Culling by asking whether any corner is inside would wrongly
    // lose it.
    ahead.transform().SetLocalScale({500, 1, 10});
    renderer.RenderFrame();
    EXPECT_FALSE(renderer.WasDrawn(behind));
    EXPECT_TRUE(renderer.WasDrawn(ahead));
}

TEST_F(NullRendererTest, OpaqueBatchesGoNearestFirst) {
    // Whatever order the materials sort in, the batch with the nearest item draws first.
    std::vector<engine::MaterialPtr> materials;
    for (int i = 0; i < 6; ++i) {
        materials.push_back(std::make_shared<engine::Material>("M" + std::to_string(i)));
        // Cubes are placed from z = 60 down to z = 10, the reverse of the expected order, so
        // drawing in placement order would fail. A material of its own keeps each cube in a
        // separate batch, hence six batches.
        Place({0, 0, 60.0f - 10.0f * static_cast<float>(i)}, materials.back());
    }
    renderer.RenderFrame();
    const auto& list = renderer.List();
    ASSERT_EQ(list.Batches().size(), 6u);
    float previous = 0.0f;
    for (const engine::DrawBatch& batch : list.Batches()) {
        const float distance = list.Items()[static_cast<std::size_t>(batch.firstItem)].distance;
        EXPECT_GT(distance, previous);
        previous = distance;
    }
}

// One light is moved and re-aimed for each case and the frame rendered anew, so the masks must be
// worked out afresh every time.
TEST_F(NullRendererTest, BatchesAreLitOnlyByTheLightsThatReachThem) {
    auto& lamp = engine::GameObject::Create("Lamp");
    auto& light = lamp.AddComponent<engine::Light>();
    struct Case {
        engine::LightType type;
        glm::vec3 at;
        float yawDegrees;  // 0: a spot shines along +z
        float range;
        bool reachesNear;  // the cube at z = 10
        bool reachesFar;   // the cube at z = 40
        const char* what;
    };
    // The lamp at z = 25 is 15 m from both cubes: range 20 reaches both, range 10 neither. The
    // last spot sits at x = 20 shining along +z, so the near cube is 90 degrees off its axis and
    // the far one about 34. With a spot angle of 50 the far cube is missed only because that angle
    // is the full cone, 25 degrees to each side.
    const Case cases[] = {
        {engine::LightType::Point, {0, 0, 10}, 0, 5, true, false, "a lamp beside the near cube"},
        {engine::LightType::Point, {0, 0, 25}, 0, 20, true, true, "a lamp between, reaching both"},
        {engine::LightType::Point, {0, 0, 25}, 0, 10, false, false, "a lamp reaching neither"},
        {engine::LightType::Spot, {0, 0, 20}, 0, 30, false, true, "a headlight shining away"},
        {engine::LightType::Spot, {0, 0, 20}, 180, 30, true, false, "a headlight shining back"},
        {engine::LightType::Spot, {20, 0, 10}, 0, 50, false, false, "a headlight to the side"},
    };
    auto& nearCube = Place({0, 0, 10});
    auto& farCube = Place({0, 0, 40});
    for (const Case& c : cases) {
        light.type = c.type;
        light.range = c.range;
        light.spotAngle = 50.0f;
        lamp.transform().SetPosition(c.at);
        lamp.transform().SetRotation(
            glm::angleAxis(glm::radians(c.yawDegrees), glm::vec3(0, 1, 0)));
        renderer.RenderFrame();
        const auto& list = renderer.List();
        ASSERT_EQ(list.Passes().size(), 1u);
        // The pass counts the light even when it reaches neither cube; which cubes it lights is
        // told by each item's mask alone.
        EXPECT_EQ(list.Passes()[0].lightCount, 1) << c.what;
        for (const engine::DrawItem& item : list.Items()) {
            const bool expected = item.renderer == &nearCube ? c.reachesNear : c.reachesFar;
            EXPECT_EQ(item.lightMask != 0u, expected)
                << c.what << (item.renderer == &nearCube ? ": near cube" : ": far cube");
        }
        // The two copies share mesh and material: one draw when lit alike, two otherwise.
        EXPECT_EQ(list.Batches().size(), c.reachesNear == c.reachesFar ? 1u : 2u) << c.what;
    }
    (void)farCube;
}

TEST_F(NullRendererTest, RepeatedMeshAndMaterialShareOneDrawCall) {
    auto lamp = std::make_shared<engine::Material>("Lamp");
    auto sign = std::make_shared<engine::Material>("Sign");
    for (int i = 0; i < 60; ++i) {
        const float z = 5.0f + static_cast<float>(i);
        Place({-2, 0, z}, road);
        // Lamp and sign alternate along the row, so batching has to gather matching items from
        // across the scene, not just neighbours. The 120 cubes split into 60 road, 30 lamp and 30
        // sign.
        Place({2, 0, z}, i % 2 == 0 ? lamp : sign);
    }
    renderer.RenderFrame();
    const engine::RenderStats stats = renderer.LastStats();
    EXPECT_EQ(stats.objects, 120);
    EXPECT_EQ(stats.drawCalls, 1 + 3) << "the sky and one batch per material";
    // 12 triangles for each of the 120 cubes, plus 2 that do not come from cubes: 1442 in all.
    EXPECT_EQ(stats.triangles, 2 + 120 * 12);
}

// Covers two ways a material becomes see-through: a keyword, and a colour alpha below 1. The
// expected order is road at 20 m, glass at 30 m, then the opponent at 5 m, so neither plain
// nearest-first nor plain farthest-first over all three would pass.
TEST_F(NullRendererTest, SeeThroughMaterialsDrawAfterTheOpaqueOnesFarthestFirst) {
    auto opponent = std::make_shared<engine::Material>("Opponent");
    opponent->EnableKeyword("_OPPONENT");
    auto glass = std::make_shared<engine::Material>("Glass");
    glass->color.a = 0.5f;
    auto& near = Place({0, 0, 5}, opponent);
    auto& far = Place({0, 0, 30}, glass);
    Place({0, 0, 20}, road);
    renderer.RenderFrame();
    const auto& batches = renderer.List().Batches();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_FALSE(batches[0].transparent);
    EXPECT_EQ(renderer.List().Items()[static_cast<std::size_t>(batches[1].firstItem)].renderer,
              &far);
    EXPECT_EQ(renderer.List().Items()[static_cast<std::size_t>(batches[2].firstItem)].renderer,
              &near);

    // A lower queue goes first whatever the distance (spray drawn under the rain).
    opponent->SetFloat("_RenderQueue", 2900.0f);
    renderer.RenderFrame();
    const auto& reordered = renderer.List().Batches();
    EXPECT_EQ(renderer.List().Items()[static_cast<std::size_t>(reordered[1].firstItem)].renderer,
              &near);
}

TEST_F(NullRendererTest, TextureCamerasDrawFirstThenScreenCamerasByDepth) {
    auto& overlayCamera = engine::GameObject::Create("Second").AddComponent<engine::Camera>();
    overlayCamera.depth = 5.0f;
    camera.depth = 1.0f;
    // The mirror gets the highest depth of the three cameras and must still come first, because
    // its picture has to be ready before a screen pass can show it.
    auto& mirror = Mirror(10.0f);
    renderer.SetQuality(3);
    renderer.RenderFrame();
    const auto& passes = renderer.LastFrame().passes;
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[0].camera, &mirror);
    EXPECT_TRUE(passes[0].toTexture);
    EXPECT_EQ(passes[1].camera, &camera);
    EXPECT_EQ(passes[2].camera, &overlayCamera);
    // Only the first screen camera clears the picture and draws the sky.
    EXPECT_TRUE(renderer.List().Passes()[1].clearColorBuffer);
    EXPECT_FALSE(renderer.List().Passes()[2].clearColorBuffer);
    EXPECT_FALSE(renderer.List().Passes()[2].drawSky);
}

TEST_F(NullRendererTest, QualityDecidesMirrorsShadowsAndLensOverlays) {
    auto& mirror = Mirror();
    auto& bike = Place({0, 0, 10});
    bike.castsShadow = true;
    auto& drops = engine::GameObject::Create("WaterDrops").AddComponent<engine::LensOverlay>();
    drops.texture = "Lens/WaterDrops";
    struct Case {
        int quality;
        bool mirror;
        bool shadow;
        bool overlay;
    };
    // Shadows and lens overlays start at quality 1, mirrors at 2. Levels out of range act like the
    // nearest valid one: -4 gives the results of 0, and 9 those of 3.
    const Case cases[] = {{0, false, false, false},  {1, false, true, true},
                          {2, true, true, true},     {3, true, true, true},
                          {-4, false, false, false}, {9, true, true, true}};
    for (const Case& c : cases) {
        renderer.SetQuality(c.quality);
        renderer.RenderFrame();
        EXPECT_EQ(renderer.DrewCamera(mirror), c.mirror) << "quality " << c.quality;
        EXPECT_EQ(renderer.List().Shadows().size(), c.shadow ? 1u : 0u) << "quality " << c.quality;
        EXPECT_EQ(renderer.List().Overlays().size(), c.overlay ? 1u : 0u)
            << "quality " << c.quality;
    }
}

// One overlay is hidden through its object and another through its component; both must be left
// out. The quality is not set here, so the test relies on the renderer starting at a level that
// draws overlays.
TEST_F(NullRendererTest, HiddenLensOverlayIsNotDrawn) {
    auto& drops = engine::GameObject::Create("WaterDrops").AddComponent<engine::LensOverlay>();
    auto& flakes = engine::GameObject::Create("SnowDrops").AddComponent<engine::LensOverlay>();
    flakes.gameObject().SetActive(false);
    auto& flash = engine::GameObject::Create("Lightning").AddComponent<engine::LensOverlay>();
    flash.SetEnabled(false);
    renderer.RenderFrame();
    ASSERT_EQ(renderer.List().Overlays().size(), 1u);
    EXPECT_EQ(renderer.List().Overlays().front(), &drops);
}

TEST_F(NullRendererTest, BlobShadowSitsOnTheGroundUnderItsRenderer) {
    auto& bike = Place({3, 0.5f, 20});
    bike.castsShadow = true;
    renderer.RenderFrame();
    ASSERT_EQ(renderer.List().Shadows().size(), 1u);
    // A shadow is recorded as a matrix; applying it to the origin gives the blob's centre in the
    // world. The cube's centre is at y = 0.5, so its bottom is at 0 and the blob at 0.03.
    const glm::vec4 center = renderer.List().Shadows().front() * glm::vec4(0, 0, 0, 1);
    EXPECT_NEAR(center.x, 3.0f, 1e-4f);
    EXPECT_NEAR(center.y, 0.03f, 1e-4f) << "the bottom of the cube, lifted a hair";
    EXPECT_NEAR(center.z, 20.0f, 1e-4f);
}

TEST_F(NullRendererTest, RenderOnceDrawsADisabledCameraIntoItsTextureOnce) {
    auto& photo = engine::GameObject::Create("PhotoCamera").AddComponent<engine::Camera>();
    photo.SetEnabled(false);
    auto picture = std::make_shared<engine::RenderTexture>();
    picture->width = 512;
    picture->height = 256;
    engine::RenderRequests::RenderOnce(photo, picture);
    renderer.SetQuality(0);  // pictures on demand are taken at every quality
    renderer.RenderFrame();
    ASSERT_TRUE(renderer.DrewCamera(photo));
    // The picture's pass is at the front because texture cameras go before the screen camera, and
    // it takes its size from the requested texture.
    EXPECT_EQ(renderer.LastFrame().passes.front().width, 512);
    // No new request is made, so this frame shows that the first one used the request up.
    renderer.RenderFrame();
    EXPECT_FALSE(renderer.DrewCamera(photo));
}

TEST_F(NullRendererTest, RenderOnceOfADestroyedCameraIsDropped) {
    auto& photoObject = engine::GameObject::Create("PhotoCamera");
    auto& photo = photoObject.AddComponent<engine::Camera>();
    engine::RenderRequests::RenderOnce(photo, std::make_shared<engine::RenderTexture>());
    engine::Destroy(photoObject);
    engine::Frame::Step(1.0f / 60.0f);  // destruction happens at the end of a frame
    renderer.RenderFrame();
    // The one pass left is the fixture's own camera. The request must also leave the queue, or it
    // would go on pointing at a destroyed camera.
    EXPECT_EQ(renderer.LastFrame().passes.size(), 1u);
    EXPECT_EQ(engine::RenderRequests::Pending(), 0u);
}

TEST_F(NullRendererTest, ObjectsThatSurviveLoadsAreDrawn) {
    auto& kept = Place({0, 0, 10});
    engine::SceneManager::DontDestroyOnLoad(kept.gameObject());
    renderer.RenderFrame();
    EXPECT_TRUE(renderer.WasDrawn(kept));
}

TEST_F(NullRendererTest, LiveParticlesFollowTheQualityBudget) {
    auto& rain = engine::GameObject::Create("Rain").AddComponent<engine::ParticleSystem>();
    rain.transform().SetPosition({0, 5, 20});
    // At 4000 a second the system would emit 400 particles in a tenth of a second, so the cap and
    // the quality budget set the count, not the emission rate. Quality 0 allows a quarter of the
    // 400, quality 3 all of them.
    rain.maxParticles = 400;
    rain.emissionRate = 4000.0f;
    rain.startLifetime = 10.0f;
    rain.Play();
    struct Case {
        int quality;
        int expected;
    };
    // Drawn from the frame, so particles age by the game clock.
    engine::Frame::SetRenderHook([this] { renderer.RenderFrame(); });
    for (const Case c : {Case{0, 100}, Case{3, 400}}) {
        renderer.SetQuality(c.quality);
        for (int frame = 0; frame < 120; ++frame) {
            engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
        }
        EXPECT_EQ(renderer.LastStats().particles, c.expected) << "quality " << c.quality;
    }
    // Stopped and cleared: nothing left to draw.
    rain.Stop();
    rain.Clear();
    // The hook is still set, so this step renders the frame that the checks below read. It is
    // cleared right after because it captures the fixture, which is gone once the test ends.
    engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
    engine::Frame::SetRenderHook(nullptr);
    EXPECT_EQ(renderer.LastStats().particles, 0);
    EXPECT_FALSE(renderer.List().Passes().front().drawParticles);
}

TEST_F(NullRendererTest, LocalSpaceParticlesRideAlongWithTheirObject) {
    engine::Frame::SetRenderHook([this] { renderer.RenderFrame(); });
    struct Case {
        bool localSpace;
        float expectedX;  // after the object moved 5 m to the right
    };
    for (const Case c : {Case{true, 5.0f}, Case{false, 0.0f}}) {
        auto& object = engine::GameObject::Create("Flame");
        object.transform().SetPosition({0, 0, 10});
        auto& flame = object.AddComponent<engine::ParticleSystem>();
        auto& shape = object.AddComponent<engine::ParticleShape>();
        shape.localSpace = c.localSpace;
        // One particle from a single burst, with no further emission and no speed of its own, so a
        // change in its position can only come from the object's move.
        shape.burstCount = 1;
        flame.loop = false;
        flame.emissionRate = 0.0f;
        flame.startSpeed = 0.0f;
        flame.startLifetime = 10.0f;
        flame.Play();
        // This step emits the particle while the object is still at x = 0; the next one, after the
        // move, records where it is drawn. A world-space particle stays at 0, a local one follows
        // to 5.
        engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
        object.transform().SetPosition({5, 0, 10});
        engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
        ASSERT_EQ(renderer.List().Particles().size(), 1u);
        EXPECT_NEAR(renderer.List().Particles().front().position.x, c.expectedX, 1e-4f)
            << "local space " << c.localSpace;
        engine::Destroy(object);
        // Lets the destruction take effect, so the next case again finds exactly one particle in
        // the list.
        engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
    }
    engine::Frame::SetRenderHook(nullptr);
}

TEST_F(NullRendererTest, EachFrameRecordsTheInterfaceDrawnOverTheScene) {
    auto& canvas = engine::GameObject::Create("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& box = engine::GameObject::Create("Box", canvas).AddComponent<engine::Image>();
    auto& label = engine::GameObject::Create("Label", canvas).AddComponent<engine::Text>();
    label.text = "GO";
    renderer.RenderFrame(1280, 720);
    const engine::UiDrawList& drawn = renderer.LastInterface();
    ASSERT_EQ(drawn.Drawn().size(), 2u);
    EXPECT_EQ(drawn.Drawn()[0], &box);
    EXPECT_EQ(drawn.Drawn()[1], &label);
    // The plain box and the letters sample different pictures: two draws, three quads.
    EXPECT_EQ(renderer.LastStats().interfaceDrawCalls, 2);
    // One quad for the box and one for each of the two letters in "GO".
    EXPECT_EQ(renderer.LastStats().interfaceQuads, 3);

    // A closed screen draws nothing the next frame.
    canvas.SetActive(false);
    renderer.RenderFrame(1280, 720);
    EXPECT_TRUE(renderer.LastInterface().Drawn().empty());
    EXPECT_EQ(renderer.LastStats().interfaceDrawCalls, 0);
}

}  // namespace
