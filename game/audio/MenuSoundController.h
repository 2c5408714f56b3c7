// The application's interface sound player: clicks, popups, purchases, garage tools and the
// mini game's ticks and wins from pools, the menu music and the mini-game music. One for the
// whole application; it survives scene loads.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "game/audio/AudioPool.h"
#include "game/audio/SoundController.h"
#include "game/run/Enums.h"

namespace game {

class MenuSoundController : public engine::Behaviour {
public:
    static constexpr float MiniGameMusicFadeSeconds = 1.0f;

    static MenuSoundController* Instance() { return _instance.Get(); }
    static inline engine::SceneInstance<MenuSoundController> _instance;

    // [Section] Scene data (set by the builder before Awake)
    engine::AudioSource* menuMusicSource = nullptr;
    engine::AudioSource* miniGameMusicSource = nullptr;
    std::vector<AudioPool> pool;

    std::array<AudioPool*, ValueCount<AudioType>()> audioList{};

    void playFromPool(AudioType type);
    // Class-wide: each does nothing while no menu player exists.
    static void startMenuMusic();
    static void stopMenuMusic();
    static void startMiniGameMusic();
    // true: fades out over 1 s of game time, then stops; false: stops at once.
    static void stopMiniGameMusic(bool shouldFade);

    static void ResetState();

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    void SetSfxVolume(float volume);
    void SetMusicVolume(float volume);

    engine::GameObject* _poolHolder = nullptr;
    VolumeBlend _miniGameFade;
    bool _claimed = false;
};

}  // namespace game
