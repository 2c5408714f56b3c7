// Clip playback: finding the targets, sampling the keys, raising the events, finishing on time.
#include "engine/ui/UiAnimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Gives a track's value at a time: a curve takes precedence over keys, no keys give 0, and times
// outside the keys hold the nearest end value. The keys must be in time order, which AddClip sees
// to.
float ValueAt(const UiAnimationTrack& track, float time) {
    if (track.curve) {
        return track.curve->Evaluate(time);
    }
    const auto& keys = track.keys;
    if (keys.empty()) {
        return 0.0f;
    }
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    // Finds the first key later than time. The two returns above ensure that it exists and has a
    // key before it. Where two inner keys share a time, the later one in the list becomes a, so
    // the value jumps to it at that moment.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const UiAnimationKey& k) { return t < k.time; });
    const UiAnimationKey& b = *next;
    const UiAnimationKey& a = *(next - 1);
    const float span = b.time - a.time;
    // With keys of 10 at time 0 and 30 at time 2, time 0.5 gives 10 + 20 * 0.5 / 2 = 15.
    return span > 0.0f ? a.value + (b.value - a.value) * (time - a.time) / span : b.value;
}

bool IsEulerTrack(UiAnimatedProperty property) {
    return property == UiAnimatedProperty::LocalEulerX ||
           property == UiAnimatedProperty::LocalEulerY ||
           property == UiAnimatedProperty::LocalEulerZ;
}

}  // namespace

// Adds a clip, or replaces the one of the same name in its place so that indices such as _current
// keep their meaning. The returned reference holds only until the clip list next grows. The loop
// setting is not among the arguments and starts at its default, after a replacement too.
UiAnimationClip& UiAnimation::AddClip(std::string name, float durationSeconds,
                                      std::vector<UiAnimationTrack> tracks,
                                      std::vector<UiAnimationEvent> events) {
    for (UiAnimationTrack& track : tracks) {
        // The stable sort keeps keys of equal time in the order given, and that order decides
        // which way a jump goes.
        std::stable_sort(
            track.keys.begin(), track.keys.end(),
            [](const UiAnimationKey& a, const UiAnimationKey& b) { return a.time < b.time; });
    }
    // RaiseEvents goes through the list in order, so events at the same time are raised in the
    // order given.
    std::stable_sort(
        events.begin(), events.end(),
        [](const UiAnimationEvent& a, const UiAnimationEvent& b) { return a.time < b.time; });
    UiAnimationClip clip{std::move(name), std::max(0.0f, durationSeconds), std::move(tracks),
                         std::move(events)};
    for (std::size_t i = 0; i < _clips.size(); ++i) {
        if (_clips[i].name == clip.name) {
            // Playback ends here without clipFinished.
            if (static_cast<int>(i) == _current) {
                _playing = false;  // its targets were bound for the old tracks
            }
            _clips[i] = std::move(clip);
            return _clips[i];
        }
    }
    _clips.push_back(std::move(clip));
    return _clips.back();
}

const UiAnimationClip* UiAnimation::FindClip(std::string_view name) const {
    for (const UiAnimationClip& clip : _clips) {
        if (clip.name == name) {
            return &clip;
        }
    }
    return nullptr;
}

// _current is left alone by Stop and by a clip's end, so this still names the last clip played.
// Before the first Play it refers to a static empty string, which keeps the returned reference
// valid.
const std::string& UiAnimation::CurrentClip() const {
    static const std::string none;
    return _current >= 0 ? _clips[static_cast<std::size_t>(_current)].name : none;
}

// Looks up the target of each track once, so that Apply need not search each frame. It adds one
// binding per track in track order, an empty one for a skipped track, because Apply pairs the two
// lists by index.
void UiAnimation::Bind(const UiAnimationClip& clip) {
    _bindings.clear();
    _angles.clear();
    for (const UiAnimationTrack& track : clip.tracks) {
        Binding binding;
        // An empty path means the animation's own object.
        GameObject* target = track.path.empty() ? &gameObject() : gameObject().Find(track.path);
        if (target == nullptr) {
            Log::Warning("ui: animation '{}' on '{}' finds no '{}' below it; track skipped",
                         clip.name, gameObject().Name(), track.path);
        } else {
            binding.object = target;
            binding.rect = target->GetComponent<RectTransform>();
            binding.group = target->GetComponent<CanvasGroup>();
            binding.graphic = target->GetComponent<Graphic>();
            const bool missing = (track.property == UiAnimatedProperty::CanvasGroupAlpha &&
                                  binding.group == nullptr) ||
                                 (track.property == UiAnimatedProperty::GraphicAlpha &&
                                  binding.graphic == nullptr) ||
                                 ((track.property == UiAnimatedProperty::AnchoredPositionX ||
                                   track.property == UiAnimatedProperty::AnchoredPositionY) &&
                                  binding.rect == nullptr);
            if (missing) {
                Log::Warning(
                    "ui: animation '{}': '{}' lacks the component its track moves; skipped",
                    clip.name, track.path.empty() ? gameObject().Name() : track.path);
                // Apply passes over a binding without an object, so it can use rect, group and
                // graphic without testing them.
                binding.object.Reset();
            } else if (IsEulerTrack(track.property)) {
                // Tracks for different axes of one object share an entry, which starts from the
                // current angles so that an axis without a track keeps its value.
                const auto same = std::find_if(_angles.begin(), _angles.end(),
                                               [&](const Angles& a) { return a.object == target; });
                // When nothing is found, the distance equals the size of the list, which is the
                // index the entry pushed below will get: with two entries present, it is 2.
                binding.angles = static_cast<int>(same - _angles.begin());
                if (same == _angles.end()) {
                    _angles.push_back(
                        {Ref<GameObject>(target), target->transform().LocalEulerAngles(), false});
                }
            }
        }
        _bindings.push_back(binding);
    }
}

void UiAnimation::Apply(const UiAnimationClip& clip, float time) {
    for (std::size_t i = 0; i < clip.tracks.size() && i < _bindings.size(); ++i) {
        const Binding& binding = _bindings[i];
        GameObject* object = binding.object.Get();
        if (object == nullptr) {
            continue;  // missing, or destroyed since
        }
        const float value = ValueAt(clip.tracks[i], time);
        Transform& transform = object->transform();
        switch (clip.tracks[i].property) {
            case UiAnimatedProperty::AnchoredPositionX:
                binding.rect->anchoredPosition.x = value;
                break;
            case UiAnimatedProperty::AnchoredPositionY:
                binding.rect->anchoredPosition.y = value;
                break;
            case UiAnimatedProperty::Scale:
                transform.SetLocalScale({value, value, transform.LocalScale().z});
                break;
            case UiAnimatedProperty::RotationZ:
                // Replaces the whole rotation. If the same object also has Euler tracks, their
                // result is written after this loop and wins.
                transform.SetLocalRotation(
                    glm::angleAxis(glm::radians(value), glm::vec3(0.0f, 0.0f, 1.0f)));
                break;
            case UiAnimatedProperty::CanvasGroupAlpha:
                binding.group->alpha = value;
                break;
            case UiAnimatedProperty::GraphicAlpha:
                binding.graphic->color.a = value;
                break;
            case UiAnimatedProperty::Active:
                // Values between keys are cut at one half: keys of 0 at time 0 and 1 at time 1
                // switch the object on at 0.5. SetActive is called only when the state differs,
                // not on each frame.
                if (object->ActiveSelf() != (value >= 0.5f)) {
                    object->SetActive(value >= 0.5f);
                }
                break;
            case UiAnimatedProperty::LocalPositionX:
            case UiAnimatedProperty::LocalPositionY:
            case UiAnimatedProperty::LocalPositionZ: {
                glm::vec3 position = transform.LocalPosition();
                // The difference of the enum values picks the component, 0 for X up to 2 for Z.
                // This needs the three position entries to stay next to each other in that order;
                // the Euler entries below rely on the same.
                position[static_cast<int>(clip.tracks[i].property) -
                         static_cast<int>(UiAnimatedProperty::LocalPositionX)] = value;
                transform.SetLocalPosition(position);
                break;
            }
            case UiAnimatedProperty::LocalEulerX:
            case UiAnimatedProperty::LocalEulerY:
            case UiAnimatedProperty::LocalEulerZ: {
                Angles& angles = _angles[static_cast<std::size_t>(binding.angles)];
                angles.degrees[static_cast<int>(clip.tracks[i].property) -
                               static_cast<int>(UiAnimatedProperty::LocalEulerX)] = value;
                angles.changed = true;
                break;
            }
        }
    }
    // Every keyed axis of an object first, then its rotation once, from the kept angles: read
    // back from the rotation they would flip past 90 degrees of pitch.
    for (Angles& angles : _angles) {
        if (angles.changed) {
            angles.changed = false;
            if (GameObject* object = angles.object.Get()) {
                object->transform().SetLocalEulerAngles(angles.degrees);
            }
        }
    }
}

// Raises the events after from and up to to, so neighbouring frames share a boundary without
// raising an event twice. Returns false when a handler called Play or Stop; the caller must then
// leave the playback state alone, as it belongs to the newer call.
bool UiAnimation::RaiseEvents(float from, float to) {
    if (_current < 0) {
        return true;
    }
    const std::uint32_t play = _playCount;
    const int current = _current;
    // By index: a handler may add clips, which moves the clip list.
    for (std::size_t i = 0;; ++i) {
        const auto& events = _clips[static_cast<std::size_t>(current)].events;
        if (i >= events.size()) {
            break;
        }
        const float time = events[i].time;
        // A negative from marks the start of a round and lets time 0 in. Play passes -1 to 0,
        // which raises an event at 0; the next frame passes 0 to, say, 0.02, which leaves it out.
        if ((from < 0.0f ? time < 0.0f : time <= from) || time > to) {
            continue;
        }
        const UiAnimationEvent event = events[i];  // the handler may replace the clip
        eventReached.Raise(event);
        if (_playCount != play) {
            return false;
        }
    }
    return true;
}

// Starts the clip from its beginning, even if it is already playing. The first pose is applied and
// the events at 0 are raised before this returns, without waiting for Update. An unknown name
// leaves the current playback as it was.
bool UiAnimation::Play(std::string_view name) {
    for (std::size_t i = 0; i < _clips.size(); ++i) {
        if (_clips[i].name == name) {
            _current = static_cast<int>(i);
            _playing = true;
            _time = 0.0f;
            ++_playCount;
            Bind(_clips[i]);
            Apply(_clips[i], 0.0f);
            // Raised last, after the state is set, so a handler that calls Play or Stop has the
            // final word.
            RaiseEvents(-1.0f, 0.0f);
            return true;
        }
    }
    Log::Warning("ui: animation on '{}' has no clip '{}'", gameObject().Name(), name);
    return false;
}

void UiAnimation::Stop() {
    _playing = false;
    // Makes a RaiseEvents in progress return false, so no further events of the stopped clip
    // follow. The elements keep their present pose and clipFinished is not raised.
    ++_playCount;
}

// Poses the elements as the clip has them at one time, held within its length. It raises no events
// and leaves the playing clip's time alone.
void UiAnimation::Sample(std::string_view name, float timeSeconds) {
    for (std::size_t i = 0; i < _clips.size(); ++i) {
        if (_clips[i].name == name) {
            const bool wasPlaying = _playing;
            const int wasCurrent = _current;
            Bind(_clips[i]);
            Apply(_clips[i], std::clamp(timeSeconds, 0.0f, _clips[i].duration));
            if (wasPlaying && wasCurrent >= 0) {
                // Bind replaced the bindings with those of the sampled clip. Without binding
                // again, the next Update would pair the playing clip's tracks with the wrong
                // targets.
                Bind(_clips[static_cast<std::size_t>(wasCurrent)]);  // keep playing its own
            }
            return;
        }
    }
    Log::Warning("ui: animation on '{}' has no clip '{}'", gameObject().Name(), name);
}

void UiAnimation::Update() {
    if (!_playing || _current < 0) {
        return;
    }
    const UiAnimationClip& clip = _clips[static_cast<std::size_t>(_current)];
    const float before = _time;
    _time += useRealTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (_time < clip.duration) {
        Apply(clip, _time);
        RaiseEvents(before, _time);
        return;
    }
    // A looping clip of length 0 has no remainder to take, so it finishes like one that does not
    // loop.
    if (clip.loop && clip.duration > 0.0f) {
        const float duration = clip.duration;
        // Carries the excess into the next round: at 0.9 of a clip of length 1, a frame of 0.3
        // gives 1.2 and then 0.2. The events after 0.9 up to 1 come first, then those from 0 to
        // 0.2.
        _time = std::fmod(_time, duration);
        Apply(clip, _time);
        // The end of this round, then the start of the next.
        if (RaiseEvents(before, duration)) {
            RaiseEvents(-1.0f, _time);
        }
        return;
    }
    _time = clip.duration;
    // Cleared before the events, so a handler that calls Play keeps its new clip running. In that
    // case RaiseEvents returns false and clipFinished is not raised for the old one.
    _playing = false;
    Apply(clip, clip.duration);
    // Events keyed at or past the end are raised with it.
    if (!RaiseEvents(before, std::numeric_limits<float>::infinity())) {
        return;
    }
    // By index again: a handler may have added clips.
    _finishedName = _clips[static_cast<std::size_t>(_current)].name;
    clipFinished.Raise(_finishedName);
}

}  // namespace engine
