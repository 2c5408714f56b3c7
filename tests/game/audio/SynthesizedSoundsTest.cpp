// The synthesizer: every sound the game asks for exists and is heard, loops join without a
// click, each engine has its own firing rate in its clip, and the same path always gives the
// same samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "content/sounds/EngineSounds.h"
#include "content/sounds/SoundLibrary.h"
#include "game/run/Enums.h"

namespace {

float Rms(const std::vector<std::int16_t>& s) {
    double sum = 0.0;
    for (std::int16_t v : s) {
        sum += static_cast<double>(v) * v;
    }
    return s.empty() ? 0.0f
                     : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())) / 32768.0);
}

std::vector<std::string> EveryPath() {
    std::vector<std::string> paths;
    for (game::AudioType type : game::AllValues<game::AudioType>()) {
        for (const std::string& path : content::PoolClipPaths(type)) {
            paths.push_back(path);
        }
    }
    for (const std::string& path : content::RaceMusicPaths()) {
        paths.push_back(path);
    }
    for (std::string_view path :
         {content::MenuMusicPath, content::MiniGameMusicPath, content::NitroStartPath,
          content::NitroLoopPath, content::NitroEndPath, content::BrakePath, content::RainPath}) {
        paths.emplace_back(path);
    }
    for (const char* n : {"1", "2", "3"}) {
        paths.push_back(std::string(content::ThunderPathPrefix) + n);
    }
    // Every engine of the shipped catalogue, and one the synthesizer does not know.
    for (const char* id :
         {"single_small", "twin_mid", "vtwin_low", "four_high", "scooter_cvt", "unheard_of"}) {
        paths.push_back(std::string("Sounds/Car/") + id + "_off");
        paths.push_back(std::string("Sounds/Car/") + id + "_on");
    }
    return paths;
}

TEST(SynthesizedSounds, EveryRequestedPathIsAHeardClip) {
    for (const std::string& path : EveryPath()) {
        const engine::AudioClipPtr clip = content::SynthesizeSound(path);
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_GT(clip->LengthSeconds(), 0.04f) << path;
        EXPECT_GT(Rms(clip->Samples()), 0.02f) << path << " is (nearly) silent";
    }
    EXPECT_EQ(content::SynthesizeSound("Sounds/Fx/no_such_sound"), nullptr);
    EXPECT_EQ(content::SynthesizeSound("Sounds/Car/twin_mid"), nullptr) << "no layer named";
}

TEST(SynthesizedSounds, LoopsJoinWithoutAClick) {
    std::vector<std::string> loops = content::RaceMusicPaths();
    for (std::string_view path : {content::MenuMusicPath, content::MiniGameMusicPath,
                                  content::NitroLoopPath, content::RainPath}) {
        loops.emplace_back(path);
    }
    for (const std::string& id : content::KnownEngineSoundIds()) {
        loops.push_back("Sounds/Car/" + id + "_off");
        loops.push_back("Sounds/Car/" + id + "_on");
    }
    for (const std::string& path : loops) {
        const std::vector<std::int16_t>& s = content::SynthesizeSound(path)->Samples();
        // The step across the loop point against the largest step inside the clip.
        int largest = 0;
        for (std::size_t i = 1; i < s.size(); ++i) {
            largest = std::max(largest, std::abs(s[i] - s[i - 1]));
        }
        const int seam = std::abs(s.front() - s.back());
        EXPECT_LE(seam, largest) << path;
    }
}

// Power of one frequency over the clip (Goertzel).
double Power(const std::vector<std::int16_t>& s, int rate, double hz) {
    const double c = 2.0 * std::cos(2.0 * std::numbers::pi * hz / rate);
    double s1 = 0.0, s2 = 0.0;
    for (std::int16_t v : s) {
        const double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// How much of the signal is in its fast changes: higher for a brighter sound.
float Brightness(const std::vector<std::int16_t>& s) {
    double change = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        change += std::abs(s[i] - s[i - 1]);
    }
    return static_cast<float>(change / static_cast<double>(s.size()) / 32768.0) / Rms(s);
}

TEST(SynthesizedSounds, EachEngineRunsAtItsOwnCycleAndUnderLoadSoundsHarder) {
    for (const std::string& id : content::KnownEngineSoundIds()) {
        const float cycle = content::EngineCycleHz(id);
        for (const char* layer : {"_off", "_on"}) {
            const auto clip = content::SynthesizeSound("Sounds/Car/" + id + layer);
            // Harmonics of the crank cycle stand out against the frequencies half-way between.
            double on = 0.0, between = 0.0;
            for (int k = 1; k <= 12; ++k) {
                on += Power(clip->Samples(), clip->SampleRate(), cycle * k);
                between += Power(clip->Samples(), clip->SampleRate(), cycle * (k + 0.5));
            }
            EXPECT_GT(on, 4.0 * between) << id << layer << " at " << cycle << " Hz";
        }
        EXPECT_GT(Brightness(content::SynthesizeSound("Sounds/Car/" + id + "_on")->Samples()),
                  Brightness(content::SynthesizeSound("Sounds/Car/" + id + "_off")->Samples()))
            << id;
    }
    EXPECT_NE(content::SynthesizeSound("Sounds/Car/twin_mid_on")->Samples(),
              content::SynthesizeSound("Sounds/Car/four_high_on")->Samples());
}

TEST(SynthesizedSounds, SamePathSameSamples) {
    for (const char* id : {"vtwin_low", "scooter_cvt"}) {
        EXPECT_EQ(content::RenderEngineLoop(id, true), content::RenderEngineLoop(id, true)) << id;
    }
}

}  // namespace
