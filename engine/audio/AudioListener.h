// The master volume of the whole game (class-wide): pause fades it out, resume brings it back.
#pragma once

namespace engine {

class AudioListener {
public:
    [[nodiscard]] static float volume();
    // Clamped to 0..1; passed on to the installed device.
    static void SetVolume(float volume);

    static void ResetState();
};

}  // namespace engine
