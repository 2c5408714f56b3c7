// The building blocks of our sound synthesizer: tones with envelopes, noise, filters, seamless
// loops and the conversion to clips. Everything is deterministic: noise comes from a seeded
// generator of its own, never from the game's random numbers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace content::synth {

using Samples = std::vector<float>;

// Samples per second of everything made here (see SoundSampleRate).
inline constexpr float Rate = 22050.0f;

[[nodiscard]] int SampleCount(float seconds);

// White noise in -1..1 from a 32-bit xorshift; one seed, one sequence.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : _state(seed == 0 ? 0x9E3779B9u : seed) {}
    float Next();
    // Uniform in [min, max].
    float Range(float min, float max);

private:
    std::uint32_t _state;
};

// Attack, decay to the sustain level, release at the end of the note (seconds).
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.05f;
    // The level at `t` seconds into a note of `length` seconds.
    [[nodiscard]] float At(float t, float length) const;
};

// A tone of harmonics (weights of partials 1, 2, 3 ...) added into `out` from `start` seconds.
// `glideTo` > 0 slides the frequency there over the note; vibrato in Hz and semitones.
struct Tone {
    float start = 0.0f;
    float length = 0.2f;
    float frequency = 440.0f;
    float amplitude = 0.5f;
    std::vector<float> harmonics{1.0f};
    Envelope envelope;
    float glideTo = 0.0f;
    float vibratoHz = 0.0f;
    float vibratoSemitones = 0.0f;
};
void AddTone(Samples& out, const Tone& tone);

// Noise shaped by an envelope, through a band-pass whose centre moves from `fromHz` to `toHz`.
struct NoiseBurst {
    float start = 0.0f;
    float length = 0.2f;
    float amplitude = 0.5f;
    float fromHz = 2000.0f;
    float toHz = 2000.0f;
    float q = 1.0f;  // higher: narrower band
    Envelope envelope;
    std::uint32_t seed = 1;
};
void AddNoise(Samples& out, const NoiseBurst& burst);

// A decaying sine (a struck or fired resonance) from `start` seconds.
void AddPing(Samples& out, float start, float frequency, float amplitude, float decayPerSecond);

void LowPass(Samples& samples, float cutoffHz);
void HighPass(Samples& samples, float cutoffHz);
// Soft saturation: drive > 1 adds grit.
void Saturate(Samples& samples, float drive);

// Makes the first `length` samples loop without a click: the `crossfade` samples past the end
// are blended into the start. `samples` must hold length + crossfade samples.
[[nodiscard]] Samples SeamlessLoop(const Samples& samples, int length, int crossfade);
// Adds what rings past `length` back onto the start, so notes across the loop point carry on.
[[nodiscard]] Samples FoldLoop(const Samples& samples, int length);

// Scales the peak to `peak` (of full scale) and makes the clip.
[[nodiscard]] engine::AudioClipPtr ToClip(std::string name, const Samples& samples,
                                          float peak = 0.8f);

// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
[[nodiscard]] float NoteHz(float midiNote);

}  // namespace content::synth
