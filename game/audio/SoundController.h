// The race scene's sound player. For now the calls the ride makes (engine layers, nitro,
// one-shot sounds by kind, music fades), recorded in fixed counters so a steady ride records
// without allocating; the clips and sources come with the sound work.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "game/run/Enums.h"

namespace engine {
class Transform;
}

namespace game {

class SoundController : public engine::Behaviour {
public:
    // The live sound player; found in the scene on first use; nullptr when none.
    static SoundController* instance();

    void playFromPool(AudioType type);
    void setCarEngineSound(std::string_view id, engine::Transform* carTransform);
    void startCarEngineSound();
    void fadeInCarEngineVolume();
    void setCarEngineSoundPitch(float rpm, int gear, bool load);
    void fadeOutCarEngineVolume();
    void stopCarEngineSound();
    void startNitroSound();
    void stopNitroSound();
    void startMusic();
    void fadeInMusicVolume();
    void fadeOutMusicVolume();

    // [Section] Recorded for tests
    static constexpr std::size_t AudioTypeCount = 28;
    std::array<int, AudioTypeCount> playCounts{};  // by AudioType value
    [[nodiscard]] int PlayCount(AudioType type) const;
    std::string engineSoundId;
    engine::Transform* engineSoundTransform = nullptr;
    int engineStartCount = 0;
    int engineFadeInCount = 0;
    int engineFadeOutCount = 0;
    int engineStopCount = 0;
    float lastRpm = 0.0f;
    int lastGear = 0;
    bool lastLoad = false;
    bool isNitroPlaying = false;
    int nitroStartCount = 0;
    int nitroStopCount = 0;
    int musicStartCount = 0;
    int musicFadeInCount = 0;
    int musicFadeOutCount = 0;

    static void ResetState();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline SoundController* _instance = nullptr;
};

}  // namespace game
