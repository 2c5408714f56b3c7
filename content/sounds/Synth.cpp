// The synthesizer's building blocks.
#include "content/sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace content::synth {
namespace {

// Sounds are built by adding layers into a float buffer that the caller has already sized.
// AddTone, AddNoise and AddPing turn seconds into sample indices, skip what falls past the end and
// add to what is there, so layers can overlap. The filters and Saturate rework a whole buffer in
// place, the loop functions return a shortened copy, and ToClip scales the result to 16-bit PCM.
// Between calls only a Noise object keeps state.
constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

int Clamp(int value, int low, int high) {
    return std::min(std::max(value, low), high);
}

}  // namespace

// Rounds to the nearest sample, so 0.2 s gives 4410; negative times give 0, which moves a negative
// start to the buffer's beginning.
int SampleCount(float seconds) {
    return std::max(0, static_cast<int>(std::lround(seconds * Rate)));
}

float Noise::Next() {
    // Zero would stay zero through these shifts, which is why the constructor replaces a zero
    // seed.
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    // The top 24 bits, 0 to 16777215, fit a float exactly; dividing by half that maximum and
    // subtracting 1 gives -1 to 1.
    return static_cast<float>(_state >> 8) / 8388607.5f - 1.0f;
}

float Noise::Range(float min, float max) {
    return min + (max - min) * (Next() * 0.5f + 0.5f);
}

float Envelope::At(float t, float length) const {
    if (t < 0.0f || t > length) {
        return 0.0f;
    }
    float level = sustain;
    if (t < attack) {
        level = t / attack;
    } else if (t < attack + decay) {
        level = 1.0f + (sustain - 1.0f) * (t - attack) / decay;
    }
    // Release scales whatever level was reached, so a note too short for its attack or decay still
    // fades to zero. With the defaults and length 0.2, t = 0.175 gives 0.7 * 0.025 / 0.05 = 0.35.
    const float untilEnd = length - t;
    if (untilEnd < release) {
        level *= untilEnd / release;
    }
    return level;
}

void AddTone(Samples& out, const Tone& tone) {
    const int first = SampleCount(tone.start);
    const int count = SampleCount(tone.length);
    const int last = Clamp(first + count, 0, static_cast<int>(out.size()));
    // Phase counts cycles and is accumulated, because computing it from t would make it jump
    // whenever glide or vibrato changes the frequency.
    double phase = 0.0;
    for (int i = std::max(first, 0); i < last; ++i) {
        const float t = static_cast<float>(i - first) / Rate;
        float frequency = tone.frequency;
        if (tone.glideTo > 0.0f) {
            // Slides by equal ratios, not equal steps in Hz: from 440 to 880, the halfway point is
            // about 622 Hz.
            frequency *= std::pow(tone.glideTo / tone.frequency, t / tone.length);
        }
        if (tone.vibratoHz > 0.0f) {
            frequency *= std::pow(
                2.0f, tone.vibratoSemitones / 12.0f * std::sin(TwoPi * tone.vibratoHz * t));
        }
        phase += static_cast<double>(frequency) / static_cast<double>(Rate);
        phase -= std::floor(phase);
        float value = 0.0f;
        for (std::size_t h = 0; h < tone.harmonics.size(); ++h) {
            const float partial = static_cast<float>(h + 1);
            // Tested per sample, after glide and vibrato. The limit is 9922.5 Hz, so a 3000 Hz
            // tone keeps partials 1 to 3.
            if (frequency * partial >= Rate * 0.45f) {
                break;  // above the band: it would fold back as a false tone
            }
            value += tone.harmonics[h] *
                     std::sin(TwoPi * static_cast<float>(std::fmod(phase * partial, 1.0)));
        }
        out[static_cast<std::size_t>(i)] +=
            value * tone.amplitude * tone.envelope.At(t, tone.length);
    }
}

void AddNoise(Samples& out, const NoiseBurst& burst) {
    Noise noise(burst.seed);
    const int first = SampleCount(burst.start);
    const int count = SampleCount(burst.length);
    const int last = Clamp(first + count, 0, static_cast<int>(out.size()));
    // Chamberlin state-variable filter, band-pass output.
    float low = 0.0f;
    float band = 0.0f;
    const float damping = 1.0f / std::max(burst.q, 0.1f);
    for (int i = std::max(first, 0); i < last; ++i) {
        const float t = static_cast<float>(i - first) / Rate;
        // The centre also moves by equal ratios, so fromHz must not be zero.
        const float centre =
            burst.fromHz * std::pow(burst.toHz / burst.fromHz, t / std::max(burst.length, 1e-3f));
        // The filter turns unstable as this coefficient grows, so the centre is held at Rate / 6 =
        // 3675 Hz, where 2 * sin(pi / 6) reaches 1.
        const float f = std::min(
            2.0f * std::sin(std::numbers::pi_v<float> * std::min(centre, Rate / 6.0f) / Rate),
            1.0f);
        // Order matters: high uses the previous low and band, while low takes in the band just
        // updated.
        const float high = noise.Next() - low - damping * band;
        band += f * high;
        low += f * band;
        out[static_cast<std::size_t>(i)] +=
            band * burst.amplitude * burst.envelope.At(t, burst.length);
    }
}

void AddPing(Samples& out, float start, float frequency, float amplitude, float decayPerSecond) {
    const int first = SampleCount(start);
    // After 6 / decayPerSecond seconds the level is e^-6, about 0.25 %, so stopping there is
    // barely heard; slower decays are cut at 4 s.
    const int count = SampleCount(std::min(6.0f / decayPerSecond, 4.0f));
    const int last = Clamp(first + count, 0, static_cast<int>(out.size()));
    for (int i = std::max(first, 0); i < last; ++i) {
        const float t = static_cast<float>(i - first) / Rate;
        out[static_cast<std::size_t>(i)] +=
            amplitude * std::exp(-decayPerSecond * t) * std::sin(TwoPi * frequency * t);
    }
}

void LowPass(Samples& samples, float cutoffHz) {
    // The share of the gap to the input closed per sample: about 0.25 at 1000 Hz.
    const float a = 1.0f - std::exp(-TwoPi * cutoffHz / Rate);
    float state = 0.0f;
    for (float& s : samples) {
        state += a * (s - state);
        s = state;
    }
}

void HighPass(Samples& samples, float cutoffHz) {
    const float a = 1.0f - std::exp(-TwoPi * cutoffHz / Rate);
    float low = 0.0f;
    for (float& s : samples) {
        low += a * (s - low);
        // Subtracting the low-passed signal leaves what lies above the cutoff.
        s -= low;
    }
}

void Saturate(Samples& samples, float drive) {
    // Dividing by tanh(drive) keeps an input of 1 at 1 while quieter samples rise: with drive 2,
    // 0.5 becomes about 0.79. Drive must not be zero.
    const float norm = std::tanh(drive);
    for (float& s : samples) {
        s = std::tanh(s * drive) / norm;
    }
}

Samples SeamlessLoop(const Samples& samples, int length, int crossfade) {
    Samples loop(samples.begin(), samples.begin() + length);
    for (int i = 0; i < crossfade; ++i) {
        // At i = 0 the output is samples[length], the natural successor of the loop's last sample,
        // so the wrap is continuous; the weight then shifts to the original start. Needs crossfade
        // <= length.
        const float w = static_cast<float>(i) / static_cast<float>(crossfade);
        const auto at = static_cast<std::size_t>(i);
        loop[at] = samples[at] * w + samples[static_cast<std::size_t>(length + i)] * (1.0f - w);
    }
    return loop;
}

Samples FoldLoop(const Samples& samples, int length) {
    Samples loop(samples.begin(), samples.begin() + length);
    for (std::size_t i = static_cast<std::size_t>(length); i < samples.size(); ++i) {
        // The modulo wraps a tail longer than the loop several times: with length 100, sample 250
        // lands on 50. Length must be above zero and within the buffer.
        loop[(i - static_cast<std::size_t>(length)) % loop.size()] += samples[i];
    }
    return loop;
}

engine::AudioClipPtr ToClip(std::string name, const Samples& samples, float peak) {
    float largest = 0.0f;
    for (float s : samples) {
        largest = std::max(largest, std::fabs(s));
    }
    // Silence gets scale 0 instead of a division by zero; the clamp below matters when peak
    // exceeds 1.
    const float scale = largest > 0.0f ? peak * 32767.0f / largest : 0.0f;
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        pcm[i] =
            static_cast<std::int16_t>(std::clamp(std::lround(samples[i] * scale), -32767L, 32767L));
    }
    return std::make_shared<engine::AudioClip>(std::move(name), static_cast<int>(Rate),
                                               std::move(pcm));
}

float NoteHz(float midiNote) {
    // Twelve notes double the frequency, so 57 gives 220 Hz; fractional notes work too.
    return 440.0f * std::pow(2.0f, (midiNote - 69.0f) / 12.0f);
}

}  // namespace content::synth
