// The installed sound device.
#include "engine/audio/AudioDevice.h"

#include "engine/core/Process.h"

namespace engine {
namespace {

AudioDevice* installed = nullptr;

}  // namespace

AudioDevice* AudioDevice::Current() {
    return installed;
}

void AudioDevice::Install(AudioDevice* device) {
    installed = device;
}

// Devices belong to the app or a test fixture, which uninstall them; a reset only forgets.
LANESPLIT_REGISTER_RESET(AudioDevice, [] { installed = nullptr; });

}  // namespace engine
