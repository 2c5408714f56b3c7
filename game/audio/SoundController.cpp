// The race scene's sound player.
//
// [Section] Blends
// [Section] Lifecycle and settings
// [Section] Pools
// [Section] Engine, nitro, brake
// [Section] Music and master volume
#include "game/audio/SoundController.h"

#include <algorithm>
#include <cassert>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/controls/InputController.h"
#include "game/data/DataController.h"
#include "game/run/GameController.h"
#include "game/vehicle/CarController.h"

namespace game {
namespace {

constexpr std::string_view EngineClipFolder = "Sounds/Car/";
constexpr float BrakePitchMin = 0.9f;
constexpr float BrakePitchMax = 1.1f;

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// The clamp on `t` keeps the result between the two ends, however long the frame was.
float Lerp(float from, float to, float t) {
    return from + (to - from) * Clamp01(t);
}

// The volume is set at each start because SetSfxVolume passes a change on to the pools alone; the
// nitro and brake sources pick up the current setting here.
void PlayAt(engine::AudioSource* source, float volume) {
    if (source != nullptr) {
        source->SetVolume(volume);
        source->Play();
    }
}

void StopSource(engine::AudioSource* source) {
    if (source != nullptr) {
        source->Stop();
    }
}

// Moves `sources` under the motorbike, at its origin.
void AttachTo(engine::GameObject& bike, engine::AudioSource* source) {
    if (source != nullptr) {
        // Moves the source's whole game object, so anything else on that object goes with it.
        source->gameObject().SetParent(&bike, false);
        source->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    }
}

}  // namespace

// [Section] Blends

void VolumeBlend::Begin(engine::AudioSource* target, float from, float to, float seconds,
                        bool stop) {
    source = target;
    start = from;
    end = to;
    durationSeconds = seconds;
    elapsedSeconds = 0.0f;
    stopAtEnd = stop;
    // A null target leaves the blend idle, so callers need no check of their own. Beginning again
    // replaces a blend in progress, and the old one's stop at the end is then dropped.
    running = target != nullptr;
    if (running) {
        source->SetVolume(from);
    }
}

bool VolumeBlend::Step(float dt) {
    if (!running) {
        return false;
    }
    elapsedSeconds += dt;
    // Also covers a duration of zero, which ends here before the division below. For a blend from
    // 1 to 0 over 0.4 s with steps of 0.2 s, the first step sets 0.5 and the second sets 0.
    if (elapsedSeconds >= durationSeconds) {
        source->SetVolume(end);
        if (stopAtEnd) {
            source->Stop();
        }
        running = false;
        return false;
    }
    source->SetVolume(start + (end - start) * Clamp01(elapsedSeconds / durationSeconds));
    return true;
}

// [Section] Lifecycle and settings

SoundController* SoundController::Instance() {
    return _instance.Get();
}

void SoundController::Awake() {
    _instance.Claim(*this);
    // Pools are made here rather than at the first frame, so a sound asked for while the run
    // gets ready (the motorbike's preparation) already has its sources.
    _poolHolder = &engine::GameObject::Create("Pool sources", gameObject());
    audioList.fill(nullptr);
    for (AudioPool& each : pool) {
        each.CreateSources(*_poolHolder);
        // Points into `pool`, which must therefore keep its size and order from here on. Types
        // without a pool stay null, and playFromPool ignores them.
        audioList[static_cast<std::size_t>(each.type)] = &each;  // a later pool replaces
    }
    for (engine::AudioSource* loop : {audioCarEngine, audioCarEngineLoad, audioCarNitroLoop}) {
        if (loop != nullptr) {
            loop->SetLoop(true);
        }
    }
    if (audioMusic != nullptr) {
        audioMusic->SetLoop(true);
    }
    sfxVolume = DataController::SfxVolume();
    musicVolume = DataController::MusicVolume();
    for (AudioPool& each : pool) {
        each.setVolume(sfxVolume);
    }
    if (audioMusic != nullptr) {
        audioMusic->SetVolume(musicVolume);
    }
}

void SoundController::OnEnable() {
    Subscribe(DataController::sfxVolumeChanged, [this](float v) { SetSfxVolume(v); });
    Subscribe(DataController::musicVolumeChanged, [this](float v) { SetMusicVolume(v); });
    Subscribe(GameController::gamePaused, [this] { fadeOutAllSounds(); });
    Subscribe(GameController::gameResumed, [this] { fadeInAllSounds(); });
    Subscribe(GameController::gameRestarted, [this] {
        // A restart jumps to full volume. Setting the goal as well keeps Update from carrying on
        // with a pause fade.
        _masterGoal = 1.0f;
        engine::AudioListener::SetVolume(1.0f);
    });
    // The brake pedal on screen squeals the brakes.
    Subscribe(InputController::brakeButtonPressed, [this] { startBrakeSound(); });
    Subscribe(InputController::brakeButtonReleased, [this] { endBrakeSound(); });
    // The player's motorbike.
    Subscribe(CarController::engineRevved,
              [this](float rpm, bool load) { setCarEngineSoundPitch(rpm, load); });
    Subscribe(CarController::hit, [this](const CarController::Hit& hit) {
        // The horn is optional and sounds together with the hit, not in place of it.
        if (hit.horn) {
            playFromPool(*hit.horn);
        }
        playFromPool(AudioType::HIT);
    });
    Subscribe(CarController::crashed, [this](const CarController::Crash&) {
        playFromPool(AudioType::CRASH);
        fadeOutCarEngineVolume();
    });
    // The crash left both engine levels at zero, so the layers start again from silence and rise
    // with the next revolutions reported.
    Subscribe(CarController::realigned, [this] { startCarEngineSound(); });
    Subscribe(CarController::stopped, [this] { fadeOutCarEngineVolume(); });
}

void SoundController::Update() {
    if (audioCarEngine != nullptr) {
        // The level is kept free of the effects setting and multiplied here each frame, so a
        // changed setting is heard at the next Update. A level of 1 with the setting at 0.8 gives
        // 0.4.
        audioCarEngine->SetVolume(carEngineVolume * sfxVolume * EngineMixVolume);
    }
    if (audioCarEngineLoad != nullptr) {
        audioCarEngineLoad->SetVolume(carEngineLoadVolume * sfxVolume * EngineMixVolume);
    }
    // Real time: the pause fade runs while the game clock is stopped.
    const float master = engine::AudioListener::volume();
    // The exact comparison is enough because min and max below land on the goal itself: from 0.9
    // towards 1 with a step of 0.25 the result is 1, not 1.15.
    if (master != _masterGoal) {
        const float step = MasterFadePerSecond * engine::Time::unscaledDeltaTime();
        const float next = master < _masterGoal ? std::min(master + step, _masterGoal)
                                                : std::max(master - step, _masterGoal);
        engine::AudioListener::SetVolume(next);
    }
}

void SoundController::LateUpdate() {
    // Game time, unlike the master fade in Update: the music and brake blends stand still while
    // the game clock is stopped.
    const float dt = engine::Time::deltaTime();
    _musicBlend.Step(dt);
    audioCarBrakeEnumerator.Step(dt);
}

void SoundController::SetSfxVolume(float volume) {
    sfxVolume = volume;
    for (AudioPool& each : pool) {
        each.setVolume(volume);
    }
}

void SoundController::SetMusicVolume(float volume) {
    musicVolume = volume;
    if (audioMusic == nullptr) {
        return;
    }
    // A running music blend would overwrite the new volume at the next LateUpdate.
    _musicBlend.running = false;
    audioMusic->SetVolume(volume);
    if (volume > 0.0f) {
        if (!audioMusic->IsPlaying()) {
            // startMusic refuses to play at volume zero, so `musicVolume` has to be stored before
            // this call. Turning the music up from zero may therefore begin a different track.
            startMusic();
        }
    } else {
        audioMusic->Stop();
    }
}

// [Section] Pools

void SoundController::playFromPool(AudioType type) {
    const auto index = static_cast<std::size_t>(type);
    assert(index < audioList.size() && "sound: unknown AudioType");
    if (AudioPool* found = audioList[index]) {
        found->play();
    }
}

// [Section] Engine, nitro, brake

void SoundController::setCarEngineSound(std::string_view id, engine::Transform* carTransform) {
    std::string path;
    path.reserve(EngineClipFolder.size() + id.size() + 4);
    path.append(EngineClipFolder).append(id).append("_off");
    if (audioCarEngine != nullptr) {
        audioCarEngine->SetClip(engine::AudioClips::Load(path));
    }
    // Cuts the four characters of "_off" so the same buffer serves for the second path: an id of
    // `a` gives Sounds/Car/a_off, then Sounds/Car/a_on.
    path.resize(path.size() - 4);
    path.append("_on");
    if (audioCarEngineLoad != nullptr) {
        audioCarEngineLoad->SetClip(engine::AudioClips::Load(path));
    }
    if (carTransform != nullptr) {
        engine::GameObject& bike = carTransform->gameObject();
        for (engine::AudioSource* source : {audioCarEngine, audioCarEngineLoad, audioCarNitroStart,
                                            audioCarNitroLoop, audioCarNitroEnd}) {
            AttachTo(bike, source);
        }
    }
}

// The order matters: the clips must be set before the layers play, and the start zeroes both
// levels, so the first rise has to come after it.
void SoundController::StartCarEngine(CarController& car) {
    setCarEngineSound(car.GetCachedCarData().engineSoundID, &car.transform());
    startCarEngineSound();
    fadeInCarEngineVolume();
}

void SoundController::startCarEngineSound() {
    carEngineVolume = 0.0f;
    carEngineLoadVolume = 0.0f;
    for (engine::AudioSource* layer : {audioCarEngine, audioCarEngineLoad}) {
        if (layer != nullptr) {
            // Silences the source itself too, as Update would otherwise apply the zero level only
            // later.
            layer->SetVolume(0.0f);
            layer->Play();
        }
    }
}

void SoundController::fadeInCarEngineVolume() {
    // Takes a single smoothing step towards the level for 0.1 revolutions, which is 0.55. The rest
    // of the rise comes from later `engineRevved` events.
    setCarEngineSoundPitch(0.1f, false);
}

void SoundController::setCarEngineSoundPitch(float rpm, bool load) {
    const float r = rpm * 0.5f;
    const float t = Clamp01(engine::Time::deltaTime() * EngineSmoothingPerSecond);
    // Crossfades the layers: the one that matches the load moves towards this level and the other
    // towards zero. At rpm 1 the target is 1; with a frame of 0.02 s `t` is 0.2, so a silent layer
    // reaches 0.2 after one step.
    const float target = r + 0.5f;
    carEngineVolume = Lerp(carEngineVolume, load ? 0.0f : target, t);
    carEngineLoadVolume = Lerp(carEngineLoadVolume, load ? target : 0.0f, t);
    carEnginePitch = engine::Time::timeScale() * Lerp(carEnginePitch, r + 0.7f, t);
    for (engine::AudioSource* layer : {audioCarEngine, audioCarEngineLoad}) {
        if (layer != nullptr) {
            layer->SetPitch(carEnginePitch);
        }
    }
}

// Only zeroes the levels, and the next Update makes the layers silent. The sources keep playing,
// so a later call of setCarEngineSoundPitch brings the sound back without a restart.
void SoundController::fadeOutCarEngineVolume() {
    carEngineVolume = 0.0f;
    carEngineLoadVolume = 0.0f;
}

void SoundController::stopCarEngineSound() {
    StopSource(audioCarEngine);
    StopSource(audioCarEngineLoad);
}

void SoundController::startNitroSound() {
    PlayAt(audioCarNitroStart, sfxVolume);
    PlayAt(audioCarNitroLoop, sfxVolume);
}

void SoundController::stopNitroSound() {
    // The start sound may still be playing when nitro ends early, so it is cut along with the loop
    // before the closing sound.
    StopSource(audioCarNitroStart);
    StopSource(audioCarNitroLoop);
    PlayAt(audioCarNitroEnd, sfxVolume);
}

void SoundController::startBrakeSound() {
    if (audioCarBrake == nullptr) {
        return;
    }
    // The fade from the last release would otherwise lower this new squeal and stop it at its end.
    audioCarBrakeEnumerator.running = false;
    audioCarBrake->SetPitch(_random.Range(BrakePitchMin, BrakePitchMax));
    PlayAt(audioCarBrake, sfxVolume);
}

void SoundController::endBrakeSound() {
    // Begin copes with a missing brake source. The fade starts from the effects setting, the
    // volume at which startBrakeSound plays.
    audioCarBrakeEnumerator.Begin(audioCarBrake, sfxVolume, 0.0f, BrakeFadeSeconds, true);
}

// [Section] Music and master volume

void SoundController::startMusic() {
    if (audioMusic == nullptr || musicSounds.empty() || musicVolume <= 0.0f) {
        return;
    }
    // The result is used as an index, so the upper bound has to be exclusive. The check above
    // guarantees at least one track to pick from.
    const int track = _random.Range(0, static_cast<int>(musicSounds.size()));
    audioMusic->SetClip(musicSounds[static_cast<std::size_t>(track)]);
    audioMusic->Play();
}

void SoundController::stopMusic() {
    if (audioMusic != nullptr) {
        // Paused rather than stopped, so resumeMusic can carry on with the same track.
        audioMusic->Pause();
    }
}

void SoundController::resumeMusic() {
    if (audioMusic != nullptr) {
        audioMusic->UnPause();
    }
}

void SoundController::fadeInMusicVolume() {
    if (audioMusic == nullptr) {
        return;
    }
    if (!audioMusic->IsPlaying()) {
        startMusic();
    }
    // Begin sets the volume to zero at once, so music that is already audible drops to silence
    // before it rises to the player's setting.
    _musicBlend.Begin(audioMusic, 0.0f, musicVolume, MusicFadeSeconds, false);
}

void SoundController::fadeOutMusicVolume() {
    if (audioMusic == nullptr) {
        return;
    }
    // Starts from the volume heard now, so cutting into a fade-in makes no jump. The source is not
    // stopped at the end and plays on in silence.
    _musicBlend.Begin(audioMusic, audioMusic->Volume(), 0.0f, MusicFadeSeconds, false);
}

void SoundController::slowDownAudio() {
    if (audioMusic != nullptr) {
        // Reads the time scale once, so the call must be repeated for the pitch to follow a scale
        // that keeps changing.
        audioMusic->SetPitch(engine::Time::timeScale());
    }
}

void SoundController::endSlowDownAudio() {
    if (audioMusic != nullptr) {
        audioMusic->SetPitch(1.0f);
    }
}

void SoundController::fadeOutAllSounds() {
    // Sets only the goal; Update moves the listener's volume there in real time, which lets the
    // fade finish while the game is paused.
    _masterGoal = 0.0f;
}

void SoundController::fadeInAllSounds() {
    _masterGoal = sfxVolume;
}

void SoundController::ResetState() {
    _instance.Reset();
}

LANESPLIT_REGISTER_RESET(SoundController, &SoundController::ResetState);

}  // namespace game
