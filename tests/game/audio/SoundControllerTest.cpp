// The race sound player on the recording null device: pools in turn with their least interval,
// the engine layers following revolutions and load, the effects and music volumes, the pause
// fade on the real clock, music fades and the brake fade, nitro; then a real ride with sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/null/NullAudio.h"
#include "content/sounds/SoundLibrary.h"
#include "content/sounds/SoundScenes.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"
#include "engine/input/Input.h"
#include "game/audio/AudioPool.h"
#include "game/audio/SoundController.h"
#include "game/controls/Autopilot.h"
#include "game/controls/InputController.h"
#include "game/data/DataController.h"
#include "game/run/GameController.h"
#include "game/vehicle/CarController.h"
#include "tests/support/RideFixture.h"

namespace {

using game::AudioType;
using game::SoundController;

constexpr float Frame = 1.0f / 60.0f;

// Rounds to the nearest frame, so a wait can differ slightly from what is asked: 0.27 s at 60
// frames a second is 16.2 and runs 16. The waits below leave a margin around the end of each fade
// for this reason.
void StepSeconds(float seconds, float dt = Frame) {
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) {
        engine::Frame::Step(dt);
    }
}

// The null device and the game's synthesized sounds, installed for one test.
class WithSound : public ::testing::Test {
protected:
    WithSound() {
        engine::AudioDevice::Install(&audio);
        content::RegisterSounds();
    }
    // The device is a member of this fixture and dies with it, so the engine's pointer to it is
    // cleared first. Anything a test body holds as a local, such as a ride, is already gone by
    // then.
    ~WithSound() override { engine::AudioDevice::Install(nullptr); }

    // The plays of one source since the test began, by clip name.
    std::vector<std::string> ClipsPlayedBy(const engine::AudioSource* source) {
        std::vector<std::string> names;
        // The device logs the plays of all voices together; matching on the voice picks out one
        // source and keeps the order in which its clips were started.
        for (const auto& play : audio.Plays()) {
            if (play.voice == source->Voice()) {
                names.push_back(play.clip->Name());
            }
        }
        return names;
    }

    backend::NullAudio audio;
};

// A race player as the race scene builds it, switched on as the run does when it is ready.
class RacePlayer : public WithSound {
protected:
    // The base class constructor has already installed the device and registered the sounds when
    // this runs. A test that needs a setting in place before the player exists has to derive from
    // WithSound and build the player itself.
    RacePlayer() {
        sound = &content::BuildRaceSound(engine::GameObject::Create("Sound"));
        sound->SetEnabled(true);
    }
    SoundController* sound = nullptr;
};

TEST_F(WithSound, PoolPlaysItsClipsInTurnAndNotAgainWithinItsLeastInterval) {
    engine::GameObject& holder = engine::GameObject::Create("Holder");
    game::AudioPool pool;
    pool.type = AudioType::HIT;
    for (const char* path : {"Sounds/Fx/hit_1", "Sounds/Fx/hit_2", "Sounds/Fx/hit_3"}) {
        pool.clips.push_back(engine::AudioClips::Load(path));
    }
    // The rounds are 0.6 s apart, longer than the interval, with a refused call 0.3 s into each.
    // If a refused call took a turn, the clips would come out as 1, 3, 2; if it restarted the
    // interval, the next round, only 0.3 s later, would be dropped as well.
    pool.minInterval = 0.5f;
    // The sources are made from the clips, one child of the holder for each, so the clip list must
    // be filled before this call.
    pool.CreateSources(holder);
    ASSERT_EQ(pool.length, 3);
    EXPECT_EQ(holder.Child(0).Name(), "Sounds/Fx/hit_1") << "each source is named after its clip";

    std::vector<std::string> heard;
    // Five rounds over three clips also show the wrap: after hit_3 comes hit_1 again.
    for (int i = 0; i < 5; ++i) {
        pool.play();
        StepSeconds(0.3f);
        pool.play();  // 0.3 s later: within the interval, not heard
        StepSeconds(0.3f);
    }
    for (const auto& play : audio.Plays()) {
        heard.push_back(play.clip->Name());
    }
    EXPECT_EQ(heard,
              (std::vector<std::string>{"Sounds/Fx/hit_1", "Sounds/Fx/hit_2", "Sounds/Fx/hit_3",
                                        "Sounds/Fx/hit_1", "Sounds/Fx/hit_2"}));
}

TEST_F(WithSound, PoolStopsOnTheGameClockWhilePaused) {
    engine::GameObject& holder = engine::GameObject::Create("Holder");
    game::AudioPool pool;
    pool.clips.push_back(engine::AudioClips::Load("Sounds/UI/click"));
    pool.minInterval = 0.2f;
    pool.CreateSources(holder);
    pool.play();
    // Frames still run at scale 0 but game time does not advance, so the 0.2 s interval never
    // passes. Measured on the real clock, the second call would be heard.
    engine::Time::SetTimeScale(0.0f);
    StepSeconds(1.0f);
    pool.play();  // a second of real time, none of game time
    EXPECT_EQ(audio.Plays().size(), 1u);
}

TEST_F(RacePlayer, RequestedTypesPlayTheirPoolAndEveryRaceTypeHasOne) {
    for (AudioType type :
         {AudioType::SMALL_HORN, AudioType::MEDIUM_HORN, AudioType::BIG_HORN, AudioType::HIT,
          AudioType::CRASH, AudioType::NEAR_PASS, AudioType::COIN_COUNTING, AudioType::UI_HIGHSCORE,
          AudioType::UI_CLICK}) {
        // The list is indexed by the numeric value of the type, and an entry can be null, so it is
        // asserted before use.
        const game::AudioPool* pool = sound->audioList[static_cast<std::size_t>(type)];
        ASSERT_NE(pool, nullptr) << game::ToString(type);
        ASSERT_GT(pool->length, 0) << game::ToString(type);
        const std::size_t before = audio.Plays().size();
        sound->playFromPool(type);
        ASSERT_EQ(audio.Plays().size(), before + 1) << game::ToString(type);
        // Holds because each type is requested here for the first time since the player was built,
        // so its pool is still at the first clip.
        EXPECT_EQ(audio.Plays().back().clip, pool->clips[0]);
    }
}

// `rpm` is a fraction of full revolutions, and `load` picks the layer that should be heard: the
// "_on" clip under load, the "_off" clip without it.
struct EngineCase {
    float rpm;
    bool load;
};

// RacePlayer is an ordinary fixture; the parameter interface is added so that TEST_P and GetParam
// work on it.
class EngineStep : public RacePlayer, public ::testing::WithParamInterface<EngineCase> {};

TEST_P(EngineStep, LayersFollowRevolutionsAndLoadAtHalfTheEffectsVolume) {
    const EngineCase c = GetParam();
    game::DataController::SetSfxVolume(0.8f);
    engine::GameObject& bike = engine::GameObject::Create("Bike");
    // Given a transform, the player moves its engine source under that object, which the parent
    // check below confirms. Other tests pass null and use the engine without a motorbike.
    sound->setCarEngineSound("twin_mid", &bike.transform());
    EXPECT_EQ(sound->audioCarEngine->Clip()->Name(), "Sounds/Car/twin_mid_off");
    EXPECT_EQ(sound->audioCarEngineLoad->Clip()->Name(), "Sounds/Car/twin_mid_on");
    EXPECT_EQ(sound->audioCarEngine->gameObject().Parent(), &bike);
    sound->startCarEngineSound();
    // Two seconds of frames: the smoothing (t = dt × 10) has long settled.
    for (int i = 0; i < 120; ++i) {
        // Called on every frame because each call moves only part of the way to the goal. At t =
        // 1/6 a frame, 120 frames leave (5/6)^120 of the gap, far below the tolerance of 0.001.
        sound->setCarEngineSoundPitch(c.rpm, c.load);
        engine::Frame::Step(Frame);
    }
    // For rpm 0.6 the layer volume is 0.8, heard at 0.8 × 0.8 × 0.5 = 0.32, with pitch 1.0; for
    // rpm 0.2 it is 0.6, heard at 0.24, with pitch 0.8.
    const float target = std::min(c.rpm * 0.5f + 0.5f, 1.0f);
    const float heard = target * 0.8f * 0.5f;
    const float pitch = c.rpm * 0.5f + 0.7f;
    // Only the layer that matches the load is heard and the other settles at zero, while both keep
    // the same pitch, so they stay in step when the load changes.
    EXPECT_NEAR(audio.HeardVolume(sound->audioCarEngine->Voice()), c.load ? 0.0f : heard, 1e-3f);
    EXPECT_NEAR(audio.HeardVolume(sound->audioCarEngineLoad->Voice()), c.load ? heard : 0.0f,
                1e-3f);
    EXPECT_NEAR(audio.Voice(sound->audioCarEngine->Voice()).pitch, pitch, 1e-3f);
    EXPECT_NEAR(audio.Voice(sound->audioCarEngineLoad->Voice()).pitch, pitch, 1e-3f);
}

// rpm 1 with the effects at 0.8: a layer at volume 1 is heard at 0.4.
INSTANTIATE_TEST_SUITE_P(RpmAndLoad, EngineStep,
                         ::testing::Values(EngineCase{0.2f, false}, EngineCase{0.6f, true},
                                           EngineCase{1.0f, false}, EngineCase{1.0f, true}));

TEST_F(RacePlayer, EngineFadeOutSilencesBothLayersAtOnce) {
    sound->setCarEngineSound("four_high", nullptr);
    sound->startCarEngineSound();
    // The engine is brought up to an audible level under load first; otherwise silence after the
    // fade would prove nothing.
    for (int i = 0; i < 60; ++i) {
        sound->setCarEngineSoundPitch(0.8f, true);
        engine::Frame::Step(Frame);
    }
    sound->fadeOutCarEngineVolume();
    // A single frame is all the fade gets: despite its name, both layers must be at zero by then.
    engine::Frame::Step(Frame);
    EXPECT_FLOAT_EQ(audio.HeardVolume(sound->audioCarEngine->Voice()), 0.0f);
    EXPECT_FLOAT_EQ(audio.HeardVolume(sound->audioCarEngineLoad->Voice()), 0.0f);
    EXPECT_TRUE(sound->audioCarEngineLoad->IsPlaying()) << "faded, not stopped";
}

TEST_F(RacePlayer, EffectsVolumeReachesEveryPoolAndTheNitro) {
    game::DataController::SetSfxVolume(0.3f);
    // Walks the sources of each pool directly, so one that missed the change of setting is
    // reported with its pool's name.
    for (const game::AudioPool& pool : sound->pool) {
        for (const engine::AudioSource* source : pool.sources) {
            EXPECT_FLOAT_EQ(source->Volume(), 0.3f) << pool.name;
        }
    }
    // Starting nitro plays the start sound and the loop together; stopping must end both, even if
    // the start sound has not run out, and play the end sound at the effects volume.
    sound->startNitroSound();
    EXPECT_FLOAT_EQ(audio.HeardVolume(sound->audioCarNitroLoop->Voice()), 0.3f);
    EXPECT_TRUE(sound->audioCarNitroStart->IsPlaying());
    sound->stopNitroSound();
    EXPECT_FALSE(sound->audioCarNitroLoop->IsPlaying());
    EXPECT_FALSE(sound->audioCarNitroStart->IsPlaying());
    EXPECT_TRUE(sound->audioCarNitroEnd->IsPlaying());
    EXPECT_FLOAT_EQ(audio.HeardVolume(sound->audioCarNitroEnd->Voice()), 0.3f);
}

TEST_F(WithSound, NoMusicAtMusicVolumeZeroUntilItIsRaised) {
    game::DataController::SetMusicVolume(0.0f);
    // Built here and not by RacePlayer because the music volume must already be zero when the
    // player is made and switched on.
    SoundController& race = content::BuildRaceSound(engine::GameObject::Create("Sound"));
    race.SetEnabled(true);
    race.fadeInMusicVolume();
    StepSeconds(1.0f);
    // An empty log is stricter than a silent source: music started at volume zero would still have
    // been logged as a play.
    EXPECT_TRUE(ClipsPlayedBy(race.audioMusic).empty());
    EXPECT_FALSE(race.audioMusic->IsPlaying());

    // Raising the setting must start the music by itself: there is no new fade-in call and no
    // frame before the checks, and the volume is at the full 0.6 straight away.
    game::DataController::SetMusicVolume(0.6f);
    const std::vector<std::string> played = ClipsPlayedBy(race.audioMusic);
    ASSERT_EQ(played.size(), 1u);
    const std::vector<std::string> tracks = content::RaceMusicPaths();
    // Any of the race tracks is accepted, so the test does not depend on which one is chosen.
    EXPECT_NE(std::find(tracks.begin(), tracks.end(), played[0]), tracks.end()) << played[0];
    EXPECT_FLOAT_EQ(audio.HeardVolume(race.audioMusic->Voice()), 0.6f);

    game::DataController::SetMusicVolume(0.0f);
    // Back at zero the source is stopped, not just turned down.
    EXPECT_FALSE(race.audioMusic->IsPlaying());
}

TEST_F(RacePlayer, MusicBlendsInAndOutOverFourTenthsOfASecond) {
    game::DataController::SetMusicVolume(0.5f);
    sound->fadeInMusicVolume();
    ASSERT_TRUE(sound->audioMusic->IsPlaying());
    // 12 frames are half of the 0.4 s blend, so half of 0.5 is expected. The next 15 bring the
    // total to 0.45 s, past the end, where the volume must equal the setting exactly and not
    // overshoot it.
    StepSeconds(0.2f);
    EXPECT_NEAR(sound->audioMusic->Volume(), 0.25f, 0.03f);
    StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(sound->audioMusic->Volume(), 0.5f);

    sound->fadeOutMusicVolume();
    StepSeconds(0.45f);
    EXPECT_FLOAT_EQ(sound->audioMusic->Volume(), 0.0f);
}

TEST_F(RacePlayer, BrakeSquealFadesOverThreeTenthsOfGameTimeThenStops) {
    game::DataController::SetSfxVolume(0.9f);
    sound->startBrakeSound();
    // Only a range is checked for the pitch, so it may differ from one squeal to the next within a
    // tenth of normal.
    const float pitch = sound->audioCarBrake->Pitch();
    EXPECT_GE(pitch, 0.9f);
    EXPECT_LE(pitch, 1.1f);
    EXPECT_FLOAT_EQ(sound->audioCarBrake->Volume(), 0.9f);
    sound->endBrakeSound();
    // Half of the 0.3 s fade leaves half of 0.9. One frame of the fade is worth 0.05, which is the
    // tolerance. The 0.2 s below then takes it to 0.35 s, past the end.
    StepSeconds(0.15f);
    EXPECT_NEAR(sound->audioCarBrake->Volume(), 0.45f, 0.05f);
    EXPECT_TRUE(sound->audioCarBrake->IsPlaying());
    StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(sound->audioCarBrake->Volume(), 0.0f);
    EXPECT_FALSE(sound->audioCarBrake->IsPlaying());

    // Braking again (the pedal on screen) stops a fade that is still running.
    game::InputController::brakeButtonPressed.Raise();
    // Pressed and released with no frame between, so the fade starts from the full 0.9; 6 frames
    // later about 0.6 is left and the fade is still under way.
    game::InputController::brakeButtonReleased.Raise();
    StepSeconds(0.1f);
    EXPECT_LT(sound->audioCarBrake->Volume(), 0.9f);
    game::InputController::brakeButtonPressed.Raise();
    // Longer than the rest of the old fade. Had it survived the second press, it would by now have
    // pulled the volume to zero and stopped the source.
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(sound->audioCarBrake->Volume(), 0.9f);
    EXPECT_TRUE(sound->audioCarBrake->IsPlaying());
}

TEST_F(RacePlayer, PauseFadesEverythingOutInHalfASecondOfRealTimeWhileTheGameIsStopped) {
    game::DataController::SetSfxVolume(0.8f);
    // The scale is zero before the pause is raised, so a fade counted in game time would never
    // move; only one on the real clock passes the checks below.
    engine::Time::SetTimeScale(0.0f);
    game::GameController::gamePaused.Raise();
    const float gameTime = engine::Time::time();
    StepSeconds(0.25f);
    EXPECT_NEAR(engine::AudioListener::volume(), 0.5f, 0.04f);
    // 16 more frames after the first 15 make about 0.52 s, just over the half second of the fade.
    StepSeconds(0.27f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    // The listener's volume must also arrive at the device as its master volume.
    EXPECT_FLOAT_EQ(audio.MasterVolume(), 0.0f);
    EXPECT_FLOAT_EQ(engine::Time::time(), gameTime) << "the game clock stood still";

    game::GameController::gameResumed.Raise();
    engine::Time::SetTimeScale(1.0f);
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.8f) << "back to the effects volume";

    game::GameController::gamePaused.Raise();
    StepSeconds(0.1f);
    // Restarting in the middle of a fade has to set the volume to 1 at once, before any frame. The
    // frames after it show that the fade was cancelled too, since a running one would pull the
    // volume down again.
    game::GameController::gameRestarted.Raise();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    StepSeconds(0.1f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
}

TEST_F(RacePlayer, MusicPitchFollowsTheTimeScaleWhenSlowedDown) {
    engine::Time::SetTimeScale(0.3f);
    engine::Frame::Step(Frame);
    sound->slowDownAudio();
    EXPECT_FLOAT_EQ(sound->audioMusic->Pitch(), 0.3f);
    // The time scale is still 0.3 here, so the return to 1 comes from this call and not from the
    // clock.
    sound->endSlowDownAudio();
    EXPECT_FLOAT_EQ(sound->audioMusic->Pitch(), 1.0f);
}

TEST_F(RacePlayer, DisabledPlayerNoLongerFollowsTheSettingsOrThePause) {
    sound->SetEnabled(false);
    game::DataController::SetSfxVolume(0.2f);
    // Both values stay at 1, as they were when the player was switched off. Still listening, it
    // would show 0.2 here and a goal of 0 after the pause.
    EXPECT_FLOAT_EQ(sound->sfxVolume, 1.0f);
    game::GameController::gamePaused.Raise();
    EXPECT_FLOAT_EQ(sound->MasterVolumeGoal(), 1.0f);
}

// [Section] The motorbike's events

TEST_F(RacePlayer, TheMotorbikesContactsPlayTheirEffectsAndARealignmentRestartsTheEngine) {
    using game::CarController;
    using game::CollisionType;
    sound->setCarEngineSound("twin_mid", nullptr);
    sound->startCarEngineSound();
    for (int i = 0; i < 30; ++i) {
        // The revolutions arrive through the motorbike's event this time, not by a direct call, so
        // this also checks that the enabled player is subscribed. Without load it is the "_off"
        // layer that sounds.
        CarController::engineRevved.Raise(0.6f, false);
        engine::Frame::Step(Frame);
    }
    ASSERT_GT(audio.HeardVolume(sound->audioCarEngine->Voice()), 0.0f) << "revved by the bike";
    // Returns all the names logged from index `first` on, in order, so comparing whole lists also
    // catches an extra sound or a wrong order. `first` has to be taken again before each event.
    auto clipsSince = [this](std::size_t first) {
        std::vector<std::string> names;
        for (std::size_t i = first; i < audio.Plays().size(); ++i) {
            names.push_back(audio.Plays()[i].clip->Name());
        }
        return names;
    };

    std::size_t first = audio.Plays().size();
    // The last value is an optional horn: when given, it plays before the hit sound; with nullopt
    // the hit plays alone.
    CarController::hit.Raise({CollisionType::Left, 90.0f, AudioType::BIG_HORN});
    EXPECT_EQ(clipsSince(first),
              (std::vector<std::string>{"Sounds/Fx/horn_big_1", "Sounds/Fx/hit_1"}));
    // One long frame is enough, as the interval is counted in game time and not in frames. The
    // next hit then takes the second clip of the pool.
    engine::Frame::Step(0.2f);  // past the hit pool's least interval
    first = audio.Plays().size();
    CarController::hit.Raise({CollisionType::Right, 90.0f, std::nullopt});
    EXPECT_EQ(clipsSince(first), std::vector<std::string>{"Sounds/Fx/hit_2"}) << "no horn";

    first = audio.Plays().size();
    CarController::crashed.Raise({CollisionType::Front, 160.0f, false});
    engine::Frame::Step(Frame);
    EXPECT_EQ(clipsSince(first), std::vector<std::string>{"Sounds/Fx/crash_1"});
    EXPECT_FLOAT_EQ(audio.HeardVolume(sound->audioCarEngine->Voice()), 0.0f) << "engine faded";

    first = audio.Plays().size();
    // The layers were only faded by the crash, so raising their volume would leave no trace in the
    // log; two new plays prove that they were really started again.
    CarController::realigned.Raise();
    EXPECT_EQ(clipsSince(first),
              (std::vector<std::string>{"Sounds/Car/twin_mid_off", "Sounds/Car/twin_mid_on"}))
        << "both engine layers start again";
    CarController::stopped.Raise();
    engine::Frame::Step(Frame);
    EXPECT_FLOAT_EQ(audio.HeardVolume(sound->audioCarEngine->Voice()), 0.0f);
    EXPECT_FLOAT_EQ(audio.HeardVolume(sound->audioCarEngineLoad->Voice()), 0.0f);
}

// [Section] A ride with sound

TEST_F(WithSound, RideStartsTheEngineWhosePitchRisesWithTheRevolutions) {
    testsupport::RideOptions options;
    options.traffic = false;
    // Created after the fixture has installed the device, so the ride's own sound player is built
    // on it; as a local it is destroyed before the device is withdrawn.
    testsupport::RideFixture ride(options);
    ride.StepUntilInGame();
    SoundController* sound = SoundController::Instance();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->audioCarEngine->IsPlaying());
    ASSERT_NE(sound->audioCarEngine->Clip(), nullptr);
    // Here the ride itself has attached the engine sound to its motorbike; the test makes no call
    // for it.
    EXPECT_EQ(sound->audioCarEngine->gameObject().Parent(), &ride.Bike()->gameObject());

    // The bot rides on full gas: through the first gear the revolutions climb, and so does
    // the pitch.
    game::Autopilot bot(1.0f, options.seed);
    // The hook refers to the local `bot`, so it must be cleared before this test returns.
    engine::Input::InstallPollHook([&] { bot.Poll(); });
    ride.StepSeconds(0.2f);
    // Either layer would do for comparing pitch, as both are given the same one. The reading after
    // 0.2 s is the baseline for the one 0.8 s later.
    const float before = audio.Voice(sound->audioCarEngineLoad->Voice()).pitch;
    ride.StepSeconds(0.8f);
    const float after = audio.Voice(sound->audioCarEngineLoad->Voice()).pitch;
    engine::Input::InstallPollHook({});
    EXPECT_GT(after, before);
    // Which layer sounds depends on the load at this very moment, so only the sum of the two is
    // required to be audible.
    EXPECT_GT(audio.HeardVolume(sound->audioCarEngineLoad->Voice()) +
                  audio.HeardVolume(sound->audioCarEngine->Voice()),
              0.0f);
}

}  // namespace
