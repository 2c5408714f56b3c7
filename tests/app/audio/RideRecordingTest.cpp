// The real binary rides 20 s with the bot while OpenAL Soft writes the mix to a wave file (its
// file output backend): the recording must not be silent, and the engine must sound higher
// late in the ride, high in the gears, than early on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"

namespace {

struct Recording {
    int sampleRate = 0;
    std::vector<float> mono;  // -1..1
};

std::uint32_t U32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t U16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

// Reads a RIFF wave of 16-bit integer or 32-bit float samples (plain or extensible format),
// mixing the channels down to one.
bool ReadWave(const std::string& bytes, Recording& out, std::string& why) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        why = "not a RIFF wave";
        return false;
    }
    int format = 0, channels = 0, bits = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        std::size_t size = U32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (id == "fmt ") {
            format = U16(bytes, body);
            channels = U16(bytes, body + 2);
            out.sampleRate = static_cast<int>(U32(bytes, body + 4));
            bits = U16(bytes, body + 14);
            if (format == 0xFFFE) {
                format = U16(bytes, body + 24);  // the sub-format GUID starts with the tag
            }
        } else if (id == "data") {
            // The writer may leave the size open if it was cut short: take what is there.
            size = std::min(size, bytes.size() - body);
            const int width = bits / 8;
            if (channels <= 0 || !((format == 1 && bits == 16) || (format == 3 && bits == 32))) {
                why = "unsupported sample format " + std::to_string(format) + "/" +
                      std::to_string(bits);
                return false;
            }
            const std::size_t frames = size / static_cast<std::size_t>(width * channels);
            out.mono.resize(frames);
            for (std::size_t f = 0; f < frames; ++f) {
                float sum = 0.0f;
                for (int c = 0; c < channels; ++c) {
                    const std::size_t p = body + (f * static_cast<std::size_t>(channels) +
                                                  static_cast<std::size_t>(c)) *
                                                     static_cast<std::size_t>(width);
                    if (format == 1) {
                        sum +=
                            static_cast<float>(static_cast<std::int16_t>(U16(bytes, p))) / 32768.0f;
                    } else {
                        float value = 0.0f;
                        std::memcpy(&value, bytes.data() + p, sizeof value);
                        sum += value;
                    }
                }
                out.mono[f] = sum / static_cast<float>(channels);
            }
            return true;
        }
        at = body + size + (size & 1u);
    }
    why = "no data chunk";
    return false;
}

float Rms(const Recording& r, float fromSeconds, float toSeconds) {
    const auto first = static_cast<std::size_t>(fromSeconds * static_cast<float>(r.sampleRate));
    const auto last = std::min(
        r.mono.size(), static_cast<std::size_t>(toSeconds * static_cast<float>(r.sampleRate)));
    double sum = 0.0;
    for (std::size_t i = first; i < last; ++i) {
        sum += static_cast<double>(r.mono[i]) * r.mono[i];
    }
    return last > first ? static_cast<float>(std::sqrt(sum / static_cast<double>(last - first)))
                        : 0.0f;
}

double Power(const std::vector<double>& x, double rate, double hz) {
    // Goertzel: the power of one frequency over the whole span.
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / rate);
    double s1 = 0.0, s2 = 0.0;
    for (double v : x) {
        const double s0 = v + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// The engine's dominant frequency over the span: its firing rate, taken as the frequency in
// 25..120 Hz whose first five harmonics together stand out most (a harmonic product spectrum,
// in 0.5 Hz steps). The single strongest peak alone would jump between harmonics as the
// exhaust resonance moves with the pitch.
float EngineFiringHz(const Recording& r, float fromSeconds, float toSeconds) {
    const auto first = static_cast<std::size_t>(fromSeconds * static_cast<float>(r.sampleRate));
    const auto last = std::min(
        r.mono.size(), static_cast<std::size_t>(toSeconds * static_cast<float>(r.sampleRate)));
    // Down to about 2.2 kHz by averaging blocks: enough for five harmonics of 120 Hz.
    const int block = std::max(1, r.sampleRate / 2205);
    std::vector<double> x;
    for (std::size_t i = first; i + static_cast<std::size_t>(block) <= last;
         i += static_cast<std::size_t>(block)) {
        double sum = 0.0;
        for (int k = 0; k < block; ++k) {
            sum += r.mono[i + static_cast<std::size_t>(k)];
        }
        x.push_back(sum / block);
    }
    const double rate = static_cast<double>(r.sampleRate) / block;
    float bestHz = 0.0f;
    double bestScore = -1e300;
    for (double hz = 25.0; hz <= 120.0; hz += 0.5) {
        double score = 0.0;
        for (int harmonic = 1; harmonic <= 5; ++harmonic) {
            score += std::log(Power(x, rate, hz * harmonic) + 1e-9);
        }
        if (score > bestScore) {
            bestScore = score;
            bestHz = static_cast<float>(hz);
        }
    }
    return bestHz;
}

TEST(RideRecording, OpenAlWaveOfABotRideIsHeardAndTheEngineRisesThroughTheGears) {
    testsupport::TempDir dir;
    const auto wavePath = dir.Path() / "ride.wav";
    const auto configPath = dir.Path() / "alsoft.conf";
    {
        std::ofstream config(configPath);
        config << "[general]\ndrivers=wave\n[wave]\nfile=" << wavePath.string() << "\n";
    }
    // Music off, so the engine is what the spectrum shows.
    const auto scenarioPath = dir.Path() / "ride.json";
    {
        std::ofstream scenario(scenarioPath);
        scenario << R"({"map": "City", "seed": 7, "seconds": 20, "bot": 0.8, "musicVolume": 0})";
    }
    const auto result = testsupport::RunLanesplit(
        "ride --headless --audio openal --scenario " + scenarioPath.string(), dir.Path(),
        "ALSOFT_CONF=" + configPath.string());
    ASSERT_EQ(result.exitCode, 0) << result.err;

    Recording recording;
    std::string why;
    ASSERT_TRUE(ReadWave(testsupport::ReadAll(wavePath), recording, why)) << why;
    const float seconds =
        static_cast<float>(recording.mono.size()) / static_cast<float>(recording.sampleRate);
    ASSERT_GT(seconds, 18.0f) << "the wave writer runs at the wall clock";

    const float loudness = Rms(recording, 4.0f, 19.0f);
    EXPECT_GT(loudness, 0.01f) << "the ride's recording is silent";

    // Early: gears 1 and 2 just after the start (about 1.7 s); late: fourth gear at speed.
    const float early = EngineFiringHz(recording, 2.0f, 5.0f);
    const float late = EngineFiringHz(recording, 14.5f, 18.5f);
    std::cout << "recording: " << seconds << " s, rms " << loudness << ", engine " << early
              << " Hz early, " << late << " Hz late\n";
    // The pitch follows the revolutions, 0.7 + rpm / 6000: about a tenth higher late on.
    EXPECT_GT(late, early * 1.05f);
}

}  // namespace
