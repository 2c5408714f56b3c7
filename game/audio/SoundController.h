// The race scene's sound player: the motorbike's engine as two looping layers that follow its
// revolutions and load, nitro, the brake squeal, one-shot effects from pools, the race music,
// and the master-volume fades on pause, resume and restart.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/SceneInstance.h"
#include "game/audio/AudioPool.h"
#include "game/run/Enums.h"

namespace engine {
class AudioSource;
class Transform;
}  // namespace engine

namespace game {

class CarController;

// A volume blend of one source: start + (end - start) × clamp01(elapsed / duration) each
// frame on the game clock, exactly `end` when the time is over.
struct VolumeBlend {
    engine::AudioSource* source = nullptr;
    float start = 0.0f;
    float end = 0.0f;
    float durationSeconds = 0.0f;
    float elapsedSeconds = 0.0f;
    bool stopAtEnd = false;
    bool running = false;

    void Begin(engine::AudioSource* target, float from, float to, float seconds, bool stop);
    // Advances by `dt` game seconds; false once the blend has ended.
    bool Step(float dt);
};

class SoundController : public engine::Behaviour {
public:
    // The engine layers' volumes are halved against the other effects (a mix choice).
    static constexpr float EngineMixVolume = 0.5f;
    // The engine step's smoothing: t = clamp01(dt × 10).
    static constexpr float EngineSmoothingPerSecond = 10.0f;
    static constexpr float MusicFadeSeconds = 0.4f;
    static constexpr float BrakeFadeSeconds = 0.3f;
    // The master volume moves by 2 per real second: a full fade takes 0.5 s.
    static constexpr float MasterFadePerSecond = 2.0f;

    // The live sound player; found in the scene on first use; nullptr when none.
    static SoundController* Instance();

    // [Section] Scene data (set by the scene builder before Awake)
    engine::AudioSource* audioCarEngine = nullptr;
    engine::AudioSource* audioCarEngineLoad = nullptr;
    engine::AudioSource* audioCarNitroStart = nullptr;
    engine::AudioSource* audioCarNitroLoop = nullptr;
    engine::AudioSource* audioCarNitroEnd = nullptr;
    engine::AudioSource* audioCarBrake = nullptr;
    engine::AudioSource* audioMusic = nullptr;
    std::vector<engine::AudioClipPtr> musicSounds;
    std::vector<AudioPool> pool;

    // [Section] State
    float sfxVolume = 1.0f;
    float musicVolume = 1.0f;
    float carEngineVolume = 0.0f;
    float carEngineLoadVolume = 0.0f;
    float carEnginePitch = 1.0f;
    VolumeBlend audioCarBrakeEnumerator;  // the running brake fade, if any
    std::array<AudioPool*, ValueCount<AudioType>()> audioList{};

    // [Section] Operations
    void playFromPool(AudioType type);
    // The player's motorbike, made for the run (the sound is still switched off then): its
    // engine layers follow it and start.
    void StartCarEngine(CarController& car);
    void setCarEngineSound(std::string_view id, engine::Transform* carTransform);
    void startCarEngineSound();
    void fadeInCarEngineVolume();
    void setCarEngineSoundPitch(float rpm, bool load);
    void fadeOutCarEngineVolume();
    void stopCarEngineSound();
    void startNitroSound();
    void stopNitroSound();
    void startBrakeSound();
    void endBrakeSound();
    void startMusic();
    void stopMusic();
    void resumeMusic();
    void fadeInMusicVolume();
    void fadeOutMusicVolume();
    void slowDownAudio();
    void endSlowDownAudio();
    void fadeInAllSounds();
    void fadeOutAllSounds();

    [[nodiscard]] float MasterVolumeGoal() const { return _masterGoal; }

    static void ResetState();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void SetSfxVolume(float volume);
    void SetMusicVolume(float volume);

    static inline engine::SceneInstance<SoundController> _instance;
    engine::GameObject* _poolHolder = nullptr;
    VolumeBlend _musicBlend;
    float _masterGoal = 1.0f;
    // Its own stream, so picking music and brake pitch never moves the game's random numbers.
    engine::Random _random{0x5EED50u};
};

}  // namespace game
