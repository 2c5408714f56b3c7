// Rain, snow and lightning from the shipped templates and a race camera, on a motorbike held
// still by the test: density by quality, lens overlays, following the motorbike, sound by the
// effects volume, the rhythm of the flashes, and the mirror's texture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/prefabs/EffectPrefabs.h"
#include "content/scenes/Lighting.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "game/controls/CameraController.h"
#include "game/data/DataController.h"
#include "game/effects/LightningController.h"
#include "game/effects/MirrorView.h"
#include "game/effects/RainController.h"
#include "game/effects/SnowController.h"
#include "game/run/GameController.h"
#include "tests/game/vehicle/BikeFixture.h"

namespace {

using game::DataController;

// Every clip path answers with a tenth of a second of silence, so sources really play.
void InstallSilentClips() {
    // The path serves just as the clip's name, so no sound file has to exist. 800 samples at 8000
    // a second give the 0.1 s.
    engine::AudioClips::SetLoader([](std::string_view path) {
        return std::make_shared<const engine::AudioClip>(std::string(path), 8000,
                                                         std::vector<std::int16_t>(800, 0));
    });
}

// Puts a disabled motorbike and a race camera in the active scene before each test. Tests then
// change quality, volume, speed or position, and read the outcome from the effect's particles and
// sound or from the camera's lens overlays.
class WeatherFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InstallSilentClips();
        // Quality and volume live behind static calls, so they are set here to known values before
        // the camera or an effect can read them.
        DataController::SetQualityLevel(0);
        DataController::SetSfxVolume(1.0f);
        ride = std::make_unique<testsupport::BikeFixture>();
        // With its component disabled, the motorbike leaves alone the speed and position that a
        // test writes to it.
        ride->bike->SetEnabled(false);
        game::GameController::PlayerCar = ride->bike;
        // Winter at night is the one pairing whose camera carries lightning, which the lightning
        // tests look up among the camera's children.
        cameraObject = &content::BuildRaceCamera(engine::SceneManager::ActiveScene(),
                                                 game::MapType::Winter, game::TimeOfDay::Night);
        camera = cameraObject->GetComponent<game::CameraController>();
        camera->SetEnabled(true);
    }

    // The path must name a template whose root object holds a T, because the result is
    // dereferenced at once. ASSERT_NE is no option in a function that returns a value, so the
    // expectation merely reports the path.
    template <typename T>
    T& MakeEffect(const char* path) {
        engine::GameObject* effect = engine::Resources::Instantiate(path);
        EXPECT_NE(effect, nullptr) << path;
        return *effect->GetComponent<T>();
    }

    std::unique_ptr<testsupport::BikeFixture> ride;
    engine::GameObject* cameraObject = nullptr;
    game::CameraController* camera = nullptr;
};

// [Section] Density and lens

TEST(WeatherDensity, ByQualityLevelWithAnyOtherLevelReadAsTheLowest) {
    // Levels -1 and 7 lie on either side of the range 0 to 3 and must give the same row as level
    // 0.
    struct {
        int level;
        float rain, spray, snow;
        bool lens;
    } const cases[] = {{0, 500, 200, 500, false},  {1, 1500, 300, 1500, true},
                       {2, 2000, 500, 2000, true}, {3, 3000, 1000, 3000, true},
                       {-1, 500, 200, 500, false}, {7, 500, 200, 500, false}};
    for (const auto& c : cases) {
        const game::WeatherDensity d = game::DensityForQuality(c.level);
        EXPECT_EQ(d.rain, c.rain) << c.level;
        EXPECT_EQ(d.rainSpray, c.spray) << c.level;
        EXPECT_EQ(d.snow, c.snow) << c.level;
        EXPECT_EQ(d.lensOverlay, c.lens) << c.level;
    }
}

TEST_F(WeatherFixture, RainThickensAndDropsShowWhenTheQualityRisesDuringTheRun) {
    auto& rain = MakeEffect<game::RainController>("Effects/Rain");
    // One frame lets the effect start up and take the saved quality before its rates are read.
    ride->Frames(1);
    EXPECT_EQ(rain.Particles()->emissionRate, 500.0f);
    EXPECT_EQ(rain.spitParticleSystem->emissionRate, 200.0f);
    EXPECT_FALSE(camera->IsWaterDropsShown());
    EXPECT_FALSE(camera->waterDrops->ActiveSelf());

    // No frame runs between this call and the checks, so the new level has to reach the running
    // effect and the lens within the call itself.
    DataController::SetQualityLevel(2);
    EXPECT_EQ(rain.Particles()->emissionRate, 2000.0f);
    EXPECT_EQ(rain.spitParticleSystem->emissionRate, 500.0f);
    EXPECT_TRUE(camera->waterDrops->ActiveSelf());
    EXPECT_FALSE(camera->snowDrops->ActiveSelf());

    // No drops on the lens once the rain is gone.
    engine::Destroy(rain.gameObject());
    // The drops are checked after a frame, once the destruction has been carried out.
    ride->Frames(1);
    EXPECT_FALSE(camera->waterDrops->ActiveSelf());
}

TEST_F(WeatherFixture, SnowFlakesShowOnTheLensAtTheHigherQualities) {
    // Here the level is set before the snow is made, so the effect must pick it up while starting;
    // the later drop to 0 must clear the lens without another frame.
    DataController::SetQualityLevel(3);
    auto& snow = MakeEffect<game::SnowController>("Effects/Snow");
    ride->Frames(1);
    EXPECT_EQ(snow.Particles()->emissionRate, 3000.0f);
    EXPECT_TRUE(camera->snowDrops->ActiveSelf());
    EXPECT_FALSE(camera->waterDrops->ActiveSelf());
    DataController::SetQualityLevel(0);
    EXPECT_FALSE(camera->snowDrops->ActiveSelf());
}

// Flakes and drops take the light of the scene they fall in: full white by day, dimmed and blue
// under the moon, never brighter than their template.
TEST_F(WeatherFixture, FlakesAndDropsAreLitByTheScene) {
    struct Case {
        game::TimeOfDay time;
        bool dimmed;
    } const cases[] = {{game::TimeOfDay::Day, false}, {game::TimeOfDay::Night, true}};
    for (const Case& c : cases) {
        // The light is applied before the effects are made, so they start up in the scene whose
        // light they should take.
        content::ApplyLighting(content::LightingFor(game::MapType::Winter, c.time));
        auto& snow = MakeEffect<game::SnowController>("Effects/Snow");
        auto& rain = MakeEffect<game::RainController>("Effects/Rain");
        ride->Frames(1);
        const glm::vec4 flake = snow.Particles()->startColor;
        const glm::vec4 drop = rain.Particles()->startColor;
        if (c.dimmed) {
            EXPECT_LT(flake.r, 0.9f);
            EXPECT_GT(flake.b, flake.r) << "moonlight is blue";
            EXPECT_LT(drop.g, 0.7f);
        } else {
            // By day the flake colour must be exactly white, with no tolerance; by night the
            // checks are ranges, as the tint depends on the scene's light.
            EXPECT_EQ(glm::vec3(flake), glm::vec3(1.0f));
        }
        EXPECT_GT(flake.r, 0.3f) << "flakes stay visible";
        engine::Destroy(snow.gameObject());
        engine::Destroy(rain.gameObject());
        // The frame after the two Destroy calls clears this pass, so the next one starts with new
        // effects under the new light.
        ride->Frames(1);
    }
}

TEST_F(WeatherFixture, SettingTheQualityBeforeTheEffectStartsRunsItsStartUpFirst) {
    auto& rain = MakeEffect<game::RainController>("Effects/Rain");
    rain.SetQuality(3);  // as the run controller does right after making it
    // No frame has run yet, so a non-null particle system means SetQuality did the start-up
    // itself. The saved level is still 0 from SetUp, so the rates of 3000 and 1000 come from the
    // argument.
    ASSERT_NE(rain.Particles(), nullptr);
    EXPECT_EQ(rain.Particles()->emissionRate, 3000.0f);
    EXPECT_EQ(rain.spitParticleSystem->emissionRate, 1000.0f);
    EXPECT_TRUE(camera->IsWaterDropsShown());
}

// [Section] Following the motorbike

TEST_F(WeatherFixture, RainAndSnowRideAheadAndStreamTowardTheCamera) {
    auto& rain = MakeEffect<game::RainController>("Effects/Rain");
    auto& snow = MakeEffect<game::SnowController>("Effects/Snow");
    // The rows follow straight lines: distance ahead is 10 + 0.12 * speed, rain speed is -0.5 *
    // speed and snow speed is -0.4 * speed. At 200 that gives 34, -100 and -80. The last row picks
    // up speed again after a standstill, so values must not stick at zero.
    struct {
        float speed;
        float ahead;
        float rainSpeed;
        float snowSpeed;
    } const cases[] = {{200.0f, 34.0f, -100.0f, -80.0f},
                       {0.0f, 10.0f, 0.0f, 0.0f},
                       {100.0f, 22.0f, -50.0f, -40.0f}};
    for (const auto& c : cases) {
        ride->bike->CurrentSpeed = c.speed;
        // The motorbike stands off the middle at x = -4.5, while the effects are expected at x = 0
        // and y = 10: they follow it along z alone. At speed 200 they sit at z = 250 + 34 = 284.
        ride->bike->transform().SetPosition({-4.5f, 0.0f, 250.0f});
        ride->Frames(1);
        for (const game::WeatherEffect* effect :
             {static_cast<game::WeatherEffect*>(&rain), static_cast<game::WeatherEffect*>(&snow)}) {
            const glm::vec3 at = effect->transform().Position();
            EXPECT_FLOAT_EQ(at.x, 0.0f);
            EXPECT_FLOAT_EQ(at.y, 10.0f);
            EXPECT_NEAR(at.z, 250.0f + c.ahead, 1e-3f) << c.speed << " km/h";
        }
        EXPECT_FLOAT_EQ(rain.Particles()->startSpeed, c.rainSpeed);
        EXPECT_FLOAT_EQ(snow.Particles()->startSpeed, c.snowSpeed);
    }
}

// [Section] Sound

TEST_F(WeatherFixture, RainIsHeardOnlyAboveAnEffectsVolumeOfZero) {
    // Starting at zero covers an effect that starts up silent; the later changes must start and
    // stop the loop at once, as no frame runs between them and the checks.
    DataController::SetSfxVolume(0.0f);
    auto& rain = MakeEffect<game::RainController>("Effects/Rain");
    ride->Frames(1);
    EXPECT_FALSE(rain.IsSoundPlaying());

    DataController::SetSfxVolume(0.6f);
    EXPECT_TRUE(rain.IsSoundPlaying());
    EXPECT_FLOAT_EQ(rain.rainSound->Volume(), 0.6f);
    EXPECT_TRUE(rain.rainSound->Loop());

    DataController::SetSfxVolume(0.0f);
    EXPECT_FALSE(rain.IsSoundPlaying());
}

// [Section] Lightning

struct FlashLog {
    std::vector<float> starts;  // game times the overlay came on after being off
    // Counts more than its name says: also frames where a bolt is lit without the overlay, or the
    // overlay shows without a bolt.
    int framesWithTwoBolts = 0;
};

// Steps the game one frame at a time and notes each change of the overlay from off to on. At 60
// frames a second, 90 seconds make 5400 frames, and the 0.1 s dark gap lasts about 6 of them, so
// the two lightings of a flash are seen apart.
FlashLog WatchLightning(testsupport::BikeFixture& ride, const game::CameraController& camera,
                        const game::LightningController& lightning, float seconds) {
    FlashLog log;
    bool wasShown = false;
    const int frames = static_cast<int>(seconds * 60.0f);
    for (int frame = 0; frame < frames; ++frame) {
        ride.Frames(1);
        const bool shown = camera.IsLightningShown();
        if (shown && !wasShown) {
            log.starts.push_back(engine::Time::time());
        }
        wasShown = shown;
        int lit = 0;
        for (const engine::GameObject* bolt : lightning.lightnings) {
            lit += bolt->ActiveSelf() ? 1 : 0;
        }
        // Two lit bolts always count. With one lit bolt the overlay must show, and with none it
        // must not: lit = 0 and shown = true compares false with true and is counted.
        if (lit > 1 || (lit == 1) != shown) {
            ++log.framesWithTwoBolts;
        }
    }
    return log;
}

TEST_F(WeatherFixture, LightningFlashesTwiceEveryFiveToTenSecondsWithThunder) {
    auto* lightning = cameraObject->GetComponentInChildren<game::LightningController>();
    ASSERT_NE(lightning, nullptr);
    // Even with the longest waits, the first flash comes after about 10 s and the others about
    // 10.25 s apart, so the eighth starts near 10 + 7 * 10.25 = 81.75 s, inside the 90 s watched.
    const FlashLog log = WatchLightning(*ride, *camera, *lightning, 90.0f);
    // Each flash lights twice (0.1 s lit, 0.1 s dark, 0.05 s lit).
    ASSERT_GE(lightning->FlashCount(), 8);
    ASSERT_EQ(static_cast<int>(log.starts.size()), 2 * lightning->FlashCount());
    EXPECT_EQ(log.framesWithTwoBolts, 0) << "one bolt at a time, lit exactly with the overlay";
    // Starts come in pairs, so i is the first lighting of a flash, i + 1 its second and i + 2 the
    // first of the next flash, which the last pair does not have.
    for (std::size_t i = 0; i + 1 < log.starts.size(); i += 2) {
        // The second lighting follows 0.1 s lit and 0.1 s dark, so 0.2 s after the first, give or
        // take one and a half frames.
        EXPECT_NEAR(log.starts[i + 1] - log.starts[i], 0.2f, 1.5f / 60.0f);
        if (i + 2 < log.starts.size()) {
            const float gap = log.starts[i + 2] - log.starts[i];
            // A flash lasts 0.1 + 0.1 + 0.05 = 0.25 s and the wait comes on top, so first
            // lightings lie 5.25 to 10.25 s apart, with two frames allowed at the upper end.
            EXPECT_GE(gap, 5.25f);
            EXPECT_LE(gap, 10.25f + 2.0f / 60.0f);
        }
    }
    // Thunder counts once per flash, not once per lighting.
    EXPECT_EQ(lightning->ThunderCount(), lightning->FlashCount());
}

TEST_F(WeatherFixture, LightningIsSilentAtAnEffectsVolumeOfZero) {
    DataController::SetSfxVolume(0.0f);
    auto* lightning = cameraObject->GetComponentInChildren<game::LightningController>();
    ASSERT_NE(lightning, nullptr);
    // Long enough for two flashes at the longest waits: about 10 s, then 10.25 s more. The flash
    // count shows that the lightning keeps running while the thunder is held back.
    ride->Seconds(25.0f);
    EXPECT_GE(lightning->FlashCount(), 2);
    EXPECT_EQ(lightning->ThunderCount(), 0);
    EXPECT_FALSE(lightning->myAudio->IsPlaying());
}

TEST(RaceCameraContent, OnlyStormyScenesHaveLightning) {
    for (game::MapType map : {game::MapType::Village, game::MapType::City, game::MapType::Winter}) {
        for (game::TimeOfDay time :
             {game::TimeOfDay::Day, game::TimeOfDay::Evening, game::TimeOfDay::Night}) {
            engine::GameObject& object =
                content::BuildRaceCamera(engine::SceneManager::ActiveScene(), map, time);
            // The search covers just the camera built in this pass, so cameras from earlier passes
            // cannot change the answer.
            const bool has = object.GetComponentInChildren<game::LightningController>() != nullptr;
            EXPECT_EQ(has, map == game::MapType::Winter && time == game::TimeOfDay::Night);
            engine::Destroy(object);
        }
    }
}

// [Section] Mirror view

TEST(MirrorView, RendersFirstIntoItsOwnSmallTextureWhileEnabled) {
    engine::GameObject& object = engine::GameObject::Create("Mirror");
    engine::GameObject& cameraObject = engine::GameObject::Create("MirrorCamera", object);
    auto& mirrorCamera = cameraObject.AddComponent<engine::Camera>();
    auto& mirror = object.AddComponent<game::MirrorView>();
    // The camera and the material are handed over before the first frame, because the texture, the
    // camera's target and the material's picture are all expected to be in place after it.
    mirror.cam = &mirrorCamera;
    mirror.reflectionMaterial = std::make_shared<engine::Material>("mirror_glass");
    engine::Frame::Step(engine::Frame::HeadlessStepSeconds);

    ASSERT_NE(mirror.m_ReflectionTexture, nullptr);
    EXPECT_EQ(mirror.m_ReflectionTexture->width, game::MirrorView::TextureWidthPx);
    EXPECT_EQ(mirror.m_ReflectionTexture->height, game::MirrorView::TextureHeightPx);
    EXPECT_EQ(mirrorCamera.targetTexture, mirror.m_ReflectionTexture);
    // Cameras draw in order of rising depth, so a low value puts the reflection ahead of the
    // picture that shows it.
    EXPECT_EQ(mirrorCamera.depth, -100.0f);
    // rfind with position 0 can match at the very start alone, which makes this a check for the
    // prefix.
    EXPECT_EQ(mirror.TexturePath().rfind("__MirrorReflection", 0), 0u);
    EXPECT_TRUE(engine::Textures::Contains(mirror.TexturePath()));
    ASSERT_NE(mirror.reflectionMaterial->GetTexture("_MainTex"), nullptr);
    EXPECT_EQ(*mirror.reflectionMaterial->GetTexture("_MainTex"), mirror.TexturePath());
    EXPECT_TRUE(mirror.IsRendering());
    // The screen camera is never the mirror's.
    EXPECT_NE(engine::Camera::Main(), &mirrorCamera);

    // Switching the component off and on must show in IsRendering right away, without a frame in
    // between.
    mirror.SetEnabled(false);
    EXPECT_FALSE(mirror.IsRendering());
    mirror.SetEnabled(true);
    EXPECT_TRUE(mirror.IsRendering());

    // The path is copied out first, because the mirror can no longer be asked once its object is
    // destroyed. The texture must leave the registry along with the mirror.
    const std::string path = mirror.TexturePath();
    engine::Destroy(object);
    engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
    EXPECT_FALSE(engine::Textures::Contains(path));
}

// A mirror with glass draws only while the glass is in the screen camera's picture, big enough
// to see; meanwhile the glass shows its plain picture, not a stale reflection.
TEST(MirrorView, DrawsOnlyWhileItsGlassIsOnTheScreen) {
    engine::GameObject& screenObject = engine::GameObject::Create("Screen");
    auto& screen = screenObject.AddComponent<engine::Camera>();
    engine::GameObject& object = engine::GameObject::Create("Mirror");
    auto glass = std::make_shared<engine::Material>("mirror_glass");
    auto quad = std::make_shared<engine::Mesh>("glass");
    quad->positions = {{-0.05f, -0.02f, 0.0f}, {0.05f, -0.02f, 0.0f}, {0.05f, 0.02f, 0.0f}};
    quad->indices = {0, 1, 2};
    // The positions are written straight into the mesh, so its bounds have to be worked out before
    // anything can judge where the glass lies or how big it looks.
    quad->RecalculateBounds();
    engine::GameObject::Create("glass", object).AddComponent<engine::MeshRenderer>(quad, glass);
    auto& mirrorCamera =
        engine::GameObject::Create("MirrorCamera", object).AddComponent<engine::Camera>();
    auto& mirror = object.AddComponent<game::MirrorView>();
    mirror.cam = &mirrorCamera;
    // The glass renderer and the mirror share one material, so its main texture is what the glass
    // shows.
    mirror.reflectionMaterial = glass;
    // The glass is 0.1 wide: at a distance of 0.6 that is a sixth of the distance, at 40 just
    // 1/400. At x = 3 and z = 0.6 it lies nearly 79 degrees off the view axis. The last row
    // repeats the first, so drawing must resume after a pause.
    struct Case {
        const char* name;
        glm::vec3 mirrorAt;
        bool draws;
    } const cases[] = {{"close ahead", {0.0f, 0.0f, 0.6f}, true},
                       {"behind the camera", {0.0f, 0.0f, -0.6f}, false},
                       {"a speck far ahead", {0.0f, 0.0f, 40.0f}, false},
                       {"off to the side", {3.0f, 0.0f, 0.6f}, false},
                       {"back ahead", {0.0f, 0.0f, 0.6f}, true}};
    for (const Case& c : cases) {
        object.transform().SetPosition(c.mirrorAt);
        // The frame has to run after the move, so that the mirror judges its new place.
        engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
        EXPECT_EQ(mirror.IsRendering(), c.draws) << c.name;
        ASSERT_NE(glass->GetTexture("_MainTex"), nullptr);
        EXPECT_EQ(*glass->GetTexture("_MainTex"),
                  c.draws ? mirror.TexturePath() : std::string(game::MirrorView::PlainGlassPath))
            << c.name;
    }
    EXPECT_EQ(engine::Camera::Main(), &screen);
}

TEST(MirrorView, OnAMotorbikeItDrawsOnlyWhileTheMirrorsAreOn) {
    testsupport::BikeFixture ride;  // no run controller: the mirrors stay off
    // Being a child of the motorbike is what ties the mirror to the motorbike's switch; a mirror
    // without glass and without a motorbike draws whenever it is enabled.
    engine::GameObject& object = engine::GameObject::Create("Mirror", ride.bike->gameObject());
    auto& mirrorCamera =
        engine::GameObject::Create("MirrorCamera", object).AddComponent<engine::Camera>();
    auto& mirror = object.AddComponent<game::MirrorView>();
    mirror.cam = &mirrorCamera;
    ride.Frames(2);
    EXPECT_FALSE(ride.bike->MirrorsEnabled());
    EXPECT_FALSE(mirror.IsRendering());
}

}  // namespace
