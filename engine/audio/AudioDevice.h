// The seam between the engine's sound sources and a sound device: OpenAL Soft in windowed and
// real-audio runs (backend/openal), the recording null device in tests (backend/null). With
// no device installed, sources keep their settings and play nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

// Names one voice of the device; 0 is none.
using AudioVoice = std::uint32_t;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // One voice per AudioSource, made when the source is made and kept for its life.
    virtual AudioVoice CreateVoice(std::string_view sourceName) = 0;
    virtual void DestroyVoice(AudioVoice voice) = 0;
    // Readies the clip's samples on the device (called when a source takes the clip), so the
    // first play does not upload them.
    virtual void Prepare(const AudioClip& clip) = 0;
    // Plays the clip from its start with these settings; replaces what the voice played.
    virtual void Play(AudioVoice voice, const AudioClipPtr& clip, bool loop, float volume,
                      float pitch) = 0;
    virtual void Stop(AudioVoice voice) = 0;
    virtual void Pause(AudioVoice voice) = 0;
    virtual void UnPause(AudioVoice voice) = 0;
    virtual void SetVolume(AudioVoice voice, float volume) = 0;
    virtual void SetPitch(AudioVoice voice, float pitch) = 0;
    virtual void SetLoop(AudioVoice voice, bool loop) = 0;
    // Playing and not paused; a one-shot stops being played at its end.
    [[nodiscard]] virtual bool IsPlaying(AudioVoice voice) = 0;
    // The master volume over every voice, 0..1.
    virtual void SetMasterVolume(float volume) = 0;

    // The installed device (borrowed; the app keeps it alive while installed), or nullptr.
    [[nodiscard]] static AudioDevice* Current();
    // Installs a device; sources made before keep playing nothing. nullptr uninstalls.
    static void Install(AudioDevice* device);
};

}  // namespace engine
