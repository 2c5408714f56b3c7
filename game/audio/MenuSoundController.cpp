// The application's interface sound player.
#include "game/audio/MenuSoundController.h"

#include <cassert>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/Time.h"
#include "game/data/DataController.h"

namespace game {

// A second player that fails the claim returns before it makes any sources, and its `_claimed`
// stays false so that OnEnable subscribes nothing for it.
void MenuSoundController::Awake() {
    if (!_instance.ClaimSurviving(*this)) {
        return;
    }
    _claimed = true;
    _poolHolder = &engine::GameObject::Create("Pool sources", gameObject());
    audioList.fill(nullptr);
    for (AudioPool& each : pool) {
        each.CreateSources(*_poolHolder);
        // The table points into `pool`, so that vector must not grow or be reordered after this. A
        // type without a pool stays null and is silent in playFromPool.
        audioList[static_cast<std::size_t>(each.type)] = &each;  // a later pool replaces
    }
    for (engine::AudioSource* music : {menuMusicSource, miniGameMusicSource}) {
        if (music != nullptr) {
            music->SetLoop(true);
        }
    }
    // Must follow CreateSources, because a pool's volume is set on the sources it already has.
    SetSfxVolume(DataController::SfxVolume());
    SetMusicVolume(DataController::MusicVolume());
}

void MenuSoundController::OnEnable() {
    if (!_claimed) {
        return;
    }
    Subscribe(DataController::sfxVolumeChanged, [this](float v) { SetSfxVolume(v); });
    Subscribe(DataController::musicVolumeChanged, [this](float v) { SetMusicVolume(v); });
}

void MenuSoundController::LateUpdate() {
    _miniGameFade.Step(engine::Time::deltaTime());
}

void MenuSoundController::SetSfxVolume(float volume) {
    for (AudioPool& each : pool) {
        each.setVolume(volume);
    }
}

void MenuSoundController::SetMusicVolume(float volume) {
    // A fade still running would overwrite this volume at the next LateUpdate.
    _miniGameFade.running = false;
    for (engine::AudioSource* music : {menuMusicSource, miniGameMusicSource}) {
        if (music != nullptr) {
            music->SetVolume(volume);
        }
    }
}

void MenuSoundController::playFromPool(AudioType type) {
    const auto index = static_cast<std::size_t>(type);
    assert(index < audioList.size() && "sound: unknown AudioType");
    if (AudioPool* found = audioList[index]) {
        found->play();
    }
}

void MenuSoundController::startMenuMusic() {
    if (MenuSoundController* self = Instance(); self != nullptr && self->menuMusicSource) {
        self->menuMusicSource->Play();
    }
}

void MenuSoundController::stopMenuMusic() {
    if (MenuSoundController* self = Instance(); self != nullptr && self->menuMusicSource) {
        self->menuMusicSource->Stop();
    }
}

void MenuSoundController::startMiniGameMusic() {
    MenuSoundController* self = Instance();
    if (self == nullptr || self->miniGameMusicSource == nullptr) {
        return;
    }
    // Cancels a fade left by stopMiniGameMusic, whose end would stop the music started here. The
    // volume is then set afresh, since that fade may have lowered it.
    self->_miniGameFade.running = false;
    self->miniGameMusicSource->SetVolume(DataController::MusicVolume());
    self->miniGameMusicSource->Play();
}

void MenuSoundController::stopMiniGameMusic(bool shouldFade) {
    MenuSoundController* self = Instance();
    if (self == nullptr || self->miniGameMusicSource == nullptr) {
        return;
    }
    engine::AudioSource* music = self->miniGameMusicSource;
    if (shouldFade) {
        // Starts from the volume heard now, so there is no jump: from 0.8 the music is at 0.6
        // after a quarter of a second. LateUpdate carries the fade on and stops the source at its
        // end.
        self->_miniGameFade.Begin(music, music->Volume(), 0.0f, MiniGameMusicFadeSeconds, true);
    } else {
        self->_miniGameFade.running = false;
        music->Stop();
    }
}

void MenuSoundController::ResetState() {
    _instance.Reset();
}

LANESPLIT_REGISTER_RESET(MenuSoundController, &MenuSoundController::ResetState);

}  // namespace game
