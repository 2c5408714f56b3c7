// Engine loops. Numbers are by ear; a loop is one second, so the pulse rates below are whole
// cycles per second and the loop point falls between cycles.
#include "content/sounds/EngineSounds.h"

#include <array>
#include <cstdint>

namespace content {
namespace {

struct EngineCharacter {
    std::string_view id;
    int cyclesPerSecond;           // crank cycles of the loop at pitch 1
    std::array<float, 4> offsets;  // firing points within a cycle, 0..1; < 0 unused
    float resonanceHz;             // the exhaust's ring
    float bodyHz;                  // the low thump of each firing
    float decayPerSecond;          // how fast a firing dies away
    float roughness;               // cycle-to-cycle unevenness, 0..1
    float intakeNoise;             // hiss under load
    float brightnessHz;            // low-pass of the idle layer (the load layer gets twice it)
    float whineHz;                 // a belt drive's whine (scooters), 0 for none
};

// single_small: a small single, quick and buzzy. twin_mid: a 270° parallel twin, uneven
// pairs. vtwin_low: a long-stroke V-twin, the potato beat of two close firings then a gap.
// four_high: an inline four, four even firings, smooth and high. scooter_cvt: a single with
// the drone of its belt drive.
constexpr std::array<EngineCharacter, 5> Characters{{
    {"single_small",
     46,
     {0.0f, -1.0f, -1.0f, -1.0f},
     620.0f,
     120.0f,
     55.0f,
     0.25f,
     0.25f,
     2600.0f,
     0.0f},
    {"twin_mid",
     34,
     {0.0f, 0.375f, -1.0f, -1.0f},
     480.0f,
     95.0f,
     42.0f,
     0.18f,
     0.2f,
     2200.0f,
     0.0f},
    {"vtwin_low",
     24,
     {0.0f, 0.18f, -1.0f, -1.0f},
     330.0f,
     70.0f,
     30.0f,
     0.3f,
     0.15f,
     1600.0f,
     0.0f},
    {"four_high",
     42,
     {0.0f, 0.25f, 0.5f, 0.75f},
     820.0f,
     160.0f,
     70.0f,
     0.08f,
     0.3f,
     3200.0f,
     0.0f},
    {"scooter_cvt",
     52,
     {0.0f, -1.0f, -1.0f, -1.0f},
     900.0f,
     150.0f,
     80.0f,
     0.2f,
     0.2f,
     2800.0f,
     520.0f},
}};

// Any other id: a plain twin.
constexpr EngineCharacter Plain{
    "", 36, {0.0f, 0.5f, -1.0f, -1.0f}, 520.0f, 100.0f, 45.0f, 0.15f, 0.2f, 2200.0f, 0.0f};

const EngineCharacter& CharacterOf(std::string_view id) {
    for (const EngineCharacter& c : Characters) {
        if (c.id == id) {
            return c;
        }
    }
    return Plain;
}

std::uint32_t SeedOf(std::string_view text, bool underLoad) {
    std::uint32_t hash = 2166136261u;  // FNV-1a 32
    for (char ch : text) {
        hash = (hash ^ static_cast<std::uint8_t>(ch)) * 16777619u;
    }
    return hash ^ (underLoad ? 0xA5A5A5A5u : 0x5A5A5A5Au);
}

}  // namespace

float EngineCycleHz(std::string_view engineSoundId) {
    return static_cast<float>(CharacterOf(engineSoundId).cyclesPerSecond);
}

std::vector<std::string> EngineSoundIds() {
    std::vector<std::string> ids;
    for (const EngineCharacter& c : Characters) {
        ids.emplace_back(c.id);
    }
    return ids;
}

synth::Samples RenderEngineLoop(std::string_view engineSoundId, bool underLoad) {
    const EngineCharacter& c = CharacterOf(engineSoundId);
    const int length = synth::SampleCount(1.0f);
    const int crossfade = synth::SampleCount(0.08f);
    synth::Samples out(static_cast<std::size_t>(length + crossfade), 0.0f);
    synth::Noise noise(SeedOf(engineSoundId, underLoad));
    const float load = underLoad ? 1.0f : 0.55f;
    const float period = 1.0f / static_cast<float>(c.cyclesPerSecond);
    const int cycles = c.cyclesPerSecond + c.cyclesPerSecond / 8 + 1;  // past the crossfade
    for (int k = 0; k < cycles; ++k) {
        for (float offset : c.offsets) {
            if (offset < 0.0f) {
                continue;
            }
            const float jitter = c.roughness * noise.Next() * 0.08f * period;
            const float at = (static_cast<float>(k) + offset) * period + jitter;
            const float strength = load * (1.0f + c.roughness * noise.Next());
            synth::AddPing(out, at, c.bodyHz * (1.0f + 0.02f * noise.Next()), strength,
                           c.decayPerSecond * 0.6f);
            synth::AddPing(out, at, c.resonanceHz * (1.0f + 0.04f * noise.Next()),
                           strength * (underLoad ? 0.7f : 0.35f), c.decayPerSecond);
            synth::AddPing(out, at, c.resonanceHz * 2.1f, strength * (underLoad ? 0.25f : 0.08f),
                           c.decayPerSecond * 1.6f);
            synth::NoiseBurst puff;
            puff.start = at;
            puff.length = period * 0.5f;
            puff.amplitude = strength * (underLoad ? 0.9f : 0.4f);
            puff.fromHz = c.resonanceHz * 2.0f;
            puff.toHz = c.resonanceHz;
            puff.q = 1.2f;
            puff.envelope = {0.001f, period * 0.2f, 0.2f, period * 0.2f};
            puff.seed =
                (static_cast<std::uint32_t>(k) * 4u + 1u) * 2654435761u;  // Knuth's multiplier
            synth::AddNoise(out, puff);
        }
    }
    const float seconds = static_cast<float>(out.size()) / synth::Rate;
    if (c.intakeNoise > 0.0f) {
        synth::NoiseBurst intake;
        intake.start = 0.0f;
        intake.length = seconds;
        intake.amplitude = c.intakeNoise * (underLoad ? 1.0f : 0.35f);
        intake.fromHz = 1400.0f;
        intake.toHz = 1400.0f;
        intake.q = 0.7f;
        intake.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
        intake.seed = SeedOf(engineSoundId, !underLoad);
        synth::AddNoise(out, intake);
    }
    if (c.whineHz > 0.0f) {
        synth::Tone whine;
        whine.start = 0.0f;
        whine.length = seconds;
        whine.frequency = c.whineHz;
        whine.amplitude = underLoad ? 0.12f : 0.06f;
        whine.harmonics = {1.0f, 0.3f};
        whine.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
        synth::AddTone(out, whine);
    }
    synth::Saturate(out, underLoad ? 2.2f : 1.4f);
    synth::LowPass(out, c.brightnessHz * (underLoad ? 2.0f : 1.0f));
    synth::HighPass(out, 35.0f);
    return synth::SeamlessLoop(out, length, crossfade);
}

}  // namespace content
