// The game's sounds by path: the recipes of every effect, and the dispatch to the engine loops
// and the music.
//
// [Section] Effects
// [Section] Interface
// [Section] Weather
// [Section] Paths
#include "content/sounds/SoundLibrary.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "content/sounds/EngineSounds.h"
#include "content/sounds/Music.h"
#include "content/sounds/Synth.h"

namespace content {
namespace {

using synth::Envelope;
using synth::NoiseBurst;
using synth::Samples;
using synth::Tone;

// A zeroed buffer is the canvas of the one-shot recipes: the synth calls add into it, so layers
// sum whatever order they are mixed in. Its length in seconds fixes how long the finished clip
// lasts, unless Mix grows it.
Samples Silence(float seconds) {
    return Samples(static_cast<std::size_t>(synth::SampleCount(seconds)), 0.0f);
}

// The first six arguments are all floats, so two swapped ones still compile; the order is times in
// seconds, then amplitude, then the band's start and end in Hz, then its q. Equal fromHz and toHz
// hold the band still. Bursts layered in one sound get different seeds, so that their noise does
// not coincide.
NoiseBurst Burst(float start, float length, float amplitude, float fromHz, float toHz, float q,
                 Envelope envelope, std::uint32_t seed) {
    NoiseBurst burst;
    burst.start = start;
    burst.length = length;
    burst.amplitude = amplitude;
    burst.fromHz = fromHz;
    burst.toHz = toHz;
    burst.q = q;
    burst.envelope = envelope;
    burst.seed = seed;
    return burst;
}

// Glide and vibrato keep the defaults of Tone here. Recipes that want them set the fields on the
// returned tone before handing it to AddTone, as Brake and Audience do.
Tone MakeTone(float start, float length, float frequency, float amplitude,
              std::vector<float> harmonics, Envelope envelope) {
    Tone tone;
    tone.start = start;
    tone.length = length;
    tone.frequency = frequency;
    tone.amplitude = amplitude;
    tone.harmonics = std::move(harmonics);
    tone.envelope = envelope;
    return tone;
}

// Harmonics of a buzzy reed (a horn): 1/n.
std::vector<float> Buzz(int count) {
    // Buzz(3) gives 1, 0.5 and 0.333. A larger count adds higher overtones without changing the
    // lower ones, so it makes a tone brighter; a count of 0 gives an empty list.
    std::vector<float> weights;
    for (int n = 1; n <= count; ++n) {
        weights.push_back(1.0f / static_cast<float>(n));
    }
    return weights;
}

// [Section] Effects

// Two reeds a major third apart, as traffic horns are tuned. Sizes: a hatchback's beep, a
// van's honk, a lorry's air horn.
Samples Horn(float lowHz, float seconds, int harmonics, float variant) {
    Samples out = Silence(seconds);
    const Envelope envelope{0.012f, 0.05f, 0.85f, 0.06f};
    // `variant` scales the pitch only, and both reeds move together so the third stays in tune:
    // 640 Hz at 0.94 gives 601.6 Hz and, times 1.26, about 758 Hz.
    const float low = lowHz * variant;
    synth::AddTone(out, MakeTone(0.0f, seconds, low, 0.5f, Buzz(harmonics), envelope));
    synth::AddTone(out, MakeTone(0.0f, seconds, low * 1.26f, 0.4f, Buzz(harmonics), envelope));
    synth::Saturate(out, 1.6f);
    // The low-pass comes after the saturation so that it also trims the overtones which the
    // saturation adds.
    synth::LowPass(out, 3200.0f);
    return out;
}

// A bump on a car: a thud, a crunch and a short metallic ring.
Samples Hit(int variant) {
    Samples out = Silence(0.6f);
    // Each variant gets its own noise, 108, 209 and 310 for variants 1 to 3, along with a higher
    // thud and ring, so repeated bumps do not sound identical.
    const auto seed = static_cast<std::uint32_t>(variant * 101 + 7);
    synth::AddPing(out, 0.0f, 85.0f + 10.0f * static_cast<float>(variant), 1.0f, 16.0f);
    synth::AddNoise(
        out, Burst(0.0f, 0.25f, 1.4f, 3200.0f, 500.0f, 0.7f, {0.001f, 0.06f, 0.2f, 0.1f}, seed));
    const float ring = 380.0f + 90.0f * static_cast<float>(variant);
    // The ratios are not whole numbers, which makes the ring sound like struck metal and not like
    // a musical note. Higher partials start quieter and die sooner: variant 1 rings at 470 Hz with
    // amplitude 0.25 and decay 14, then at about 1297 Hz with 0.09 and 38.6, then at 2538 Hz with
    // 0.05 and 75.6.
    for (float ratio : {1.0f, 2.76f, 5.4f}) {
        synth::AddPing(out, 0.005f, ring * ratio, 0.25f / ratio, 14.0f * ratio);
    }
    synth::LowPass(out, 6000.0f);
    return out;
}

// A fall at speed: a heavy impact, metal scraping along the road, glass.
Samples Crash(int variant) {
    Samples out = Silence(2.0f);
    // The impact uses this seed, the scrape seed + 1 and the glass seed + 2. The step of 977
    // between variants keeps those three numbers from meeting those of another variant.
    const auto seed = static_cast<std::uint32_t>(variant * 977 + 13);
    synth::AddPing(out, 0.0f, 55.0f, 1.2f, 6.0f);
    synth::AddNoise(
        out, Burst(0.0f, 0.5f, 1.8f, 4000.0f, 300.0f, 0.5f, {0.001f, 0.2f, 0.3f, 0.2f}, seed));
    synth::AddNoise(
        out, Burst(0.15f, 1.7f, 0.7f, 1700.0f, 900.0f, 3.0f, {0.05f, 0.6f, 0.5f, 0.6f}, seed + 1));
    synth::Noise pick(seed + 2);
    // Sixteen short high pings scattered from 0.03 to 0.7 s stand for the glass. They begin just
    // after the impact and overlap the start of the scrape, which runs on to 1.85 s.
    for (int i = 0; i < 16; ++i) {
        synth::AddPing(out, pick.Range(0.03f, 0.7f), pick.Range(2500.0f, 6500.0f),
                       pick.Range(0.05f, 0.2f), pick.Range(18.0f, 40.0f));
    }
    synth::Saturate(out, 1.8f);
    return out;
}

// A low thump under a band of noise that sweeps up from 400 to 3200 Hz over the whole clip.
// NitroEnd sweeps the other way, so the two frame the steady loop.
Samples NitroStart() {
    Samples out = Silence(0.7f);
    synth::AddPing(out, 0.0f, 70.0f, 0.9f, 12.0f);
    synth::AddNoise(
        out, Burst(0.0f, 0.7f, 1.6f, 400.0f, 3200.0f, 0.8f, {0.02f, 0.2f, 0.7f, 0.25f}, 71u));
    return out;
}

// The looped recipes render more than they return: here 1.1 s for a loop of 1 s, the extra 0.1 s
// being what SeamlessLoop needs for its crossfade. TrafficHum and Rain follow the same pattern.
Samples NitroLoop() {
    const int length = synth::SampleCount(1.0f);
    const int crossfade = synth::SampleCount(0.1f);
    Samples out(static_cast<std::size_t>(length + crossfade), 0.0f);
    // Taken from the buffer and not from `length`, so the layers fill the crossfade tail too.
    // Stopping at 1 s would leave silence to blend into the seam and the loop would dip there.
    const float seconds = static_cast<float>(out.size()) / synth::Rate;
    // No fade at either end and full level throughout; a fade here would be heard once per round
    // of the loop.
    const Envelope steady{0.0f, 0.0f, 1.0f, 0.0f};
    synth::AddNoise(out, Burst(0.0f, seconds, 1.0f, 1900.0f, 1900.0f, 0.6f, steady, 73u));
    synth::AddNoise(out, Burst(0.0f, seconds, 0.8f, 500.0f, 500.0f, 0.8f, steady, 79u));
    // A whole number of cycles fits the one-second loop, 55 for the fundamental and multiples of
    // that for its overtones, so the tone meets itself in phase at the seam. A frequency such as
    // 55.5 Hz would not. The 48 Hz of TrafficHum keeps the same rule.
    synth::AddTone(out, MakeTone(0.0f, seconds, 55.0f, 0.35f, Buzz(6), steady));
    synth::Saturate(out, 1.5f);
    return synth::SeamlessLoop(out, length, crossfade);
}

// A police siren: two tones a fourth apart, half a second each, as a two-tone horn sounds; the
// loop holds two rounds.
Samples Siren() {
    const float note = 0.5f;
    // Exactly four notes, 2 s, with no crossfade tail: every note fades in and out over 20 ms, so
    // the loop point falls in a gap like the ones between the notes.
    const int length = synth::SampleCount(4.0f * note);
    Samples out(static_cast<std::size_t>(length), 0.0f);
    const Envelope edge{0.02f, 0.0f, 1.0f, 0.02f};
    for (int i = 0; i < 4; ++i) {
        // Even notes are high and odd ones low. The number of notes has to stay even, or the wrap
        // would put two high notes side by side.
        const float hz = i % 2 == 0 ? 960.0f : 720.0f;
        synth::AddTone(out, MakeTone(note * static_cast<float>(i), note, hz, 0.5f,
                                     {1.0f, 0.45f, 0.2f, 0.1f}, edge));
    }
    synth::Saturate(out, 1.3f);
    synth::LowPass(out, 4000.0f);
    return out;
}

// The hum of a car's engine and tyres at cruising speed.
Samples TrafficHum() {
    const int length = synth::SampleCount(1.0f);
    const int crossfade = synth::SampleCount(0.1f);
    Samples out(static_cast<std::size_t>(length + crossfade), 0.0f);
    const float seconds = static_cast<float>(out.size()) / synth::Rate;
    const Envelope steady{0.0f, 0.0f, 1.0f, 0.0f};
    synth::AddTone(out, MakeTone(0.0f, seconds, 48.0f, 0.5f, Buzz(8), steady));
    synth::AddNoise(out, Burst(0.0f, seconds, 0.5f, 260.0f, 260.0f, 0.7f, steady, 83u));
    // Filtered while the crossfade tail is still attached, so the seam is made from the sound as
    // it will be heard.
    synth::LowPass(out, 900.0f);
    return synth::SeamlessLoop(out, length, crossfade);
}

// The band falls from 3000 to 300 Hz as the pressure goes, with a soft low knock 50 ms in.
Samples NitroEnd() {
    Samples out = Silence(0.6f);
    synth::AddNoise(
        out, Burst(0.0f, 0.6f, 1.5f, 3000.0f, 300.0f, 0.8f, {0.005f, 0.2f, 0.5f, 0.3f}, 83u));
    synth::AddPing(out, 0.05f, 90.0f, 0.5f, 20.0f);
    return out;
}

// The brake squeal: a pad singing with a wobble, over tyre hiss.
Samples Brake() {
    Samples out = Silence(1.6f);
    Tone squeal =
        MakeTone(0.0f, 1.6f, 2300.0f, 0.5f, {1.0f, 0.3f, 0.12f}, {0.04f, 0.1f, 0.8f, 0.25f});
    // The wobble has to be set before AddTone, which mixes the tone into the buffer there and
    // then.
    squeal.vibratoHz = 7.0f;
    squeal.vibratoSemitones = 0.3f;
    synth::AddTone(out, squeal);
    synth::AddNoise(
        out, Burst(0.0f, 1.6f, 0.5f, 3000.0f, 2500.0f, 2.0f, {0.03f, 0.2f, 0.7f, 0.3f}, 89u));
    return out;
}

// Air rushing past a car: a band of noise rising as it comes and falling as it goes.
Samples Whoosh(float seconds, float peakHz, std::uint32_t seed) {
    Samples out = Silence(seconds);
    // Two bursts meet at the midpoint, both at peakHz and both at full level, so the join has no
    // dip. For 0.6 s and 2200 Hz the band climbs from 660 to 2200 Hz by 0.3 s and then falls to
    // 550 Hz, a little lower than it began.
    const float half = seconds * 0.5f;
    synth::AddNoise(out, Burst(0.0f, half, 1.2f, peakHz * 0.3f, peakHz, 1.2f,
                               {half * 0.9f, 0.0f, 1.0f, 0.0f}, seed));
    synth::AddNoise(out, Burst(half, half, 1.2f, peakHz, peakHz * 0.25f, 1.2f,
                               {0.0f, 0.0f, 1.0f, half * 0.95f}, seed + 1));
    return out;
}

// Coins running into the counter: bright tings in quick succession.
Samples CoinCounting(float seconds) {
    // The extra 0.2 s lets the last ting ring out, so the clip is longer than the time asked for.
    Samples out = Silence(seconds + 0.2f);
    int i = 0;
    // Tings start every 75 ms while `at` is below `seconds`: 0.2 s gives three, at 0, 0.075 and
    // 0.15. Alternating two pitches keeps the run from sounding like one repeated sample.
    for (float at = 0.0f; at < seconds; at += 0.075f, ++i) {
        const float pitch = i % 2 == 0 ? 3100.0f : 3350.0f;
        synth::AddPing(out, at, pitch, 0.5f, 30.0f);
        synth::AddPing(out, at, pitch * 1.5f, 0.2f, 45.0f);
    }
    return out;
}

// [Section] Interface

Samples Click(float frequency) {
    // A short ping gives the pitch and 12 ms of noise gives the tap at its front. The click and
    // back buttons differ only in frequency, 1800 against 1000 Hz.
    Samples out = Silence(0.08f);
    synth::AddPing(out, 0.0f, frequency, 1.0f, 110.0f);
    synth::AddNoise(out, Burst(0.0f, 0.012f, 0.6f, 3500.0f, 3500.0f, 0.7f,
                               {0.0005f, 0.006f, 0.0f, 0.002f}, 97u));
    return out;
}

// Plucked bell-like notes one after another (MIDI numbers), each `step` seconds apart.
Samples Arpeggio(std::initializer_list<float> notes, float step, float ring, float chordAtEnd) {
    // Room for every note and the ring of the last one: two notes with step 0.08 and ring 0.15
    // need 0.31 s, and the second starts at 0.08 and lasts 0.23, ending exactly there.
    const float seconds = step * static_cast<float>(notes.size()) + ring;
    Samples out = Silence(seconds);
    float at = 0.0f;
    for (float note : notes) {
        synth::AddTone(out, MakeTone(at, step + ring, synth::NoteHz(note), 0.35f,
                                     {1.0f, 0.3f, 0.12f, 0.05f}, {0.003f, 0.15f, 0.3f, ring}));
        at += step;
    }
    // `chordAtEnd` is both switch and loudness: 0 leaves the chord out, other values scale its
    // amplitude. With a chord, `notes` must hold at least one note, because the last one is read
    // below.
    if (chordAtEnd > 0.0f) {
        const float last = *(notes.end() - 1);
        // Semitones below the last note, which build a major chord with that note on top: after 84
        // they give 72, 76 and 79.
        for (float interval : {-12.0f, -8.0f, -5.0f}) {
            // The loop has already moved `at` one step past the last note, so `at - step` puts the
            // chord on that note and not after it.
            synth::AddTone(
                out, MakeTone(at - step, step + ring, synth::NoteHz(last + interval),
                              0.2f * chordAtEnd, {1.0f, 0.4f, 0.2f}, {0.01f, 0.2f, 0.6f, ring}));
        }
    }
    return out;
}

// A short fanfare of brassy notes (MIDI numbers) ending on a held chord.
Samples Fanfare(std::initializer_list<float> notes, float step) {
    // The 0.9 s is the hold of the last note. Four notes at 0.16 make 1.54 s; the last starts at
    // 0.48 and lasts 0.9 + 0.16, so it fills the clip to its end.
    const float seconds = step * static_cast<float>(notes.size()) + 0.9f;
    Samples out = Silence(seconds);
    float at = 0.0f;
    std::size_t index = 0;
    for (float note : notes) {
        const bool last = ++index == notes.size();
        // Earlier notes sound for nine tenths of a step, which leaves a small gap so that each is
        // heard as a separate attack.
        const float length = last ? 0.9f + step : step * 0.9f;
        synth::AddTone(out, MakeTone(at, length, synth::NoteHz(note), 0.3f, Buzz(7),
                                     {0.02f, 0.1f, 0.7f, last ? 0.4f : 0.04f}));
        if (last) {
            // The held chord lies under the last note as in Arpeggio, but starts with it inside
            // the loop: 79 gets 74, 71 and 67 beneath it.
            for (float interval : {-5.0f, -8.0f, -12.0f}) {
                synth::AddTone(out, MakeTone(at, length, synth::NoteHz(note + interval), 0.2f,
                                             Buzz(7), {0.03f, 0.1f, 0.7f, 0.4f}));
            }
        }
        at += step;
    }
    synth::LowPass(out, 4000.0f);
    return out;
}

// The seed is the only thing that tells one rustle from another; Ticket passes a different one for
// each size.
Samples Paper(std::uint32_t seed) {
    Samples out = Silence(0.15f);
    synth::AddNoise(
        out, Burst(0.0f, 0.14f, 0.8f, 2500.0f, 4000.0f, 0.8f, {0.005f, 0.05f, 0.4f, 0.05f}, seed));
    return out;
}

// Adds one finished sound into another, starting `at` seconds in, and lengthens `into` with
// silence if the addition would run past its end. `at` must not be negative, since the offset
// becomes an unsigned index, and `add` must be a different buffer from `into`, whose size may
// change here.
void Mix(Samples& into, const Samples& add, float at, float gain) {
    const auto first = static_cast<std::size_t>(synth::SampleCount(at));
    if (into.size() < first + add.size()) {
        into.resize(first + add.size(), 0.0f);
    }
    for (std::size_t i = 0; i < add.size(); ++i) {
        into[first + i] += add[i] * gain;
    }
}

// A crowd: many voices of noise through vowel bands, swelling and fading, with whistles for a
// cheer or a falling groan for a loss.
Samples Audience(bool win) {
    const float seconds = win ? 2.6f : 2.0f;
    Samples out = Silence(seconds);
    synth::Noise pick(win ? 211u : 223u);
    for (int i = 0; i < 24; ++i) {
        const float start = pick.Range(0.0f, 0.35f);
        // Voices start up to 0.35 s late and stop up to 0.3 s early, so the crowd swells and thins
        // out raggedly, yet none runs past the clip. The shortest possible voice is 2.0 - 0.35 -
        // 0.3 = 1.35 s.
        const float length = seconds - start - pick.Range(0.0f, 0.3f);
        const float band = pick.Range(450.0f, 2400.0f);
        // A cheer holds each band where it started, while a loss lets it sink to 60 percent. The
        // seeds i * 7 + 1 and i * 7 + 2 never coincide, so all voices of both crowds have their
        // own noise.
        synth::AddNoise(out, Burst(start, length, 0.25f, band, win ? band : band * 0.6f, 4.0f,
                                   {0.25f, 0.5f, 0.6f, length * 0.5f},
                                   static_cast<std::uint32_t>(i * 7 + (win ? 1 : 2))));
    }
    if (win) {
        for (int i = 0; i < 3; ++i) {
            Tone whistle = MakeTone(pick.Range(0.2f, 1.2f), 0.5f, pick.Range(1900.0f, 2600.0f),
                                    0.12f, {1.0f}, {0.05f, 0.1f, 0.8f, 0.15f});
            // The glide target is worked out from the pitch just drawn, so each whistle rises by
            // the same ratio wherever it starts; the groans fall by a fixed ratio in the same way.
            whistle.glideTo = whistle.frequency * 1.3f;
            synth::AddTone(out, whistle);
        }
    } else {
        for (int i = 0; i < 6; ++i) {
            Tone groan = MakeTone(pick.Range(0.0f, 0.2f), 1.6f, pick.Range(170.0f, 300.0f), 0.1f,
                                  Buzz(8), {0.15f, 0.3f, 0.7f, 0.6f});
            groan.glideTo = groan.frequency * 0.72f;
            synth::AddTone(out, groan);
        }
        // Only the losing crowd is dulled. In the winning one this cutoff would take away most of
        // the whistles, which reach up to 3380 Hz.
        synth::LowPass(out, 2000.0f);
    }
    return out;
}

// A nearly steady high hiss, with a lower puff in its first 60 ms to mark the start.
Samples Spray() {
    Samples out = Silence(0.7f);
    synth::AddNoise(
        out, Burst(0.0f, 0.7f, 1.0f, 3600.0f, 3400.0f, 0.5f, {0.03f, 0.1f, 0.8f, 0.15f}, 101u));
    synth::AddNoise(
        out, Burst(0.0f, 0.06f, 0.5f, 900.0f, 900.0f, 1.0f, {0.002f, 0.03f, 0.0f, 0.02f}, 103u));
    return out;
}

// Six ratchet clicks 60 ms apart, each a sharp high ping answered 4 ms later by a lower, longer
// one. The last falls at 0.3 s and has 0.2 s left to ring.
Samples Wrench() {
    Samples out = Silence(0.5f);
    for (int i = 0; i < 6; ++i) {
        const float at = 0.06f * static_cast<float>(i);
        synth::AddPing(out, at, 2600.0f, 0.6f, 180.0f);
        synth::AddPing(out, at + 0.004f, 900.0f, 0.4f, 90.0f);
    }
    return out;
}

// A band rising from 700 to 3600 Hz for the peel, then a dull tap at 0.36 s, just after the noise
// has ended.
Samples Sticker() {
    Samples out = Silence(0.45f);
    synth::AddNoise(
        out, Burst(0.0f, 0.35f, 1.0f, 700.0f, 3600.0f, 1.5f, {0.01f, 0.1f, 0.7f, 0.05f}, 107u));
    synth::AddPing(out, 0.36f, 320.0f, 0.5f, 40.0f);
    return out;
}

Samples Highscore() {
    Samples out = Silence(1.3f);
    synth::AddPing(out, 0.0f, 80.0f, 1.0f, 18.0f);
    synth::AddNoise(
        out, Burst(0.0f, 0.12f, 1.2f, 1200.0f, 300.0f, 0.7f, {0.001f, 0.05f, 0.2f, 0.05f}, 109u));
    // The arpeggio lasts 4 * 0.08 + 0.6 = 0.92 s and ends at 1.07 s, inside the 1.3 s buffer, so
    // Mix does not lengthen it.
    Mix(out, Arpeggio({72.0f, 76.0f, 79.0f, 84.0f}, 0.08f, 0.6f, 1.0f), 0.15f, 0.8f);
    return out;
}

// A tick at 0 and a lower tock at 0.5 in a clip of exactly 1 s, so playing it back to back keeps
// an even half-second beat.
Samples Clock() {
    Samples out = Silence(1.0f);
    synth::AddPing(out, 0.0f, 2000.0f, 0.8f, 240.0f);
    synth::AddPing(out, 0.5f, 1500.0f, 0.8f, 240.0f);
    return out;
}

Samples Ticket(bool big) {
    Samples out = Paper(big ? 113u : 127u);
    // Mix grows the 0.15 s rustle to hold the notes: the big ticket's three last 0.67 s and end at
    // 0.75 s. The list type is spelled out because a bare braced list cannot be an operand of the
    // conditional.
    Mix(out,
        Arpeggio(big ? std::initializer_list<float>{79.0f, 84.0f, 88.0f}
                     : std::initializer_list<float>{79.0f, 84.0f},
                 0.09f, 0.4f, 0.0f),
        0.08f, 0.8f);
    return out;
}

// [Section] Weather

Samples Rain() {
    const int length = synth::SampleCount(2.0f);
    const int crossfade = synth::SampleCount(0.15f);
    Samples out(static_cast<std::size_t>(length + crossfade), 0.0f);
    const float seconds = static_cast<float>(out.size()) / synth::Rate;
    synth::AddNoise(
        out, Burst(0.0f, seconds, 0.5f, 3000.0f, 3000.0f, 0.4f, {0.0f, 0.0f, 1.0f, 0.0f}, 131u));
    synth::AddNoise(
        out, Burst(0.0f, seconds, 0.3f, 700.0f, 700.0f, 0.5f, {0.0f, 0.0f, 1.0f, 0.0f}, 137u));
    synth::Noise pick(139u);
    for (int i = 0; i < 260; ++i) {
        // Single drops over the two steady noise bands, about 124 a second. They start at least 50
        // ms before the buffer ends, which leaves each some room to die away.
        synth::AddPing(out, pick.Range(0.0f, seconds - 0.05f), pick.Range(1800.0f, 6000.0f),
                       pick.Range(0.03f, 0.15f), pick.Range(150.0f, 320.0f));
    }
    return synth::SeamlessLoop(out, length, crossfade);
}

Samples Thunder(int variant) {
    const auto seed = static_cast<std::uint32_t>(variant * 1009);
    // Variants 1 to 3 last 4, 4.5 and 5 s.
    Samples out = Silence(3.5f + 0.5f * static_cast<float>(variant));
    synth::AddNoise(out, Burst(0.0f, 0.45f, 1.5f, 1600.0f, 200.0f, 0.7f,
                               {0.002f, 0.15f, 0.3f, 0.2f}, seed + 149u));
    const float seconds = static_cast<float>(out.size()) / synth::Rate;
    // The rumble runs from 0.05 s to 0.05 s before the end, so it stretches with the variant,
    // under the short crack at the front.
    synth::AddNoise(out, Burst(0.05f, seconds - 0.1f, 3.0f, 90.0f, 45.0f, 0.5f,
                               {0.08f, 1.4f, 0.35f, 2.0f}, seed + 151u));
    // A second roll comes later in each variant, at 0.3, 0.6 and 0.9 s, which changes the shape of
    // the thunder and not just its length.
    synth::AddNoise(out, Burst(0.3f * static_cast<float>(variant), 2.0f, 1.2f, 140.0f, 60.0f, 0.6f,
                               {0.3f, 0.6f, 0.4f, 1.0f}, seed + 157u));
    synth::Saturate(out, 1.5f);
    synth::LowPass(out, 900.0f);
    return out;
}

// [Section] Paths

struct Recipe {
    // A view, not a copy: the text must outlive the table, as string literals do.
    std::string_view path;
    // Takes no arguments; a recipe with parameters is wrapped in a lambda that fixes them.
    std::function<Samples()> make;
};

// The table is built on the first call and kept. Storing a recipe renders nothing; the work
// happens when `make` is called. Paths should be unique, because Make takes the first match and a
// later duplicate would never play.
const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> recipes = [] {
        std::vector<Recipe> r;
        r.push_back({"Sounds/Fx/horn_small_1", [] { return Horn(640.0f, 0.3f, 6, 1.0f); }});
        r.push_back({"Sounds/Fx/horn_small_2", [] { return Horn(640.0f, 0.42f, 6, 0.94f); }});
        r.push_back({"Sounds/Fx/horn_medium_1", [] { return Horn(410.0f, 0.5f, 9, 1.0f); }});
        r.push_back({"Sounds/Fx/horn_medium_2", [] { return Horn(410.0f, 0.65f, 9, 0.95f); }});
        r.push_back({"Sounds/Fx/horn_big_1", [] { return Horn(180.0f, 0.9f, 14, 1.0f); }});
        r.push_back({"Sounds/Fx/horn_big_2", [] { return Horn(180.0f, 1.2f, 14, 0.93f); }});
        r.push_back({"Sounds/Fx/hit_1", [] { return Hit(1); }});
        r.push_back({"Sounds/Fx/hit_2", [] { return Hit(2); }});
        r.push_back({"Sounds/Fx/hit_3", [] { return Hit(3); }});
        r.push_back({"Sounds/Fx/crash_1", [] { return Crash(1); }});
        r.push_back({"Sounds/Fx/crash_2", [] { return Crash(2); }});
        r.push_back({"Sounds/Fx/near_pass_1", [] { return Whoosh(0.6f, 2200.0f, 163u); }});
        r.push_back({"Sounds/Fx/near_pass_2", [] { return Whoosh(0.55f, 2600.0f, 167u); }});
        r.push_back({"Sounds/Fx/near_pass_3", [] { return Whoosh(0.65f, 1900.0f, 173u); }});
        r.push_back({"Sounds/Fx/coin_counting", [] { return CoinCounting(1.2f); }});
        r.push_back({"Sounds/Fx/coin_counting_long", [] { return CoinCounting(2.6f); }});
        r.push_back({NitroStartPath, NitroStart});
        r.push_back({NitroLoopPath, NitroLoop});
        r.push_back({NitroEndPath, NitroEnd});
        r.push_back({BrakePath, Brake});
        r.push_back({SirenPath, Siren});
        r.push_back({TrafficEnginePath, TrafficHum});
        r.push_back({"Sounds/UI/click", [] { return Click(1800.0f); }});
        r.push_back({"Sounds/UI/back", [] { return Click(1000.0f); }});
        r.push_back({"Sounds/UI/popup", [] {
                         return Arpeggio({84.0f, 91.0f}, 0.08f, 0.15f, 0.0f);
                     }});
        r.push_back({"Sounds/UI/purchase", [] {
                         Samples s = Arpeggio({84.0f, 88.0f, 91.0f, 96.0f}, 0.05f, 0.8f, 1.0f);
                         // The 0.4 s of coins fits under the 1 s arpeggio, so the clip keeps its
                         // length.
                         Mix(s, CoinCounting(0.2f), 0.0f, 0.6f);
                         return s;
                     }});
        r.push_back({"Sounds/UI/spray", Spray});
        r.push_back({"Sounds/UI/wrench", Wrench});
        r.push_back({"Sounds/UI/sticker", Sticker});
        r.push_back({"Sounds/UI/small_win", [] {
                         return Arpeggio({72.0f, 76.0f, 79.0f}, 0.1f, 0.35f, 0.0f);
                     }});
        r.push_back({"Sounds/UI/medium_win", [] {
                         return Arpeggio({72.0f, 76.0f, 79.0f, 84.0f}, 0.09f, 0.5f, 0.6f);
                     }});
        r.push_back({"Sounds/UI/big_win", [] {
                         return Arpeggio({72.0f, 76.0f, 79.0f, 84.0f, 88.0f, 91.0f, 96.0f}, 0.08f,
                                         0.9f, 1.0f);
                     }});
        r.push_back({"Sounds/UI/car_win", [] {
                         return Fanfare({67.0f, 72.0f, 76.0f, 79.0f}, 0.16f);
                     }});
        r.push_back({"Sounds/UI/tire_win", [] {
                         return Fanfare({62.0f, 66.0f, 69.0f, 74.0f}, 0.14f);
                     }});
        r.push_back({"Sounds/UI/ticket_small", [] { return Ticket(false); }});
        r.push_back({"Sounds/UI/ticket_big", [] { return Ticket(true); }});
        r.push_back({"Sounds/UI/minigame_tick", [] {
                         Samples s = Silence(0.06f);
                         synth::AddPing(s, 0.0f, 3000.0f, 0.8f, 300.0f);
                         synth::AddPing(s, 0.0f, 1500.0f, 0.5f, 200.0f);
                         return s;
                     }});
        r.push_back({"Sounds/UI/highscore", Highscore});
        r.push_back({"Sounds/UI/clock", Clock});
        r.push_back({"Sounds/UI/audience_win", [] { return Audience(true); }});
        r.push_back({"Sounds/UI/audience_lose", [] { return Audience(false); }});
        r.push_back({"Sounds/UI/passby", [] { return Whoosh(0.4f, 2400.0f, 179u); }});
        r.push_back({RainPath, Rain});
        r.push_back({"Sounds/Weather/thunder_1", [] { return Thunder(1); }});
        r.push_back({"Sounds/Weather/thunder_2", [] { return Thunder(2); }});
        r.push_back({"Sounds/Weather/thunder_3", [] { return Thunder(3); }});
        // The name passed on must match a track of RenderMusic exactly; another name returns empty
        // samples, which SynthesizeSound turns into a null clip.
        r.push_back({"Sounds/Music/race_1", [] { return RenderMusic("race_1"); }});
        r.push_back({"Sounds/Music/race_2", [] { return RenderMusic("race_2"); }});
        r.push_back({"Sounds/Music/race_3", [] { return RenderMusic("race_3"); }});
        r.push_back({MenuMusicPath, [] { return RenderMusic("menu"); }});
        r.push_back({MiniGameMusicPath, [] { return RenderMusic("minigame"); }});
        return r;
    }();
    return recipes;
}

constexpr std::string_view EngineFolder = "Sounds/Car/";

// `known` tells an unknown path from a recipe that returned nothing. The table is searched first,
// so an exact entry would win over the engine pattern.
Samples Make(std::string_view path, bool& known) {
    known = true;
    for (const Recipe& recipe : Recipes()) {
        if (recipe.path == path) {
            return recipe.make();
        }
    }
    // "Sounds/Car/<engineSoundID>_off" and "_on": every id gets an engine.
    if (path.starts_with(EngineFolder)) {
        // "Sounds/Car/vtwin_low_off" leaves "vtwin_low_off", and dropping four characters gives
        // the id "vtwin_low". An id without a character of its own still plays, as the plain twin;
        // a path with neither suffix counts as unknown.
        std::string_view id = path.substr(EngineFolder.size());
        if (id.ends_with("_off")) {
            return RenderEngineLoop(id.substr(0, id.size() - 4), false);
        }
        if (id.ends_with("_on")) {
            return RenderEngineLoop(id.substr(0, id.size() - 3), true);
        }
    }
    known = false;
    return {};
}

}  // namespace

// Calls must not overlap on different threads, since nothing here locks the cache.
engine::AudioClipPtr SynthesizeSound(std::string_view path) {
    // Kept for the whole program, across process resets: a clip is a pure function of its
    // path, and remaking one costs far more than keeping it.
    static std::map<std::string, engine::AudioClipPtr, std::less<>> cache;
    // The map's std::less<> lets a string_view be looked up without building a std::string for
    // each request.
    if (auto found = cache.find(path); found != cache.end()) {
        return found->second;
    }
    bool known = false;
    Samples samples = Make(path, known);
    engine::AudioClipPtr clip =
        known && !samples.empty() ? synth::ToClip(std::string(path), samples) : nullptr;
    // Failures are stored too: a null clip is remembered, so an unknown path is searched for only
    // once.
    cache.emplace(std::string(path), clip);
    return clip;
}

// Only hands over the function; a sound is rendered when its path is first asked for.
void RegisterSounds() {
    engine::AudioClips::SetLoader(&SynthesizeSound);
}

// Types with several paths offer variants of one sound. Each path must be spelled exactly as in
// Recipes, or its clip comes out null. The switch has no default, so a compiler can warn about an
// enumerator without a case; such a value gets an empty list.
std::vector<std::string> PoolClipPaths(game::AudioType type) {
    using game::AudioType;
    // Copies the views into strings that the caller owns.
    auto list = [](std::initializer_list<std::string_view> paths) {
        return std::vector<std::string>(paths.begin(), paths.end());
    };
    switch (type) {
        case AudioType::SMALL_HORN:
            return list({"Sounds/Fx/horn_small_1", "Sounds/Fx/horn_small_2"});
        case AudioType::MEDIUM_HORN:
            return list({"Sounds/Fx/horn_medium_1", "Sounds/Fx/horn_medium_2"});
        case AudioType::BIG_HORN:
            return list({"Sounds/Fx/horn_big_1", "Sounds/Fx/horn_big_2"});
        case AudioType::HIT:
            return list({"Sounds/Fx/hit_1", "Sounds/Fx/hit_2", "Sounds/Fx/hit_3"});
        case AudioType::CRASH:
            return list({"Sounds/Fx/crash_1", "Sounds/Fx/crash_2"});
        case AudioType::COIN_COUNTING:
            return list({"Sounds/Fx/coin_counting"});
        case AudioType::COIN_COUNTING_LONG:
            return list({"Sounds/Fx/coin_counting_long"});
        case AudioType::NEAR_PASS:
            return list(
                {"Sounds/Fx/near_pass_1", "Sounds/Fx/near_pass_2", "Sounds/Fx/near_pass_3"});
        case AudioType::UI_POPUP:
            return list({"Sounds/UI/popup"});
        case AudioType::UI_PURCHASE:
            return list({"Sounds/UI/purchase"});
        case AudioType::UI_SPRAY:
            return list({"Sounds/UI/spray"});
        case AudioType::UI_WRENCH:
            return list({"Sounds/UI/wrench"});
        case AudioType::UI_STICKER:
            return list({"Sounds/UI/sticker"});
        case AudioType::UI_SMALL_WIN:
            return list({"Sounds/UI/small_win"});
        case AudioType::UI_MEDIUM_WIN:
            return list({"Sounds/UI/medium_win"});
        case AudioType::UI_BIG_WIN:
            return list({"Sounds/UI/big_win"});
        case AudioType::UI_CAR_WIN:
            return list({"Sounds/UI/car_win"});
        case AudioType::UI_TIRE_WIN:
            return list({"Sounds/UI/tire_win"});
        case AudioType::UI_TICKET_SMALL:
            return list({"Sounds/UI/ticket_small"});
        case AudioType::UI_TICKET_BIG:
            return list({"Sounds/UI/ticket_big"});
        case AudioType::UI_MINIGAMETICK:
            return list({"Sounds/UI/minigame_tick"});
        case AudioType::UI_HIGHSCORE:
            return list({"Sounds/UI/highscore"});
        case AudioType::UI_CLOCK:
            return list({"Sounds/UI/clock"});
        case AudioType::UI_CLICK:
            return list({"Sounds/UI/click"});
        case AudioType::AUDIENCE_WIN:
            return list({"Sounds/UI/audience_win"});
        case AudioType::AUDIENCE_LOSE:
            return list({"Sounds/UI/audience_lose"});
        case AudioType::UI_PASSBY:
            return list({"Sounds/UI/passby"});
        case AudioType::UI_BACK:
            return list({"Sounds/UI/back"});
    }
    return {};
}

// Race tracks only; the menu and mini-game tracks have path constants of their own. A new race
// track needs a song, a recipe and an entry here.
std::vector<std::string> RaceMusicPaths() {
    return {"Sounds/Music/race_1", "Sounds/Music/race_2", "Sounds/Music/race_3"};
}

// Lists the ids with their own character. The plain fallback is not among them, though any other
// id renders with it.
std::vector<std::string> KnownEngineSoundIds() {
    return EngineSoundIds();
}

}  // namespace content
