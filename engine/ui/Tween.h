// Value tweens for the interface: move, scale, turn or fade an element to a value over a
// time, eased, after a delay, on the game or the real clock; or drive any float through a
// setter. A tween gives a handle that can end it early and that a routine can wait on:
//
//     auto grow = engine::Tween::ScaleTo(panel, 1.0f, 0.25f, {.ease = engine::Ease::OutBack});
//     co_await grow.Wait();
//
// The start value is read when the tween starts (after its delay). A new tween of the same
// kind on the same target replaces the running one. A tween whose target (or owner) is
// destroyed ends quietly, without its onComplete.
//
// Stepping: every tween lives in one pool, stepped in LateUpdate by a "Tweens" object made on
// the first tween and kept across scene loads, so tweens run whichever screen started them
// and need no behaviour of the caller. A steady frame allocates nothing (slots are reused).
#pragma once

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Routine.h"

namespace engine {

class CanvasGroup;
class Component;
class Graphic;
class RectTransform;

enum class Ease : std::uint8_t {
    Linear,
    OutQuad,    // fast start, gentle stop
    InOutQuad,  // gentle at both ends
    OutBack,    // overshoots a little, then settles (popups)
};

// Eased share of the way at share t of the time (t in 0..1).
[[nodiscard]] float Eased(Ease ease, float t);

struct TweenSettings {
    float delaySeconds = 0.0f;
    Ease ease = Ease::OutQuad;
    // The real clock runs while the game is paused (time scale 0).
    bool realTime = false;
    // Value tweens: the tween ends quietly once this component is destroyed.
    const Component* owner = nullptr;
    // Called once the end value has been applied (not when killed or its target is gone).
    std::function<void()> onComplete{};
};

class Tween {
public:
    // A null handle: IsDone() from the start.
    Tween() = default;

    // The anchored position.
    static Tween MoveTo(RectTransform& target, glm::vec2 anchoredPosition, float durationSeconds,
                        TweenSettings settings = {});
    // The x and y scale of the element's transform.
    static Tween ScaleTo(RectTransform& target, glm::vec2 scale, float durationSeconds,
                         TweenSettings settings = {});
    static Tween ScaleTo(RectTransform& target, float scale, float durationSeconds,
                         TweenSettings settings = {}) {
        return ScaleTo(target, glm::vec2(scale), durationSeconds, std::move(settings));
    }
    // The turn about the screen axis in degrees, from the current angle through the
    // difference (RotateTo(360) from 0 turns once round).
    static Tween RotateTo(RectTransform& target, float zDegrees, float durationSeconds,
                          TweenSettings settings = {});
    // The alpha of a graphic's colour, or of a group.
    static Tween FadeTo(Graphic& target, float alpha, float durationSeconds,
                        TweenSettings settings = {});
    static Tween FadeTo(CanvasGroup& target, float alpha, float durationSeconds,
                        TweenSettings settings = {});
    // Any float, from `from` to `to`, handed to `setter` each frame (and the end value last).
    static Tween Value(float from, float to, float durationSeconds,
                       std::function<void(float)> setter, TweenSettings settings = {});

    // Ends it where it is, without onComplete.
    void Kill() const;
    // Jumps to the end value now and runs onComplete.
    void Complete() const;
    // Finished, killed, ended by its target's destruction, or a null handle.
    [[nodiscard]] bool IsDone() const;
    // For a routine: co_await tween.Wait();
    [[nodiscard]] auto Wait() const {
        return WaitUntil([handle = *this] { return handle.IsDone(); });
    }

    // Live tweens (for tests and the frame statistics).
    [[nodiscard]] static int ActiveCount();
    // Kills every tween.
    static void KillAll();
    static void ResetState();

    friend bool operator==(Tween, Tween) = default;

private:
    friend class TweenPool;
    Tween(std::uint32_t index, std::uint32_t generation) : _index(index), _generation(generation) {}

    std::uint32_t _index = 0;  // slot + 1; 0 is null
    std::uint32_t _generation = 0;
};

}  // namespace engine
