// Music loops. Each track is a few bars over a chord progression; everything that rings past
// the loop point is folded back onto its start, so the loop is seamless.
#include "content/sounds/Music.h"

#include <array>
#include <cstdint>
#include <vector>

namespace content {
namespace {

using Chord = std::array<int, 3>;  // semitones above the track's root

struct Song {
    std::string_view name;
    float bpm;
    int rootMidi;                 // the pad's octave; bass an octave and a half below
    std::array<Chord, 4> chords;  // one per bar
    int bars;
    int drums;        // 0 none, 1 light (kick on 1 and 3), 2 driving (four to the floor)
    int leadPerBeat;  // lead notes per beat: 1, 2 or 4
    int leadOctave;   // above the pad
    std::uint32_t seed;
};

// Minor-key drives for the races, a calm major loop for the menu, a bouncy one for the case
// opening. Roots: A3, E3, D3, C4, F3.
constexpr std::array<Song, 5> Songs{{
    {"race_1", 128.0f, 57, {{{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}}}, 4, 2, 4, 12, 11u},
    {"race_2", 140.0f, 52, {{{0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}, {-5, -1, 2}}}, 4, 2, 2, 12, 23u},
    {"race_3", 118.0f, 50, {{{0, 3, 7}, {5, 9, 12}, {3, 7, 10}, {5, 9, 12}}}, 4, 2, 4, 12, 37u},
    {"menu", 92.0f, 60, {{{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}}}, 4, 1, 1, 12, 41u},
    {"minigame", 150.0f, 53, {{{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}}}, 4, 1, 2, 24, 53u},
}};

void Kick(synth::Samples& out, float at) {
    synth::Tone kick;
    kick.start = at;
    kick.length = 0.2f;
    kick.frequency = 120.0f;
    kick.glideTo = 45.0f;
    kick.amplitude = 0.9f;
    kick.envelope = {0.001f, 0.18f, 0.0f, 0.02f};
    synth::AddTone(out, kick);
}

void Snare(synth::Samples& out, float at, std::uint32_t seed) {
    synth::NoiseBurst snare;
    snare.start = at;
    snare.length = 0.16f;
    snare.amplitude = 0.9f;
    snare.fromHz = 2200.0f;
    snare.toHz = 1500.0f;
    snare.q = 0.6f;
    snare.envelope = {0.001f, 0.12f, 0.0f, 0.03f};
    snare.seed = seed;
    synth::AddNoise(out, snare);
    synth::AddPing(out, at, 190.0f, 0.3f, 35.0f);
}

void Hat(synth::Samples& out, float at, float amplitude, std::uint32_t seed) {
    synth::NoiseBurst hat;
    hat.start = at;
    hat.length = 0.04f;
    hat.amplitude = amplitude;
    hat.fromHz = 3600.0f;
    hat.toHz = 3600.0f;
    hat.q = 1.5f;
    hat.envelope = {0.001f, 0.03f, 0.0f, 0.01f};
    hat.seed = seed;
    synth::AddNoise(out, hat);
}

void Note(synth::Samples& out, float at, float length, float midi, float amplitude,
          std::vector<float> harmonics, synth::Envelope envelope, float vibratoSemitones = 0.0f) {
    synth::Tone tone;
    tone.start = at;
    tone.length = length;
    tone.frequency = synth::NoteHz(midi);
    tone.amplitude = amplitude;
    tone.harmonics = std::move(harmonics);
    tone.envelope = envelope;
    if (vibratoSemitones > 0.0f) {
        tone.vibratoHz = 5.0f;
        tone.vibratoSemitones = vibratoSemitones;
    }
    synth::AddTone(out, tone);
}

synth::Samples Render(const Song& song) {
    const float beat = 60.0f / song.bpm;
    const float bar = 4.0f * beat;
    const int length = synth::SampleCount(bar * static_cast<float>(song.bars));
    synth::Samples out(static_cast<std::size_t>(length + synth::SampleCount(1.5f)), 0.0f);
    synth::Noise noise(song.seed);
    // One lead figure of chord-tone steps, repeated every bar so the ear can hold on to it.
    const int leadSteps = 4 * song.leadPerBeat;
    std::vector<int> figure(static_cast<std::size_t>(leadSteps));
    for (int& step : figure) {
        step = static_cast<int>(noise.Range(0.0f, 4.99f));
    }
    const bool drive = song.drums == 2;
    for (int b = 0; b < song.bars; ++b) {
        const Chord& chord = song.chords[static_cast<std::size_t>(b % 4)];
        const float barStart = bar * static_cast<float>(b);
        // Pad: the chord held for the bar.
        for (int tone : chord) {
            Note(out, barStart, bar, static_cast<float>(song.rootMidi + tone), 0.07f,
                 {1.0f, 0.45f, 0.25f, 0.12f}, {0.2f, 0.3f, 0.8f, 0.3f}, 0.08f);
        }
        // Bass on eighths (driving) or on the beat.
        const int bassPerBar = drive ? 8 : 4;
        for (int i = 0; i < bassPerBar; ++i) {
            const float at =
                barStart + bar * static_cast<float>(i) / static_cast<float>(bassPerBar);
            const int octave = (drive && i % 2 == 1) ? 12 : 0;
            Note(out, at, bar / static_cast<float>(bassPerBar) * 0.9f,
                 static_cast<float>(song.rootMidi - 12 + chord[0] + octave), 0.22f,
                 {1.0f, 0.6f, 0.3f, 0.15f}, {0.004f, 0.08f, 0.5f, 0.03f});
        }
        // Drums.
        for (int q = 0; q < 4 && song.drums > 0; ++q) {
            const float at = barStart + beat * static_cast<float>(q);
            if (drive || q % 2 == 0) {
                Kick(out, at);
            }
            if (q % 2 == 1) {
                Snare(out, at, song.seed * 31u + static_cast<std::uint32_t>(b * 4 + q));
            }
            Hat(out, at + beat * 0.5f, drive ? 0.35f : 0.2f,
                song.seed * 17u + static_cast<std::uint32_t>(b * 4 + q));
            if (drive) {
                Hat(out, at, 0.15f, song.seed * 13u + static_cast<std::uint32_t>(b * 4 + q));
            }
        }
        // Lead: a plucked figure over the chord tones and their octave.
        const float stepSeconds = beat / static_cast<float>(song.leadPerBeat);
        for (int i = 0; i < leadSteps; ++i) {
            const int pick = figure[static_cast<std::size_t>(i)];
            if (pick == 4) {
                continue;  // a rest keeps the figure from running on
            }
            const int tone = chord[static_cast<std::size_t>(pick % 3)] + (pick == 3 ? 12 : 0);
            Note(out, barStart + stepSeconds * static_cast<float>(i), stepSeconds * 1.6f,
                 static_cast<float>(song.rootMidi + song.leadOctave + tone), 0.12f,
                 {1.0f, 0.35f, 0.18f, 0.08f}, {0.003f, 0.12f, 0.25f, 0.05f});
        }
    }
    synth::Samples loop = synth::FoldLoop(out, length);
    synth::LowPass(loop, 7000.0f);
    synth::HighPass(loop, 25.0f);
    return loop;
}

}  // namespace

synth::Samples RenderMusic(std::string_view trackName) {
    for (const Song& song : Songs) {
        if (song.name == trackName) {
            return Render(song);
        }
    }
    return {};
}

}  // namespace content
