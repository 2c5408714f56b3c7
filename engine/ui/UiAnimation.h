// Plays named clips (a popup growing in, a reward sliding up and fading, a blinking arrow, a
// camera move in a cut scene): each clip moves properties of this object or of objects below it
// along keyframes for its duration, and raises its named events as playback passes them. The
// clip's last frame is applied exactly when it ends; then clipFinished is raised. Runs on the
// game clock unless useRealTime (screens shown while paused).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Curve.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;

enum class UiAnimatedProperty : std::uint8_t {
    AnchoredPositionX,
    AnchoredPositionY,
    Scale,             // x and y together
    RotationZ,         // degrees
    CanvasGroupAlpha,  // the target's CanvasGroup
    GraphicAlpha,      // the alpha of the target's first graphic's colour
    Active,            // the object's active flag: on at values of 0.5 and more
    // The transform's local position and Euler angles (degrees), one axis per track; tracks of
    // one object's angles turn it together, so yaw and pitch keyed apart do not fight.
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalEulerX,
    LocalEulerY,
    LocalEulerZ,
};

struct UiAnimationKey {
    float time = 0.0f;  // seconds from the clip's start
    float value = 0.0f;
};

struct UiAnimationTrack {
    // Below the animation's object, as GameObject::Find reads it ("Panel/Title"); "" is the
    // object itself.
    std::string path;
    UiAnimatedProperty property = UiAnimatedProperty::Scale;
    // Joined by straight lines; held before the first and after the last.
    std::vector<UiAnimationKey> keys;
    // When set, used instead of the keys (its time in clip seconds).
    std::optional<Curve> curve;
};

// A named moment of a clip (a cue for whoever listens: "fade out now"), with one number for
// the listener to read (a duration, a count).
struct UiAnimationEvent {
    float time = 0.0f;  // seconds from the clip's start
    std::string name;
    float value = 0.0f;
};

struct UiAnimationClip {
    std::string name;
    float duration = 0.0f;
    std::vector<UiAnimationTrack> tracks;
    // In time order. Each is raised once per pass: by Play for those at 0, then in the frame
    // playback reaches its time (at the end for those at or past the duration, before
    // clipFinished). Sampling raises none.
    std::vector<UiAnimationEvent> events;
    // Starts over at its end instead of finishing (never raises clipFinished).
    bool loop = false;
};

class UiAnimation : public Behaviour {
public:
    bool useRealTime = false;
    // Raised with the clip's name once its last frame has been applied.
    Event<const std::string&> clipFinished;
    // Raised with each event of the playing clip as playback passes it, after that frame's
    // values are applied. A handler may play or stop a clip: the old clip's later events
    // (and its clipFinished) are then not raised.
    Event<const UiAnimationEvent&> eventReached;

    // Adds (or replaces) a clip; its keys and events are put in time order. The reference lasts
    // until the next AddClip.
    UiAnimationClip& AddClip(std::string name, float durationSeconds,
                             std::vector<UiAnimationTrack> tracks,
                             std::vector<UiAnimationEvent> events = {});
    [[nodiscard]] const UiAnimationClip* FindClip(std::string_view name) const;

    // Starts a clip from its beginning, applying its first frame at once (so nothing shows in
    // the state before it). An unknown name logs a warning; false then.
    bool Play(std::string_view name);
    // Stops where it is (the properties keep their current values).
    void Stop();
    // Applies a clip's frame at `timeSeconds` without playing it.
    void Sample(std::string_view name, float timeSeconds);
    [[nodiscard]] bool IsPlaying() const { return _playing; }
    // The clip playing, or the last one played; empty before any.
    [[nodiscard]] const std::string& CurrentClip() const;
    [[nodiscard]] float CurrentTime() const { return _time; }

protected:
    void Update() override;

private:
    // One track's target, found when a clip starts.
    struct Binding {
        Ref<GameObject> object;
        RectTransform* rect = nullptr;
        CanvasGroup* group = nullptr;
        Graphic* graphic = nullptr;
        int angles = -1;  // index in _angles for Euler tracks
    };
    // The Euler angles the clip keeps for one object whose angles it keys.
    struct Angles {
        Ref<GameObject> object;
        glm::vec3 degrees{0.0f};
        bool changed = false;
    };
    void Bind(const UiAnimationClip& clip);
    void Apply(const UiAnimationClip& clip, float time);
    // Raises the current clip's events in (from, to] (from < 0: from the start, 0 included);
    // false when a handler started or stopped a clip meanwhile.
    bool RaiseEvents(float from, float to);

    std::vector<UiAnimationClip> _clips;
    std::vector<Binding> _bindings;  // by track of the current clip
    std::vector<Angles> _angles;
    int _current = -1;
    std::uint32_t _playCount = 0;  // moves on with every Play and Stop
    bool _playing = false;
    float _time = 0.0f;
    std::string _finishedName;  // what clipFinished hands out
};

}  // namespace engine
