// Which sound device a run uses, and its set-up: the OpenAL Soft device for windowed and
// real-audio runs, the recording null device, or none (headless default).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/RideRunner.h"
#include "engine/core/Result.h"

namespace app {

enum class AudioBackend { None, Null, OpenAl };

// "none", "null" or "openal"; nothing for any other text.
std::optional<AudioBackend> ParseAudioBackend(std::string_view text);

// The device of one run: installed into the engine while this lives, with the game's sounds
// registered as the clip loader. Make it before the first scene is built; destroy it after the
// last scene is torn down.
class AudioSession {
public:
    // Fails when the device cannot be opened.
    static engine::Result<std::unique_ptr<AudioSession>> Open(AudioBackend backend);
    ~AudioSession();
    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;

    // True when the device plays in real time (a headless ride then paces its frames to the
    // clock, so the sound keeps step with the game).
    [[nodiscard]] bool IsRealTime() const { return _realTime; }

private:
    struct Device;
    AudioSession() = default;
    std::unique_ptr<Device> _device;
    bool _realTime = false;
};

// Steps a headless ride's fixed 1/60 s frames no faster than the wall clock, for `seconds`, so
// a real-time sound device hears the ride as it happens. The frames and the trace are those of
// the unpaced ride.
class RealTimePacing final : public RideLoop {
public:
    explicit RealTimePacing(float seconds);
    engine::Result<void> Begin() override;
    void PollDevices() override {}
    std::optional<float> NextFrame() override;
    void EndFrame() override {}
    void End() override {}
    [[nodiscard]] bool EndsAtGameOver() const override { return true; }

private:
    int _totalFrames;
    int _frame = 0;
    double _startSeconds = 0.0;
};

}  // namespace app
