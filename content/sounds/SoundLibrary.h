// The game's sounds, made by our own synthesizer when first loaded: engine layers for every
// engine sound id ("Sounds/Car/<id>_off" idle, "_on" under load), horns, hits, the crash,
// nitro, brake squeal, near-pass whoosh, coin counting, the interface sounds, rain, thunder
// and music. Deterministic: the same path gives the same samples on every run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/run/Enums.h"

namespace content {

// 22.05 kHz mono: enough for engines and effects, and quick to make at load.
inline constexpr int SoundSampleRate = 22050;

// Installs the synthesizer as the engine's clip loader (engine::AudioClips).
void RegisterSounds();

// The clip of a path, made once per program and cached (the samples are a pure function of the
// path, like a file on disk); nullptr for a path that names no sound.
engine::AudioClipPtr SynthesizeSound(std::string_view path);

// Paths of the one-shot clips of a kind ("Sounds/Fx/hit_1" ...), in playing order.
std::vector<std::string> PoolClipPaths(game::AudioType type);
// The race music tracks, the menu track and the mini-game track.
std::vector<std::string> RaceMusicPaths();
inline constexpr std::string_view MenuMusicPath = "Sounds/Music/menu";
inline constexpr std::string_view MiniGameMusicPath = "Sounds/Music/minigame";
// Fixed sources of the race.
inline constexpr std::string_view NitroStartPath = "Sounds/Car/nitro_start";
inline constexpr std::string_view NitroLoopPath = "Sounds/Car/nitro_loop";
inline constexpr std::string_view NitroEndPath = "Sounds/Car/nitro_end";
inline constexpr std::string_view BrakePath = "Sounds/Car/brake";
// Traffic: a police car's siren, the hum of a car's engine; rival motorbikes play the engine
// layer RivalEnginePath, pitched by their revolutions.
inline constexpr std::string_view SirenPath = "Sounds/Traffic/siren";
inline constexpr std::string_view TrafficEnginePath = "Sounds/Traffic/engine";
inline constexpr std::string_view RivalEnginePath = "Sounds/Car/rival_on";
// Weather, for the effects that play them.
inline constexpr std::string_view RainPath = "Sounds/Weather/rain";
// Thunder claps: "Sounds/Weather/thunder_1" .. "_3".
inline constexpr std::string_view ThunderPathPrefix = "Sounds/Weather/thunder_";

// The engine sound ids the synthesizer knows (each gets its own character); any other id still
// gets a plain engine.
std::vector<std::string> KnownEngineSoundIds();

}  // namespace content
