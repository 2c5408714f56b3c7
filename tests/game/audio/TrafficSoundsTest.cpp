// The traffic's own sounds in a career race heard on the null sound device: a chasing police car's
// siren while the effects are on, every engine at the effects volume, and a rival's engine pitched
// by its revolutions.
#include <gtest/gtest.h>

#include "backend/null/NullAudio.h"
#include "content/sounds/SoundLibrary.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "game/data/DataController.h"
#include "game/traffic/AIController.h"
#include "game/traffic/TrafficController.h"
#include "tests/support/RideFixture.h"

namespace {

using game::AIController;
using game::AIType;

class TrafficSounds : public ::testing::Test {
protected:
    TrafficSounds() {
        engine::AudioDevice::Install(&audio);
        content::RegisterSounds();
    }
    ~TrafficSounds() override { engine::AudioDevice::Install(nullptr); }

    [[nodiscard]] const backend::NullAudio::VoiceState& Heard(const engine::AudioSource* source) {
        return audio.Voice(source->Voice());
    }
    static AIController* FirstActive(AIType type) {
        for (AIController* car : game::TrafficController::Instance()->activeAI) {
            if (car->type == type) {
                return car;
            }
        }
        return nullptr;
    }

    backend::NullAudio audio;
};

TEST_F(TrafficSounds, SirensSoundWhileTheEffectsAreOnAndEnginesFollowTheirVolume) {
    testsupport::RideOptions options;
    options.mode = game::GameType::Racing;
    options.race.raceMode = game::RaceMode::NoTraffic;  // the police and the rival alone
    options.race.distance = 5000.0f;
    options.race.policeRate = 0.5f;
    options.race.difficulty = 0.5f;
    options.rivals = {"rival_street"};
    options.save.sfxVolume = 0.8f;
    testsupport::RideFixture ride(options);
    ride.StepUntilInGame();
    AIController* police = nullptr;
    for (int i = 0; i < 600 && police == nullptr; ++i) {
        ride.Step();
        police = FirstActive(AIType::Police);
    }
    ASSERT_NE(police, nullptr) << "a race with police sends a chaser";
    ASSERT_NE(police->sirenSound, nullptr);
    ASSERT_NE(police->engineSound, nullptr);
    EXPECT_TRUE(Heard(police->sirenSound).playing);
    EXPECT_EQ(Heard(police->sirenSound).clip->Name(), content::SirenPath);
    EXPECT_TRUE(Heard(police->engineSound).playing);
    EXPECT_LE(Heard(police->engineSound).volume, 0.8f);

    game::DataController::SetSfxVolume(0.0f);
    ride.Step();
    EXPECT_FALSE(Heard(police->sirenSound).playing) << "no siren with the effects off";
    EXPECT_FALSE(Heard(police->engineSound).playing);
    EXPECT_FLOAT_EQ(Heard(police->engineSound).volume, 0.0f);

    game::DataController::SetSfxVolume(0.8f);
    ride.Step();
    EXPECT_TRUE(Heard(police->sirenSound).playing);
    EXPECT_TRUE(Heard(police->engineSound).playing);

    // A rival's engine is pitched at its revolutions + 0.6, frame by frame as it shifts.
    AIController* rival = FirstActive(AIType::Racer);
    ASSERT_NE(rival, nullptr);
    ASSERT_NE(rival->engineSound, nullptr);
    EXPECT_EQ(Heard(rival->engineSound).clip->Name(), content::RivalEnginePath);
    for (int i = 0; i < 5; ++i) {
        ride.StepSeconds(0.3f);
        EXPECT_FLOAT_EQ(Heard(rival->engineSound).pitch, rival->EngineRpm() + 0.6f);
    }
}

}  // namespace
