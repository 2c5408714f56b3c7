// The one-shot sounds of one kind (hits, a horn, a click): clip variants played in turn, each on
// its own source made once at start-up, with a least interval between two plays.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/run/Enums.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace game {

struct AudioPool {
    std::string name;  // label only
    AudioType type = AudioType::HIT;
    std::vector<engine::AudioClipPtr> clips;    // scene data: the variants, in playing order
    std::vector<engine::AudioSource*> sources;  // one per clip, made by CreateSources
    int index = 0;                              // the next source to play
    int length = 0;                             // number of clips
    float minInterval = 0.0f;                   // scene data: least game seconds between plays
    // Game time of the last play. Far in the past at first, so the first request plays even
    // in the first `minInterval` seconds of the game clock.
    float lastPlay = -std::numeric_limits<float>::infinity();

    // One child source per clip under `holder`, named after its clip.
    void CreateSources(engine::GameObject& holder);
    // Plays the next variant unless the last play was `minInterval` or less ago.
    void play();
    void setVolume(float volume);
};

}  // namespace game
