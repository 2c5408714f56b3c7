// Clips and their cache by path.
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Process.h"

namespace engine {
namespace {

// Numbers clips and keeps one program-wide cache by path in front of a replaceable loader. Load
// answers from the cache when it can; otherwise it asks the loader and stores the answer, null
// included. SetLoader and ResetState both empty the cache.
std::atomic<std::uint64_t> lastClipId{0};

struct ClipCache {
    AudioClips::Loader loader;
    // Ordered, so nothing depends on hash order; a null entry remembers an unknown path.
    std::map<std::string, AudioClipPtr, std::less<>> clips;
};

ClipCache& Cache() {
    // Built on first use, so it is ready even for calls made during static initialisation.
    static ClipCache cache;
    return cache;
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<std::int16_t> samples)
    : _name(std::move(name)),
      _sampleRate(sampleRate),
      _samples(std::move(samples)),
      _id(++lastClipId) {}

float AudioClip::LengthSeconds() const {
    return _sampleRate > 0 ? static_cast<float>(_samples.size()) / static_cast<float>(_sampleRate)
                           : 0.0f;
}

void AudioClips::SetLoader(Loader loader) {
    Cache().loader = std::move(loader);
    // Cached answers, including nulls, came from the previous loader. Clips still held elsewhere
    // survive through their shared pointers.
    Cache().clips.clear();
}

AudioClipPtr AudioClips::Load(std::string_view path) {
    ClipCache& cache = Cache();
    if (!cache.loader) {
        // Leaves before caching or logging anything.
        return nullptr;
    }
    if (auto found = cache.clips.find(path); found != cache.clips.end()) {
        return found->second;
    }
    AudioClipPtr clip = cache.loader(path);
    if (clip == nullptr) {
        Log::Warning("audio: no sound clip at '{}'", path);
    }
    cache.clips.emplace(std::string(path), clip);
    return clip;
}

void AudioClips::ResetState() {
    Cache().loader = nullptr;
    Cache().clips.clear();
}

LANESPLIT_REGISTER_RESET(AudioClips, &AudioClips::ResetState);

}  // namespace engine
