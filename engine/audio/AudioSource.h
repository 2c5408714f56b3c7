// A sound source on an object: a clip with volume, pitch and loop, played and stopped by the
// game. Settings live here; the installed AudioDevice does the playing.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource final : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    [[nodiscard]] const AudioClipPtr& Clip() const { return _clip; }
    // A new clip stops the one playing.
    void SetClip(AudioClipPtr clip);
    [[nodiscard]] float Volume() const { return _volume; }
    // Clamped to 0..1.
    void SetVolume(float volume);
    [[nodiscard]] float Pitch() const { return _pitch; }
    // 1 plays at the clip's own rate, 2 an octave up; not negative.
    void SetPitch(float pitch);
    [[nodiscard]] bool Loop() const { return _loop; }
    void SetLoop(bool loop);

    // Plays the clip from its start (nothing without a clip).
    void Play();
    void Stop();
    // Pause keeps the place; UnPause goes on from it (Play after Pause starts over). UnPause
    // of a source that is not paused does nothing.
    void Pause();
    void UnPause();
    // Without a device: from Play until Stop or Pause.
    [[nodiscard]] bool IsPlaying() const;

    [[nodiscard]] AudioVoice Voice() const { return _voice; }

private:
    AudioClipPtr _clip;
    AudioDevice* _device = nullptr;  // the device the voice belongs to
    AudioVoice _voice = 0;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    bool _playing = false;
    bool _paused = false;
};

}  // namespace engine
