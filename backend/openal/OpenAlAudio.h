// The sound device over OpenAL Soft: one OpenAL source per voice, one buffer per clip. With
// ALSOFT_CONF naming a config with drivers=wave it writes the mix to a wave file instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Result.h"

namespace backend {

class OpenAlAudio final : public engine::AudioDevice {
public:
    // The default output device, or why there is none.
    static engine::Result<std::unique_ptr<OpenAlAudio>> Open();
    ~OpenAlAudio() override;

    engine::AudioVoice CreateVoice(std::string_view sourceName) override;
    void DestroyVoice(engine::AudioVoice voice) override;
    void Prepare(const engine::AudioClip& clip) override;
    void Play(engine::AudioVoice voice, const engine::AudioClipPtr& clip, bool loop, float volume,
              float pitch) override;
    void Stop(engine::AudioVoice voice) override;
    void Pause(engine::AudioVoice voice) override;
    void UnPause(engine::AudioVoice voice) override;
    void SetVolume(engine::AudioVoice voice, float volume) override;
    void SetPitch(engine::AudioVoice voice, float pitch) override;
    void SetLoop(engine::AudioVoice voice, bool loop) override;
    bool IsPlaying(engine::AudioVoice voice) override;
    void SetMasterVolume(float volume) override;

private:
    struct Handles;
    OpenAlAudio();
    // The OpenAL source of a voice; 0 for none.
    [[nodiscard]] unsigned int SourceOf(engine::AudioVoice voice) const;
    std::unique_ptr<Handles> _al;
};

}  // namespace backend
