// The sound device of a run.
#include "app/AudioSetup.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "backend/null/NullAudio.h"
#include "backend/openal/OpenAlAudio.h"
#include "content/sounds/SoundLibrary.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/frame.h"

namespace app {

// Opens the sound device a run asks for, installs it as the engine's current one until the session
// ends, and paces a headless ride to the wall clock. The session owns the device and the engine is
// handed a plain pointer, so the session has to outlive whatever plays through it.
struct AudioSession::Device {
    std::unique_ptr<engine::AudioDevice> device;
};

std::optional<AudioBackend> ParseAudioBackend(std::string_view text) {
    if (text == "none")
        return AudioBackend::None;
    if (text == "null")
        return AudioBackend::Null;
    if (text == "openal")
        return AudioBackend::OpenAl;
    return std::nullopt;
}

engine::Result<std::unique_ptr<AudioSession>> AudioSession::Open(AudioBackend backend) {
    std::unique_ptr<AudioSession> session(new AudioSession());
    session->_device = std::make_unique<Device>();
    if (backend == AudioBackend::OpenAl) {
        auto openAl = backend::OpenAlAudio::Open();
        if (!openAl)
            return engine::Fail(openAl.Error());
        session->_device->device = std::move(openAl).Value();
        session->_realTime = true;
    } else if (backend == AudioBackend::Null) {
        session->_device->device = std::make_unique<backend::NullAudio>();
    }
    // Without a device nothing is heard: the clips are not made at all.
    if (backend != AudioBackend::None)
        content::RegisterSounds();
    // For None the pointer is null, so this clears whatever device was installed before.
    engine::AudioDevice::Install(session->_device->device.get());
    if (session->_device->device != nullptr)
        session->_device->device->SetMasterVolume(engine::AudioListener::volume());
    return session;
}

AudioSession::~AudioSession() {
    // Another session may have installed its own device since, and that one must stay. This body
    // runs before _device is freed.
    if (_device != nullptr && engine::AudioDevice::Current() == _device->device.get())
        engine::AudioDevice::Install(nullptr);
}

namespace {

double WallSeconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

}  // namespace

// 1.5 s gives 90 frames; 0.001 s rounds to 0 and is raised to 1.
RealTimePacing::RealTimePacing(float seconds)
    : _totalFrames(std::max(1, static_cast<int>(std::lround(seconds * 60.0f)))) {}

engine::Result<void> RealTimePacing::Begin() {
    _startSeconds = WallSeconds();
    return {};
}

std::optional<float> RealTimePacing::NextFrame() {
    if (_frame >= _totalFrames)
        return std::nullopt;
    // Counted from the start, not from the last frame, so oversleeping does not add up: frame 90
    // is due 1.5 s after Begin. A late frame skips the wait.
    const double due =
        _startSeconds + _frame * static_cast<double>(engine::Frame::HeadlessStepSeconds);
    const double wait = due - WallSeconds();
    if (wait > 0.0)
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    ++_frame;
    return engine::Frame::HeadlessStepSeconds;
}

}  // namespace app
