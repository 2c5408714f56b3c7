// Clip playback: finding the targets, sampling the keys, finishing on time.
#include "engine/ui/UiAnimation.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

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
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const UiAnimationKey& k) { return t < k.time; });
    const UiAnimationKey& b = *next;
    const UiAnimationKey& a = *(next - 1);
    const float span = b.time - a.time;
    return span > 0.0f ? a.value + (b.value - a.value) * (time - a.time) / span : b.value;
}

}  // namespace

UiAnimationClip& UiAnimation::AddClip(std::string name, float durationSeconds,
                                      std::vector<UiAnimationTrack> tracks) {
    for (UiAnimationTrack& track : tracks) {
        std::stable_sort(
            track.keys.begin(), track.keys.end(),
            [](const UiAnimationKey& a, const UiAnimationKey& b) { return a.time < b.time; });
    }
    UiAnimationClip clip{std::move(name), std::max(0.0f, durationSeconds), std::move(tracks)};
    for (std::size_t i = 0; i < _clips.size(); ++i) {
        if (_clips[i].name == clip.name) {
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

const std::string& UiAnimation::CurrentClip() const {
    static const std::string none;
    return _current >= 0 ? _clips[static_cast<std::size_t>(_current)].name : none;
}

void UiAnimation::Bind(const UiAnimationClip& clip) {
    _bindings.clear();
    for (const UiAnimationTrack& track : clip.tracks) {
        Binding binding;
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
                binding.object.Reset();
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
                if (object->ActiveSelf() != (value >= 0.5f)) {
                    object->SetActive(value >= 0.5f);
                }
                break;
        }
    }
}

bool UiAnimation::Play(std::string_view name) {
    for (std::size_t i = 0; i < _clips.size(); ++i) {
        if (_clips[i].name == name) {
            _current = static_cast<int>(i);
            _playing = true;
            _time = 0.0f;
            Bind(_clips[i]);
            Apply(_clips[i], 0.0f);
            return true;
        }
    }
    Log::Warning("ui: animation on '{}' has no clip '{}'", gameObject().Name(), name);
    return false;
}

void UiAnimation::Stop() {
    _playing = false;
}

void UiAnimation::Sample(std::string_view name, float timeSeconds) {
    for (std::size_t i = 0; i < _clips.size(); ++i) {
        if (_clips[i].name == name) {
            const bool wasPlaying = _playing;
            const int wasCurrent = _current;
            Bind(_clips[i]);
            Apply(_clips[i], std::clamp(timeSeconds, 0.0f, _clips[i].duration));
            if (wasPlaying && wasCurrent >= 0) {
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
    _time += useRealTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (_time < clip.duration) {
        Apply(clip, _time);
        return;
    }
    if (clip.loop && clip.duration > 0.0f) {
        _time = std::fmod(_time, clip.duration);
        Apply(clip, _time);
        return;
    }
    _time = clip.duration;
    _playing = false;
    Apply(clip, clip.duration);
    _finishedName = clip.name;
    clipFinished.Raise(_finishedName);
}

}  // namespace engine
