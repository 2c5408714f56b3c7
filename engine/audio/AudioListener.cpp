// The master volume.
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Process.h"

namespace engine {
namespace {

// Keeps one volume for the whole process: SetVolume clamps and stores it, then forwards it to
// whichever device is installed, while a reset only restores 1 and makes no device call.
float masterVolume = 1.0f;

}  // namespace

float AudioListener::volume() {
    return masterVolume;
}

void AudioListener::SetVolume(float volume) {
    masterVolume = std::clamp(volume, 0.0f, 1.0f);
    if (AudioDevice* device = AudioDevice::Current()) {
        device->SetMasterVolume(masterVolume);
    }
}

void AudioListener::ResetState() {
    masterVolume = 1.0f;
}

LANESPLIT_REGISTER_RESET(AudioListener, &AudioListener::ResetState);

}  // namespace engine
