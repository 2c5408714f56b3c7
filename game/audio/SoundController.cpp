// The recorded calls of the race sound player stand-in.
#include "game/audio/SoundController.h"

#include <cassert>

#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"

namespace game {

SoundController* SoundController::instance() {
    if (_instance == nullptr) {
        _instance = engine::SceneManager::FindComponent<SoundController>(true);
    }
    return _instance;
}

void SoundController::Awake() {
    _instance = this;
}

void SoundController::OnDestroy() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

void SoundController::playFromPool(AudioType type) {
    const auto index = static_cast<std::size_t>(type);
    assert(index < AudioTypeCount && "sound: unknown AudioType");
    ++playCounts[index];
}

int SoundController::PlayCount(AudioType type) const {
    return playCounts[static_cast<std::size_t>(type)];
}

void SoundController::setCarEngineSound(std::string_view id, engine::Transform* carTransform) {
    engineSoundId = id;
    engineSoundTransform = carTransform;
}

void SoundController::startCarEngineSound() {
    ++engineStartCount;
}

void SoundController::fadeInCarEngineVolume() {
    ++engineFadeInCount;
}

void SoundController::setCarEngineSoundPitch(float rpm, int gear, bool load) {
    lastRpm = rpm;
    lastGear = gear;
    lastLoad = load;
}

void SoundController::fadeOutCarEngineVolume() {
    ++engineFadeOutCount;
}

void SoundController::stopCarEngineSound() {
    ++engineStopCount;
}

void SoundController::startNitroSound() {
    isNitroPlaying = true;
    ++nitroStartCount;
}

void SoundController::stopNitroSound() {
    isNitroPlaying = false;
    ++nitroStopCount;
}

void SoundController::startMusic() {
    ++musicStartCount;
}

void SoundController::fadeInMusicVolume() {
    ++musicFadeInCount;
}

void SoundController::fadeOutMusicVolume() {
    ++musicFadeOutCount;
}

void SoundController::ResetState() {
    _instance = nullptr;
}

LANESPLIT_REGISTER_RESET(SoundController, &SoundController::ResetState);

}  // namespace game
