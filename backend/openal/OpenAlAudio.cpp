// The OpenAL Soft sound device.
#include "backend/openal/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace backend {
namespace {

// OpenAL Soft refuses a pitch of 0 and caps high ones; the game asks for 0 while the clock is
// stopped, which is silence in practice.
constexpr float MinimumPitch = 0.01f;
constexpr float MaximumPitch = 8.0f;

}  // namespace

// Shared by the whole class so that the header needs no OpenAL types. A voice's number is its
// index plus one and slots are not erased, so a number stays valid for its voice, and 0 is free to
// mean no voice.
struct OpenAlAudio::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<ALuint> sources;                        // voice v at index v - 1; 0 once destroyed
    std::unordered_map<std::uint64_t, ALuint> buffers;  // by clip id
};

OpenAlAudio::OpenAlAudio() : _al(std::make_unique<Handles>()) {}

// The constructor is private, so make_unique cannot reach it. On either failure the unique_ptr
// runs the destructor, which copes with a missing context or device and closes whatever was
// opened.
engine::Result<std::unique_ptr<OpenAlAudio>> OpenAlAudio::Open() {
    std::unique_ptr<OpenAlAudio> audio(new OpenAlAudio());
    audio->_al->device = alcOpenDevice(nullptr);
    if (audio->_al->device == nullptr) {
        return engine::Fail("audio: OpenAL could not open the default output device");
    }
    audio->_al->context = alcCreateContext(audio->_al->device, nullptr);
    if (audio->_al->context == nullptr || alcMakeContextCurrent(audio->_al->context) == ALC_FALSE) {
        return engine::Fail("audio: OpenAL could not create its context");
    }
    const ALCchar* name = alcGetString(audio->_al->device, ALC_DEVICE_SPECIFIER);
    engine::Log::Info("audio: OpenAL output '{}'", name != nullptr ? name : "?");
    // Sources are not placed in space: every sound is heard as it is mixed.
    alDistanceModel(AL_NONE);
    return audio;
}

// The order matters: OpenAL refuses to delete a buffer still attached to a source, so sources go
// first. The context is then made non-current before it is destroyed, and the device is closed
// last.
OpenAlAudio::~OpenAlAudio() {
    if (_al->context != nullptr) {
        for (ALuint source : _al->sources) {
            if (source != 0) {
                alSourceStop(source);
                alDeleteSources(1, &source);
            }
        }
        for (auto& [id, buffer] : _al->buffers) {
            alDeleteBuffers(1, &buffer);
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_al->context);
    }
    if (_al->device != nullptr) {
        alcCloseDevice(_al->device);
    }
}

engine::AudioVoice OpenAlAudio::CreateVoice(std::string_view sourceName) {
    ALuint source = 0;
    // Clears any older error, so that the check below speaks for alGenSources alone.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        engine::Log::Warning("audio: no OpenAL source left for '{}'; it stays silent", sourceName);
        source = 0;
    } else {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
    // A failed source is stored as 0 rather than skipped. The caller still gets a usable number
    // (the first voice is 1), and later calls on it do nothing.
    _al->sources.push_back(source);
    return static_cast<engine::AudioVoice>(_al->sources.size());
}

void OpenAlAudio::DestroyVoice(engine::AudioVoice voice) {
    if (voice == 0 || voice > _al->sources.size()) {
        return;
    }
    ALuint& source = _al->sources[voice - 1];
    if (source != 0) {
        alSourceStop(source);
        alDeleteSources(1, &source);
        source = 0;
    }
}

// Uploads a clip once per id; Play calls it again at no cost. An empty clip gets no buffer, so
// Play then finds none and leaves the voice as it was. Sizes are in bytes: 22050 samples make
// 44100.
void OpenAlAudio::Prepare(const engine::AudioClip& clip) {
    if (_al->buffers.contains(clip.Id()) || clip.Samples().empty()) {
        return;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, clip.Samples().data(),
                 static_cast<ALsizei>(clip.Samples().size() * sizeof(std::int16_t)),
                 clip.SampleRate());
    _al->buffers.emplace(clip.Id(), buffer);
}

// Maps 0, numbers past the end and destroyed voices alike to 0, the one value the other methods
// test for.
ALuint OpenAlAudio::SourceOf(engine::AudioVoice voice) const {
    return voice == 0 || voice > _al->sources.size() ? 0 : _al->sources[voice - 1];
}

void OpenAlAudio::Play(engine::AudioVoice voice, const engine::AudioClipPtr& clip, bool loop,
                       float volume, float pitch) {
    const ALuint source = SourceOf(voice);
    if (source == 0 || !clip) {
        return;
    }
    Prepare(*clip);
    const auto buffer = _al->buffers.find(clip->Id());
    if (buffer == _al->buffers.end()) {
        return;
    }
    // A playing or paused source does not accept a new buffer, so it has to be stopped before
    // AL_BUFFER is set.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer->second));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, volume);
    // A requested pitch of 0 becomes 0.01 and 12 becomes 8.
    alSourcef(source, AL_PITCH, std::clamp(pitch, MinimumPitch, MaximumPitch));
    alSourcePlay(source);
}

void OpenAlAudio::Stop(engine::AudioVoice voice) {
    const ALuint source = SourceOf(voice);
    if (source == 0) {
        return;
    }
    alSourceStop(source);
}

void OpenAlAudio::Pause(engine::AudioVoice voice) {
    const ALuint source = SourceOf(voice);
    if (source == 0) {
        return;
    }
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // Only a playing source is paused, so a voice that was stopped or has ended is not marked for
    // UnPause to resume.
    if (state == AL_PLAYING) {
        alSourcePause(source);
    }
}

void OpenAlAudio::UnPause(engine::AudioVoice voice) {
    const ALuint source = SourceOf(voice);
    if (source == 0) {
        return;
    }
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // alSourcePlay restarts a source that is playing and starts one that is stopped, so only a
    // paused one may reach it; that one goes on from where it halted.
    if (state == AL_PAUSED) {
        alSourcePlay(source);
    }
}

void OpenAlAudio::SetVolume(engine::AudioVoice voice, float volume) {
    const ALuint source = SourceOf(voice);
    if (source == 0) {
        return;
    }
    alSourcef(source, AL_GAIN, volume);
}

void OpenAlAudio::SetPitch(engine::AudioVoice voice, float pitch) {
    const ALuint source = SourceOf(voice);
    if (source == 0) {
        return;
    }
    alSourcef(source, AL_PITCH, std::clamp(pitch, MinimumPitch, MaximumPitch));
}

void OpenAlAudio::SetLoop(engine::AudioVoice voice, bool loop) {
    const ALuint source = SourceOf(voice);
    if (source == 0) {
        return;
    }
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

bool OpenAlAudio::IsPlaying(engine::AudioVoice voice) {
    const ALuint source = SourceOf(voice);
    if (source == 0) {
        return false;
    }
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // A paused voice counts as not playing.
    return state == AL_PLAYING;
}

void OpenAlAudio::SetMasterVolume(float volume) {
    // The listener's gain scales the whole mix, leaving each voice's own AL_GAIN untouched.
    alListenerf(AL_GAIN, volume);
}

}  // namespace backend
