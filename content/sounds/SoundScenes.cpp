// The scenes' sound players: which clip every source and pool plays, and how often a pool may
// restart (least intervals by ear: a horn is not honked twice in a quarter second, a near pass
// whooshes at most five times a second).
#include "content/sounds/SoundScenes.h"

#include <string>

#include "content/sounds/SoundLibrary.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/audio/MenuSoundController.h"
#include "game/audio/SoundController.h"

namespace content {
namespace {

float MinIntervalOf(game::AudioType type) {
    using game::AudioType;
    switch (type) {
        case AudioType::SMALL_HORN:
        case AudioType::MEDIUM_HORN:
        case AudioType::BIG_HORN:
            return 0.25f;
        case AudioType::HIT:
            return 0.1f;
        case AudioType::CRASH:
            return 0.5f;
        case AudioType::NEAR_PASS:
        case AudioType::UI_PASSBY:
            return 0.2f;
        case AudioType::UI_MINIGAMETICK:
            return 0.0f;
        default:
            return 0.05f;
    }
}

game::AudioPool MakePool(game::AudioType type) {
    game::AudioPool pool;
    pool.name = std::string(game::ToString(type));
    pool.type = type;
    pool.minInterval = MinIntervalOf(type);
    for (const std::string& path : PoolClipPaths(type)) {
        if (engine::AudioClipPtr clip = engine::AudioClips::Load(path)) {
            pool.clips.push_back(std::move(clip));
        }
    }
    return pool;
}

engine::AudioSource* MakeSource(engine::GameObject& parent, const char* name,
                                std::string_view clipPath) {
    auto& source = engine::GameObject::Create(name, parent).AddComponent<engine::AudioSource>();
    if (!clipPath.empty()) {
        source.SetClip(engine::AudioClips::Load(clipPath));
    }
    return &source;
}

}  // namespace

game::SoundController& BuildRaceSound(engine::GameObject& object) {
    // Awake builds the pools from the fields set here, so it must wait for them: outside a
    // scene builder that means an inactive object while it is set up.
    const bool wasActive = object.ActiveSelf();
    object.SetActive(false);
    auto& sound = object.AddComponent<game::SoundController>();
    sound.SetEnabled(false);
    sound.audioCarEngine = MakeSource(object, "Engine", "");
    sound.audioCarEngineLoad = MakeSource(object, "EngineLoad", "");
    sound.audioCarNitroStart = MakeSource(object, "NitroStart", NitroStartPath);
    sound.audioCarNitroLoop = MakeSource(object, "NitroLoop", NitroLoopPath);
    sound.audioCarNitroEnd = MakeSource(object, "NitroEnd", NitroEndPath);
    sound.audioCarBrake = MakeSource(object, "Brake", BrakePath);
    sound.audioMusic = MakeSource(object, "Music", "");
    for (const std::string& path : RaceMusicPaths()) {
        if (engine::AudioClipPtr clip = engine::AudioClips::Load(path)) {
            sound.musicSounds.push_back(std::move(clip));
        }
    }
    // The sounds of the run, and the in-race buttons' click.
    for (game::AudioType type :
         {game::AudioType::SMALL_HORN, game::AudioType::MEDIUM_HORN, game::AudioType::BIG_HORN,
          game::AudioType::HIT, game::AudioType::CRASH, game::AudioType::NEAR_PASS,
          game::AudioType::COIN_COUNTING, game::AudioType::UI_HIGHSCORE,
          game::AudioType::UI_CLICK}) {
        sound.pool.push_back(MakePool(type));
    }
    object.SetActive(wasActive);
    return sound;
}

game::MenuSoundController& CreateMenuSound() {
    if (game::MenuSoundController* existing = game::MenuSoundController::Instance()) {
        return *existing;
    }
    engine::GameObject& object = engine::GameObject::Create("MenuSound");
    // Inactive while it is set up, so Awake sees the pools.
    object.SetActive(false);
    auto& menu = object.AddComponent<game::MenuSoundController>();
    menu.menuMusicSource = MakeSource(object, "MenuMusic", MenuMusicPath);
    menu.miniGameMusicSource = MakeSource(object, "MiniGameMusic", MiniGameMusicPath);
    for (game::AudioType type : game::AllValues<game::AudioType>()) {
        const std::string_view name = game::ToString(type);
        if (name.starts_with("UI_") || type == game::AudioType::COIN_COUNTING ||
            type == game::AudioType::COIN_COUNTING_LONG || type == game::AudioType::AUDIENCE_WIN ||
            type == game::AudioType::AUDIENCE_LOSE) {
            menu.pool.push_back(MakePool(type));
        }
    }
    object.SetActive(true);
    return menu;
}

}  // namespace content
