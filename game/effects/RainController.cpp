// Rain: density, spray, lens drops and the rain sound.
#include "game/effects/RainController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/controls/CameraController.h"
#include "game/data/DataController.h"

namespace game {

void RainController::OnEnable() {
    WeatherEffect::OnEnable();
    Subscribe(DataController::sfxVolumeChanged, [this](float volume) { ApplyVolume(volume); });
    // The subscription reports only later changes, so an effect enabled again must fetch the
    // current volume itself, which also restarts the sound OnDisable stopped. On the first enable
    // StartUp does this instead.
    if (IsStartedUp()) {
        ApplyVolume(DataController::SfxVolume());
    }
}

void RainController::OnDisable() {
    if (engine::AudioSource* source = rainSound.Get()) {
        source->Stop();
    }
    WeatherEffect::OnDisable();
}

void RainController::StartUp() {
    if (!rainSound) {
        rainSound = gameObject().GetComponent<engine::AudioSource>();
    }
    // The base start-up also applies the saved quality, which calls this class's ApplyDensity and
    // ShowLensOverlay before it returns.
    WeatherEffect::StartUp();
    ApplyVolume(DataController::SfxVolume());
}

void RainController::Update() {
    FollowMotorbike();
}

void RainController::ApplyDensity(const WeatherDensity& density) {
    if (_myParticleSystem != nullptr) {
        _myParticleSystem->emissionRate = density.rain;
    }
    if (spitParticleSystem != nullptr) {
        spitParticleSystem->emissionRate = density.rainSpray;
    }
}

void RainController::ShowLensOverlay(bool show) {
    if (CameraController* camera = Camera()) {
        camera->ShowWaterDrops(show);
    }
}

void RainController::ApplyVolume(float volume) {
    engine::AudioSource* source = rainSound.Get();
    if (source == nullptr) {
        return;
    }
    source->SetVolume(volume);
    if (volume > 0.0f) {
        // The loop is started only when silent, so a series of volume changes adjusts the running
        // sound without restarting it. A volume of zero stops it, and the next positive one plays
        // it again.
        if (!source->IsPlaying()) {
            source->SetLoop(true);
            source->Play();
        }
    } else {
        source->Stop();
    }
}

bool RainController::IsSoundPlaying() const {
    return rainSound && rainSound->IsPlaying();
}

}  // namespace game
