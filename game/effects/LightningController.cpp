// Lightning flashes and thunder.
#include "game/effects/LightningController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/controls/CameraController.h"
#include "game/data/DataController.h"

namespace game {
namespace {

void ShowFlashOverlay(bool show) {
    if (CameraController* camera = CameraController::Instance()) {
        camera->ShowLightning(show);
    }
}

}  // namespace

void LightningController::Start() {
    if (!myAudio) {
        myAudio = gameObject().GetComponent<engine::AudioSource>();
    }
    // Clips are looked up once here, so a flash never searches the clip cache.
    _thunderClips.clear();
    for (const std::string& path : lightningSounds) {
        // A path that yields no clip is left out, so the random pick in Flashes can't land on an
        // empty entry.
        if (engine::AudioClipPtr clip = engine::AudioClips::Load(path)) {
            _thunderClips.push_back(std::move(clip));
        }
    }
    // Bolts left active in the scene, and the overlay, are switched off before the first wait
    // begins.
    HideAll();
    StartRoutine(Flashes());
}

engine::Routine LightningController::Flashes() {
    for (;;) {
        // This wait starts after the previous double flash has ended, so two flashes begin 5.25 to
        // 10.25 seconds apart, plus frame rounding.
        co_await engine::WaitSeconds(_random.Range(MinGapSeconds, MaxGapSeconds));
        ++_flashCount;
        _lastFlashTime = engine::Time::time();
        ShowOne();
        // Read at every flash, so a changed volume applies from the next thunder on. A silent
        // flash still counts in _flashCount but not in _thunderCount.
        const float volume = DataController::SfxVolume();
        engine::AudioSource* source = myAudio.Get();
        if (volume > 0.0f && source != nullptr && !_thunderClips.empty()) {
            source->SetClip(_thunderClips[static_cast<std::size_t>(
                _random.Range(0, static_cast<int>(_thunderClips.size())))]);
            source->SetLoop(false);
            source->SetVolume(volume);
            source->Play();
            ++_thunderCount;
        }
        co_await engine::WaitSeconds(FirstFlashSeconds);
        HideAll();
        co_await engine::WaitSeconds(DarkSeconds);
        // ShowOne picks again, so the second flash may light a different bolt from the first.
        ShowOne();
        co_await engine::WaitSeconds(SecondFlashSeconds);
        HideAll();
    }
}

void LightningController::ShowOne() {
    if (!lightnings.empty()) {
        engine::GameObject* bolt = lightnings[static_cast<std::size_t>(
            _random.Range(0, static_cast<int>(lightnings.size())))];
        if (bolt != nullptr) {
            bolt->SetActive(true);
        }
    }
    // The overlay flashes even when the scene lists no bolts or the picked entry is null.
    ShowFlashOverlay(true);
}

void LightningController::HideAll() {
    // Clearing the whole list means no one has to remember which bolt ShowOne picked.
    for (engine::GameObject* bolt : lightnings) {
        if (bolt != nullptr) {
            bolt->SetActive(false);
        }
    }
    ShowFlashOverlay(false);
}

}  // namespace game
