// Pools of one-shot sounds.
#include "game/audio/AudioPool.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

// A null clip still gets a source, named after the pool, so `sources` stays as long as `clips` and
// play() can step through it by `length`.
void AudioPool::CreateSources(engine::GameObject& holder) {
    length = static_cast<int>(clips.size());
    index = 0;
    sources.clear();
    sources.reserve(clips.size());
    for (const engine::AudioClipPtr& clip : clips) {
        const std::string sourceName = clip != nullptr ? clip->Name() : name;
        auto& source =
            engine::GameObject::Create(sourceName, holder).AddComponent<engine::AudioSource>();
        source.SetClip(clip);
        sources.push_back(&source);
    }
}

void AudioPool::play() {
    if (length == 0) {
        return;
    }
    const float now = engine::Time::time();
    // With a `minInterval` of 0 a second request at the same game time is still dropped, since 0
    // <= 0.
    if (now - lastPlay <= minInterval) {
        return;
    }
    lastPlay = now;
    sources[static_cast<std::size_t>(index)]->Play();
    // Wraps round: three clips play as 0, 1, 2, 0.
    index = (index + 1) % length;
}

void AudioPool::setVolume(float volume) {
    for (engine::AudioSource* source : sources) {
        source->SetVolume(volume);
    }
}

}  // namespace game
