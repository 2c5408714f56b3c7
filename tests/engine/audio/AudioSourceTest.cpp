// Sound sources on the recording null device: what plays, for how long in real time, at which
// volume and pitch; the master volume; and clips loaded by path through the loader's cache.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backend/null/NullAudio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"

namespace {

// A clip of `seconds` at 1 kHz of silence; length is all the null device needs.
engine::AudioClipPtr ClipOf(const std::string& name, float seconds) {
    // The sample count is seconds times the rate of 1000, cut to a whole number: 0.25 s gives 250
    // samples.
    return std::make_shared<engine::AudioClip>(
        name, 1000, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000.0f), 0));
}

// Puts a recording device in place for each test and takes it out again afterwards. The device is
// a member, so it is built before the constructor body installs it and destroyed only after the
// destructor body has uninstalled it; the engine is never left pointing at a dead device.
class NullDevice : public ::testing::Test {
protected:
    NullDevice() { engine::AudioDevice::Install(&audio); }
    ~NullDevice() override { engine::AudioDevice::Install(nullptr); }

    static void StepSeconds(float seconds) {
        // Adding a half rounds to the nearest frame, so a product just under a whole number does
        // not lose one: 0.4 s is 24 frames and 0.2 s is 12.
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            engine::Frame::Step(1.0f / 60.0f);
        }
    }
    engine::AudioSource& MakeSource(const std::string& name) {
        return engine::GameObject::Create(name).AddComponent<engine::AudioSource>();
    }

    backend::NullAudio audio;
};

TEST_F(NullDevice, OneShotPlaysForItsLengthOverPitchInRealTimeEvenWhileTheGameIsStopped) {
    engine::AudioSource& source = MakeSource("Hit");
    source.SetClip(ClipOf("hit", 1.0f));
    source.SetPitch(2.0f);
    source.SetVolume(0.5f);
    // With the game clock at a standstill, the play can only end if its length is counted in real
    // time.
    engine::Time::SetTimeScale(0.0f);
    source.Play();
    StepSeconds(0.4f);
    EXPECT_TRUE(source.IsPlaying());
    // This brings the total to 0.6 s, past the 0.5 s the play lasts; the check before it stood at
    // 0.4 s.
    StepSeconds(0.2f);
    EXPECT_FALSE(source.IsPlaying()) << "1 s of clip at pitch 2 lasts 0.5 s";

    const auto& plays = audio.Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(audio.SourceName(plays[0].voice), "Hit");
    EXPECT_EQ(plays[0].clip->Name(), "hit");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(plays[0].pitch, 2.0f);
    // The times come from steps of 1/60 s, which floating point cannot hold exactly, hence the
    // tolerance.
    EXPECT_NEAR(plays[0].stopSeconds - plays[0].startSeconds, 0.5, 1e-4);
}

TEST_F(NullDevice, LoopPlaysOnUntilStoppedAndPauseKeepsItsPlace) {
    engine::AudioSource& source = MakeSource("Engine");
    source.SetClip(ClipOf("engine", 0.25f));
    source.SetLoop(true);
    source.Play();
    // One second is four lengths of the 0.25 s clip, so a play that did not loop would have ended
    // long before.
    StepSeconds(1.0f);
    EXPECT_TRUE(source.IsPlaying());

    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    // Taken after the pause, so that the steps that follow must leave it exactly as it is.
    const double place = audio.Voice(source.Voice()).positionSeconds;
    StepSeconds(0.5f);
    EXPECT_DOUBLE_EQ(audio.Voice(source.Voice()).positionSeconds, place);
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(audio.Plays().size(), 1u) << "going on after a pause is the same play";

    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    // Stop closes the play that was recorded at Play by giving it a stop time.
    EXPECT_GE(audio.Plays()[0].stopSeconds, 0.0);
    source.UnPause();
    EXPECT_FALSE(source.IsPlaying()) << "a stopped source is not paused";
}

TEST_F(NullDevice, VolumeIsClampedAndTheMasterVolumeScalesWhatIsHeard) {
    engine::AudioSource& source = MakeSource("Music");
    source.SetClip(ClipOf("music", 10.0f));
    // Volume is held to the range 0 to 1, so 1.7 reads back as 1 and -1 as 0.
    source.SetVolume(1.7f);
    EXPECT_FLOAT_EQ(source.Volume(), 1.0f);
    source.SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(source.Volume(), 0.0f);
    source.SetVolume(0.8f);
    source.Play();
    // Set after Play, so it must reach a voice that is already sounding. The voice is heard at 0.8
    // x 0.5 = 0.4.
    engine::AudioListener::SetVolume(0.5f);
    EXPECT_FLOAT_EQ(audio.MasterVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio.HeardVolume(source.Voice()), 0.4f);
}

TEST_F(NullDevice, DestroyedSourceEndsItsPlayAndFreesItsVoice) {
    engine::GameObject& object = engine::GameObject::Create("Horn");
    auto& source = object.AddComponent<engine::AudioSource>();
    source.SetClip(ClipOf("horn", 5.0f));
    source.Play();
    // Counted while the source still has its voice, so the check below is for exactly one voice
    // fewer.
    const std::size_t voices = audio.VoiceCount();
    engine::Destroy(object);
    // The step lets the destruction run its course before the voices are counted. The references
    // to the object and its source must not be used from here on.
    engine::Frame::Step(1.0f / 60.0f);
    EXPECT_EQ(audio.VoiceCount(), voices - 1);
    EXPECT_GE(audio.Plays()[0].stopSeconds, 0.0);
}

// A plain test without the fixture, so no device is installed. The source then has voice 0 and
// still keeps track of playing and stopped by itself.
TEST(AudioSourceWithoutDevice, KeepsItsSettingsAndPlaysNothing) {
    auto& source = engine::GameObject::Create("Silent").AddComponent<engine::AudioSource>();
    EXPECT_EQ(source.Voice(), 0u);
    source.Play();
    EXPECT_FALSE(source.IsPlaying()) << "no clip, nothing to play";
    source.SetClip(ClipOf("x", 1.0f));
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioClips, LoadsEachPathOnceAndWarnsOnceForAnUnknownOne) {
    int made = 0;
    engine::AudioClips::SetLoader([&](std::string_view path) -> engine::AudioClipPtr {
        ++made;
        return path == "Sounds/known" ? ClipOf("known", 0.1f) : nullptr;
    });
    engine::LogCapture log;
    const engine::AudioClipPtr first = engine::AudioClips::Load("Sounds/known");
    // Pointers are compared, so the second load must hand back the very same clip and not an equal
    // one.
    EXPECT_EQ(engine::AudioClips::Load("Sounds/known"), first);
    EXPECT_EQ(engine::AudioClips::Load("Sounds/none"), nullptr);
    EXPECT_EQ(engine::AudioClips::Load("Sounds/none"), nullptr);
    // Four loads of two paths call the loader twice. The null result is remembered too, which is
    // why the unknown path is neither tried nor warned about again.
    EXPECT_EQ(made, 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Sounds/none"), 1u);
}

TEST(AudioClips, WithoutALoaderEveryPathIsQuietlyNothing) {
    engine::LogCapture log;
    EXPECT_EQ(engine::AudioClips::Load("Sounds/Car/twin_mid_on"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

}  // namespace
