// Plays named interface clips (a popup growing in, a reward sliding up and fading, a blinking
// arrow): each clip moves properties of this object or of objects below it along keyframes for
// its duration. The clip's last frame is applied exactly when it ends; then clipFinished is
// raised. Runs on the game clock unless useRealTime (screens shown while paused).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

struct UiAnimationClip {
    std::string name;
    float duration = 0.0f;
    std::vector<UiAnimationTrack> tracks;
    // Starts over at its end instead of finishing (never raises clipFinished).
    bool loop = false;
};

class UiAnimation : public Behaviour {
public:
    bool useRealTime = false;
    // Raised with the clip's name once its last frame has been applied.
    Event<const std::string&> clipFinished;

    // Adds (or replaces) a clip; its keys are put in time order. The reference lasts until the
    // next AddClip.
    UiAnimationClip& AddClip(std::string name, float durationSeconds,
                             std::vector<UiAnimationTrack> tracks);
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
    };
    void Bind(const UiAnimationClip& clip);
    void Apply(const UiAnimationClip& clip, float time);

    std::vector<UiAnimationClip> _clips;
    std::vector<Binding> _bindings;  // by track of the current clip
    int _current = -1;
    bool _playing = false;
    float _time = 0.0f;
    std::string _finishedName;  // what clipFinished hands out
};

}  // namespace engine
