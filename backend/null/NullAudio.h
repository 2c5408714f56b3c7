// The headless sound device: plays nothing and records what would be heard (which source
// played which clip, at what volume and pitch, from when to when) so tests can check it.
// Times are real seconds (engine::Time::realtimeSinceStartup()): sound runs while the game
// clock is stopped.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace backend {

class NullAudio final : public engine::AudioDevice {
public:
    // One play of a clip on a voice.
    struct PlayRecord {
        engine::AudioVoice voice = 0;
        engine::AudioClipPtr clip;
        float volume = 0.0f;  // at the start
        float pitch = 0.0f;   // at the start
        bool loop = false;
        double startSeconds = 0.0;
        double stopSeconds = -1.0;  // -1 while still playing
    };
    // What a voice does now.
    struct VoiceState {
        std::string sourceName;
        engine::AudioClipPtr clip;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool playing = false;
        bool paused = false;
        double positionSeconds = 0.0;  // into the clip
        double lastSeconds = 0.0;      // when the position was last advanced
        std::size_t playIndex = 0;     // its entry in Plays()
        bool alive = false;
    };

    // Keeps the first `playCapacity` plays (reserved now, so recording never allocates in a
    // steady run); later plays are only counted in DroppedPlays().
    explicit NullAudio(std::size_t playCapacity = 4096);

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

    // [Section] Read by tests
    [[nodiscard]] const std::vector<PlayRecord>& Plays();
    [[nodiscard]] std::size_t DroppedPlays() const { return _dropped; }
    // The voice's state brought up to now (a one-shot past its end reads as stopped).
    [[nodiscard]] const VoiceState& Voice(engine::AudioVoice voice);
    [[nodiscard]] const std::string& SourceName(engine::AudioVoice voice) const;
    [[nodiscard]] float MasterVolume() const { return _master; }
    // Volume heard from the voice: its volume × the master volume, 0 unless playing.
    [[nodiscard]] float HeardVolume(engine::AudioVoice voice);
    [[nodiscard]] std::size_t VoiceCount() const;
    void ClearPlays();

private:
    VoiceState* Find(engine::AudioVoice voice);
    void Advance(VoiceState& state, double now);
    void Finish(VoiceState& state, double stopSeconds);

    std::vector<VoiceState> _voices;  // voice v at index v - 1
    std::vector<PlayRecord> _plays;
    std::size_t _capacity;
    std::size_t _dropped = 0;
    float _master = 1.0f;
};

}  // namespace backend
