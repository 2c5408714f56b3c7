// Sound clips: immutable mono PCM loaded by path ("Sounds/Car/twin_mid_on"). Content installs
// the loader (our synthesizer); game code asks for clips by path and gets the cached one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Samples are mono, signed 16-bit, at `sampleRate` Hz.
    AudioClip(std::string name, int sampleRate, std::vector<std::int16_t> samples);

    [[nodiscard]] const std::string& Name() const { return _name; }
    [[nodiscard]] int SampleRate() const { return _sampleRate; }
    [[nodiscard]] const std::vector<std::int16_t>& Samples() const { return _samples; }
    [[nodiscard]] float LengthSeconds() const;
    // Unique for the life of the program: devices key their buffers by it, never by address.
    [[nodiscard]] std::uint64_t Id() const { return _id; }

private:
    std::string _name;
    int _sampleRate;
    std::vector<std::int16_t> _samples;
    std::uint64_t _id;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClips {
public:
    // Makes the clip of a path, or nullptr when the path names none.
    using Loader = std::function<AudioClipPtr(std::string_view path)>;

    static void SetLoader(Loader loader);
    // The clip at `path`, made by the loader on the first request and cached after. An
    // unknown path logs one warning and yields nullptr. With no loader (a headless run without
    // sound) every path quietly yields nullptr.
    static AudioClipPtr Load(std::string_view path);

    static void ResetState();
};

}  // namespace engine
