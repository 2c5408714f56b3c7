// The recording null sound device.
#include "backend/null/NullAudio.h"

#include <cassert>
#include <cmath>

#include "engine/core/Time.h"

namespace backend {
namespace {

// Simulates playback by arithmetic: nothing moves between calls, so a voice's position is worked
// out from the clock when a call needs it. Play opens a record and the voice keeps its index;
// Finish writes the stop time through that index, or skips it when the index is NoPlay. Calls that
// change pitch, looping or pause run Advance first, because time already elapsed has to count
// under the old settings.
constexpr std::size_t NoPlay = static_cast<std::size_t>(-1);

double Now() {
    return engine::Time::realtimeSinceStartupAsDouble();
}

}  // namespace

NullAudio::NullAudio(std::size_t playCapacity) : _capacity(playCapacity) {
    _plays.reserve(playCapacity);
    _voices.reserve(256);
}

NullAudio::VoiceState* NullAudio::Find(engine::AudioVoice voice) {
    // Handles are index + 1, so 0 never names a voice. The pointer returned leads into _voices and
    // may dangle once CreateVoice grows the vector.
    if (voice == 0 || voice > _voices.size() || !_voices[voice - 1].alive) {
        return nullptr;
    }
    return &_voices[voice - 1];
}

void NullAudio::Finish(VoiceState& state, double stopSeconds) {
    state.playing = false;
    state.paused = false;
    // A voice has no record before its first play, after a play beyond capacity, or after
    // ClearPlays.
    if (state.playIndex != NoPlay && state.playIndex < _plays.size() &&
        _plays[state.playIndex].stopSeconds < 0.0) {
        _plays[state.playIndex].stopSeconds = stopSeconds;
    }
    state.playIndex = NoPlay;
}

// Moves the play position on to `now` at the current pitch; a one-shot that ran past its end
// stops at the moment it ended.
void NullAudio::Advance(VoiceState& state, double now) {
    if (state.playing && !state.paused && state.clip != nullptr) {
        const double length = state.clip->LengthSeconds();
        const double position = state.positionSeconds + (now - state.lastSeconds) * state.pitch;
        // A 2 s clip at pitch 2, last seen at 0.5 s when the clock read 10, reaches 2.5 by 11, so
        // its end is 10 + 1.5 / 2 = 10.75. At zero or negative pitch that division gives no usable
        // time, so `now` stands in.
        if (!state.loop && position >= length) {
            const double endsAt =
                state.pitch > 0.0f
                    ? state.lastSeconds + (length - state.positionSeconds) / state.pitch
                    : now;
            state.positionSeconds = length;
            Finish(state, endsAt);
        } else {
            // A looping 2 s clip at 5 s wraps to 1 s; the length test keeps fmod from dividing by
            // zero, which would give NaN.
            state.positionSeconds =
                length > 0.0 && state.loop ? std::fmod(position, length) : position;
        }
    }
    // Moves on even for a paused or stopped voice, so silent time is never counted as played
    // later.
    state.lastSeconds = now;
}

engine::AudioVoice NullAudio::CreateVoice(std::string_view sourceName) {
    VoiceState state;
    state.sourceName = std::string(sourceName);
    state.alive = true;
    state.playIndex = NoPlay;
    state.lastSeconds = Now();
    _voices.push_back(std::move(state));
    return static_cast<engine::AudioVoice>(_voices.size());
}

void NullAudio::DestroyVoice(engine::AudioVoice voice) {
    if (VoiceState* state = Find(voice)) {
        Advance(*state, Now());
        Finish(*state, Now());
        // The slot stays in _voices, so other handles keep their meaning and this one is not
        // reused.
        state->alive = false;
        state->clip = nullptr;
    }
}

void NullAudio::Prepare(const engine::AudioClip&) {}

void NullAudio::Play(engine::AudioVoice voice, const engine::AudioClipPtr& clip, bool loop,
                     float volume, float pitch) {
    VoiceState* state = Find(voice);
    assert(state != nullptr && "audio: play on an unknown voice");
    const double now = Now();
    Advance(*state, now);
    // A one-shot that ran out was already finished by Advance and keeps its own end time; only a
    // play cut short, or paused, is closed at `now`.
    if (state->playing || state->paused) {
        Finish(*state, now);
    }
    state->clip = clip;
    state->loop = loop;
    state->volume = volume;
    state->pitch = pitch;
    state->playing = true;
    state->paused = false;
    state->positionSeconds = 0.0;
    state->lastSeconds = now;
    // Past capacity the voice still plays and reports its state; only the record is missing.
    if (_plays.size() < _capacity) {
        state->playIndex = _plays.size();
        _plays.push_back({voice, state->clip, volume, pitch, loop, now, -1.0});
    } else {
        state->playIndex = NoPlay;
        ++_dropped;
    }
}

void NullAudio::Stop(engine::AudioVoice voice) {
    if (VoiceState* state = Find(voice)) {
        Advance(*state, Now());
        if (state->playing || state->paused) {
            Finish(*state, Now());
        }
        state->positionSeconds = 0.0;
    }
}

void NullAudio::Pause(engine::AudioVoice voice) {
    if (VoiceState* state = Find(voice)) {
        Advance(*state, Now());
        if (state->playing) {
            // `playing` stays true and the record stays open, so a pause does not count as a stop.
            state->paused = true;
        }
    }
}

void NullAudio::UnPause(engine::AudioVoice voice) {
    if (VoiceState* state = Find(voice)) {
        Advance(*state, Now());
        // Cleared only after Advance has moved lastSeconds on with the flag still set; the other
        // order would add the whole pause to the position.
        state->paused = false;
    }
}

void NullAudio::SetVolume(engine::AudioVoice voice, float volume) {
    if (VoiceState* state = Find(voice)) {
        state->volume = volume;
    }
}

void NullAudio::SetPitch(engine::AudioVoice voice, float pitch) {
    if (VoiceState* state = Find(voice)) {
        Advance(*state, Now());
        state->pitch = pitch;
    }
}

void NullAudio::SetLoop(engine::AudioVoice voice, bool loop) {
    if (VoiceState* state = Find(voice)) {
        // A one-shot already past its end finishes here, so turning looping on late does not
        // revive it.
        Advance(*state, Now());
        state->loop = loop;
    }
}

bool NullAudio::IsPlaying(engine::AudioVoice voice) {
    VoiceState* state = Find(voice);
    if (state == nullptr) {
        return false;
    }
    Advance(*state, Now());
    return state->playing && !state->paused;
}

void NullAudio::SetMasterVolume(float volume) {
    _master = volume;
}

const std::vector<NullAudio::PlayRecord>& NullAudio::Plays() {
    // Bring every voice up to now so finished one-shots show their stop times.
    const double now = Now();
    for (VoiceState& state : _voices) {
        if (state.alive) {
            Advance(state, now);
        }
    }
    return _plays;
}

const NullAudio::VoiceState& NullAudio::Voice(engine::AudioVoice voice) {
    VoiceState* state = Find(voice);
    assert(state != nullptr && "audio: unknown voice");
    // The reference shows the state as of this call and should not be held across CreateVoice.
    Advance(*state, Now());
    return *state;
}

const std::string& NullAudio::SourceName(engine::AudioVoice voice) const {
    // Checks only the range, not Find, so a destroyed voice still gives its name.
    assert(voice > 0 && voice <= _voices.size() && "audio: unknown voice");
    return _voices[voice - 1].sourceName;
}

float NullAudio::HeardVolume(engine::AudioVoice voice) {
    VoiceState* state = Find(voice);
    if (state == nullptr) {
        return 0.0f;
    }
    Advance(*state, Now());
    return state->playing && !state->paused ? state->volume * _master : 0.0f;
}

std::size_t NullAudio::VoiceCount() const {
    std::size_t count = 0;
    for (const VoiceState& state : _voices) {
        count += state.alive ? 1 : 0;
    }
    return count;
}

void NullAudio::ClearPlays() {
    // Voices still playing must forget their index first, or their stop time would land in a newer
    // record that took the same slot.
    for (VoiceState& state : _voices) {
        state.playIndex = NoPlay;
    }
    _plays.clear();
    _dropped = 0;
}

}  // namespace backend
