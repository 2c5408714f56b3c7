// A sound source's settings and its voice on the device.
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"

namespace engine {

// Stores a source's settings and mirrors them to one voice on the device that was installed at
// construction. Each setter updates the field first, so getters answer without a device, and
// forwards it only while that same device is still the current one. Play hands over all stored
// settings together, and IsPlaying asks the device when it can, else answers from the _playing
// flag.
AudioSource::AudioSource() {
    _device = AudioDevice::Current();
    if (_device != nullptr) {
        _voice = _device->CreateVoice(gameObject().Name());
    }
}

AudioSource::~AudioSource() {
    // A device uninstalled before this source went away is gone or no longer ours.
    if (_device != nullptr && _device == AudioDevice::Current()) {
        _device->DestroyVoice(_voice);
    }
}

void AudioSource::SetClip(AudioClipPtr clip) {
    Stop();
    _clip = std::move(clip);
    if (_clip != nullptr && _device != nullptr && _device == AudioDevice::Current()) {
        _device->Prepare(*_clip);
    }
}

void AudioSource::SetVolume(float volume) {
    // NaN would pass through std::clamp unchanged, as its comparisons are all false, so it is
    // caught first. Infinity also becomes 0 here, not 1.
    _volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (_device != nullptr && _device == AudioDevice::Current()) {
        _device->SetVolume(_voice, _volume);
    }
}

void AudioSource::SetPitch(float pitch) {
    _pitch = std::isfinite(pitch) ? std::max(pitch, 0.0f) : 1.0f;
    if (_device != nullptr && _device == AudioDevice::Current()) {
        _device->SetPitch(_voice, _pitch);
    }
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    if (_device != nullptr && _device == AudioDevice::Current()) {
        _device->SetLoop(_voice, _loop);
    }
}

void AudioSource::Play() {
    if (_clip == nullptr) {
        return;
    }
    _playing = true;
    _paused = false;
    if (_device != nullptr && _device == AudioDevice::Current()) {
        _device->Play(_voice, _clip, _loop, _volume, _pitch);
    }
}

void AudioSource::Stop() {
    _playing = false;
    _paused = false;
    if (_device != nullptr && _device == AudioDevice::Current()) {
        _device->Stop(_voice);
    }
}

void AudioSource::Pause() {
    // Must come before _playing is cleared, because IsPlaying may answer from that flag. Keeping
    // an earlier _paused lets a second Pause leave the source resumable.
    _paused = _paused || IsPlaying();
    _playing = false;
    if (_device != nullptr && _device == AudioDevice::Current()) {
        _device->Pause(_voice);
    }
}

void AudioSource::UnPause() {
    if (!_paused) {
        return;
    }
    _paused = false;
    _playing = true;
    if (_device != nullptr && _device == AudioDevice::Current()) {
        _device->UnPause(_voice);
    }
}

bool AudioSource::IsPlaying() const {
    if (_device != nullptr && _device == AudioDevice::Current()) {
        return _device->IsPlaying(_voice);
    }
    return _playing;
}

}  // namespace engine
