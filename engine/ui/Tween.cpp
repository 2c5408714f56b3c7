// The tween pool, its runner and the easing curves.
#include "engine/ui/Tween.h"

#include <cmath>
#include <deque>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// 1.70158: the customary back-out overshoot, about a tenth past the end value.
constexpr float BackOvershoot = 1.70158f;

enum class Kind : std::uint8_t { Move, Scale, Rotate, FadeGraphic, FadeGroup, Value };

// A reusable pool entry. A handle finds it by index and is checked against the generation, while
// live tells a tween in use from an entry waiting for reuse. Moves and scales use both parts of
// from and to; the other kinds use x alone.
struct Slot {
    std::uint32_t generation = 1;
    bool live = false;
    bool started = false;
    Kind kind = Kind::Value;
    Ref<Component> target;       // what it moves (not for value tweens)
    Ref<const Component> owner;  // value tweens: ends with it
    // A null owner reference can mean that none was given or that it was destroyed. This flag
    // tells the two apart, so a value tween without an owner is not taken for a dead one.
    bool hasOwner = false;
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
    float duration = 0.0f;
    float delay = 0.0f;
    float elapsed = 0.0f;
    Ease ease = Ease::OutQuad;
    bool realTime = false;
    std::uint64_t bornStep = 0;
    // Its setter is on the stack: freeing waits until it returns.
    bool running = false;
    bool freeAfterRun = false;
    std::function<void(float)> setter;
    std::function<void()> onComplete;
};

// Measures where the rotated x axis points in the xy plane, so the result lies within -180 to 180.
// An element turned by 270 reads as -90, and RotateTo(0) from there turns it forward by 90.
float AngleZ(const Transform& transform) {
    const glm::vec3 axisX = transform.LocalRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    return glm::degrees(std::atan2(axisX.y, axisX.x));
}

}  // namespace

// Steps the pool each frame; lives on the "Tweens" object.
class TweenRunner final : public Behaviour {
protected:
    void LateUpdate() override;
};

class TweenPool {
public:
    static Tween Create(Kind kind, Component* target, glm::vec2 to, float duration,
                        TweenSettings&& settings);
    static void Step();
    static void Free(std::uint32_t index);
    static void Finish(std::uint32_t index);
    [[nodiscard]] static bool Gone(const Slot& slot);
    [[nodiscard]] static Slot* Live(Tween tween);
    static glm::vec2 Read(const Slot& slot);
    // Writes the value; false when the write (a setter) ended this tween.
    static bool Write(std::uint32_t index, glm::vec2 value);
    static void Advance(std::uint32_t index);

    struct State {
        // A deque: a setter may start tweens while the pool is being stepped, and a slot
        // running its setter must not move.
        std::deque<Slot> slots;
        std::vector<std::uint32_t> free;
        Ref<TweenRunner> runner;
        std::uint64_t stepCount = 0;
    };
    static State& S() {
        static State state;
        return state;
    }
};

void TweenRunner::LateUpdate() {
    TweenPool::Step();
}

float Eased(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            // The two halves meet at 0.5 and mirror each other: t = 0.25 gives 0.125 and t = 0.75
            // gives 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t) * 0.5f;
        case Ease::OutBack: {
            // u runs from -1 to 0. At t = 0 the sum is 1 - 2.70158 + 1.70158 = 0, and at t = 1
            // both powers vanish and leave 1. The peak of about 1.1 comes near t = 0.58.
            const float u = t - 1.0f;
            return 1.0f + (BackOvershoot + 1.0f) * u * u * u + BackOvershoot * u * u;
        }
    }
    return t;
}

// [Section] Pool

bool TweenPool::Gone(const Slot& slot) {
    // An owner set on a move, scale, rotation or fade is not consulted; those end with their
    // target.
    if (slot.kind == Kind::Value) {
        return slot.hasOwner && slot.owner.Get() == nullptr;
    }
    return slot.target.Get() == nullptr;
}

Slot* TweenPool::Live(Tween tween) {
    State& s = S();
    // Index 0 is the null handle. The upper bound covers a handle kept across ResetState, which
    // empties the deque.
    if (tween._index == 0 || tween._index > s.slots.size()) {
        return nullptr;
    }
    Slot& slot = s.slots[tween._index - 1];
    return slot.live && slot.generation == tween._generation ? &slot : nullptr;
}

Tween TweenPool::Create(Kind kind, Component* target, glm::vec2 to, float duration,
                        TweenSettings&& settings) {
    State& s = S();
    // The reference is null before the first tween and again after ResetState, so the stepping
    // object is made on demand here.
    if (s.runner.Get() == nullptr) {
        GameObject& object = GameObject::Create("Tweens");
        s.runner = &object.AddComponent<TweenRunner>();
        SceneManager::DontDestroyOnLoad(object);
    }
    if (kind != Kind::Value) {
        // The newer tween of a kind wins its target outright.
        for (std::uint32_t i = 0; i < s.slots.size(); ++i) {
            const Slot& other = s.slots[i];
            // Tweens clash only when both kind and target match, so a move and a fade can run side
            // by side on one element. Free drops the older tween's onComplete without calling it.
            if (other.live && other.kind == kind && other.target.Get() == target) {
                Free(i);
            }
        }
    }
    std::uint32_t index = 0;
    if (!s.free.empty()) {
        // The slot of a tween just replaced was pushed last, so it is taken first. If that was
        // slot 2 at generation 1, the old handle holds 3 and 1 while the new one gets 3 and 2, and
        // the old handle reads as done.
        index = s.free.back();
        s.free.pop_back();
    } else {
        s.slots.emplace_back();
        index = static_cast<std::uint32_t>(s.slots.size() - 1);
    }
    Slot& slot = s.slots[index];
    slot.live = true;
    slot.started = false;
    slot.kind = kind;
    slot.target = target;
    slot.owner = settings.owner;
    slot.hasOwner = settings.owner != nullptr;
    slot.to = to;
    slot.duration = std::max(0.0f, duration);
    slot.delay = std::max(0.0f, settings.delaySeconds);
    slot.elapsed = 0.0f;
    slot.ease = settings.ease;
    slot.realTime = settings.realTime;
    slot.bornStep = s.stepCount;
    slot.onComplete = std::move(settings.onComplete);
    return {index + 1, slot.generation};
}

void TweenPool::Free(std::uint32_t index) {
    State& s = S();
    Slot& slot = s.slots[index];
    if (!slot.live) {
        return;
    }
    slot.live = false;
    // Handles still carry the old number, so Live gives null for them even once the slot serves
    // another tween.
    ++slot.generation;
    slot.target.Reset();
    slot.owner.Reset();
    // A setter that kills its own tween arrives here while its std::function is still executing.
    // Destroying that function now would pull its captures from under it, so Write does the
    // clearing afterwards, and until then the slot stays off the free list.
    if (slot.running) {
        slot.freeAfterRun = true;
        return;
    }
    slot.setter = nullptr;
    slot.onComplete = nullptr;
    s.free.push_back(index);
}

void TweenPool::Finish(std::uint32_t index) {
    // The callback is moved out because Free clears the slot's copy. It runs last, when the handle
    // already reads as done, so it may start a new tween even if that one takes this same slot.
    std::function<void()> done = std::move(S().slots[index].onComplete);
    Free(index);
    if (done) {
        done();
    }
}

glm::vec2 TweenPool::Read(const Slot& slot) {
    Component* target = slot.target.Get();
    switch (slot.kind) {
        case Kind::Move:
            return static_cast<RectTransform*>(target)->anchoredPosition;
        case Kind::Scale:
            return glm::vec2(target->transform().LocalScale());
        case Kind::Rotate:
            return glm::vec2(AngleZ(target->transform()), 0.0f);
        case Kind::FadeGraphic:
            return glm::vec2(static_cast<Graphic*>(target)->color.a, 0.0f);
        case Kind::FadeGroup:
            return glm::vec2(static_cast<CanvasGroup*>(target)->alpha, 0.0f);
        case Kind::Value:
            break;
    }
    // A value tween has no property to read; Tween::Value has already filled in its start.
    return slot.from;
}

bool TweenPool::Write(std::uint32_t index, glm::vec2 value) {
    State& s = S();
    Slot& slot = s.slots[index];
    Component* target = slot.target.Get();
    switch (slot.kind) {
        case Kind::Move:
            static_cast<RectTransform*>(target)->anchoredPosition = value;
            return true;
        case Kind::Scale: {
            Transform& transform = target->transform();
            transform.SetLocalScale({value.x, value.y, transform.LocalScale().z});
            return true;
        }
        case Kind::Rotate:
            // The rotation is built from the z angle alone, so a tilt about x or y is replaced
            // rather than kept.
            target->transform().SetLocalRotation(
                glm::angleAxis(glm::radians(value.x), glm::vec3(0.0f, 0.0f, 1.0f)));
            return true;
        case Kind::FadeGraphic:
            static_cast<Graphic*>(target)->color.a = value.x;
            return true;
        case Kind::FadeGroup:
            static_cast<CanvasGroup*>(target)->alpha = value.x;
            return true;
        case Kind::Value:
            break;
    }
    // The setter may end this tween or start others. Growing the deque at its end leaves the slot
    // reference valid, and the saved generation shows afterwards whether the slot still belongs to
    // the same tween.
    const std::uint32_t generation = slot.generation;
    slot.running = true;
    slot.setter(value.x);
    slot.running = false;
    if (slot.freeAfterRun) {
        slot.freeAfterRun = false;
        slot.setter = nullptr;
        slot.onComplete = nullptr;
        // This is the part that Free put off. Returning the index only now keeps a tween started
        // inside the setter from taking the slot during the call.
        s.free.push_back(index);
        return false;
    }
    return slot.live && slot.generation == generation;
}

void TweenPool::Advance(std::uint32_t index) {
    Slot& slot = S().slots[index];
    if (!slot.started) {
        // Read on the first step that reaches the delay, so changes made to the target while it
        // waited are part of the start value.
        slot.from = Read(slot);
        slot.started = true;
    }
    // Time spent in the delay is taken off first. With a delay of 0.5, a duration of 1 and 0.75
    // elapsed, t is 0.25; OutQuad makes that 0.4375, so a tween from 10 to 20 writes 14.375. A
    // duration of 0 goes straight to the end and avoids the division.
    const float t =
        slot.duration > 0.0f ? std::min(1.0f, (slot.elapsed - slot.delay) / slot.duration) : 1.0f;
    // The last write uses the end value itself, so no rounding from the interpolation remains.
    const glm::vec2 value =
        t >= 1.0f ? slot.to : slot.from + (slot.to - slot.from) * Eased(slot.ease, t);
    if (Write(index, value) && t >= 1.0f) {
        Finish(index);
    }
}

void TweenPool::Step() {
    State& s = S();
    ++s.stepCount;
    const float gameDt = Time::deltaTime();
    const float realDt = Time::unscaledDeltaTime();
    // By index: tweens started meanwhile join the deque's end and wait for the next step.
    for (std::uint32_t i = 0; i < s.slots.size(); ++i) {
        Slot& slot = s.slots[i];
        // A tween started during this step may reuse a slot the loop has yet to reach. Its
        // bornStep equals stepCount, so it is passed over until the next step; one started between
        // frames carries the previous count and runs right away.
        if (!slot.live || slot.bornStep >= s.stepCount) {
            continue;
        }
        // Checked before Advance because Read and Write use the target without testing it for
        // null.
        if (Gone(slot)) {
            Free(i);
            continue;
        }
        slot.elapsed += slot.realTime ? realDt : gameDt;
        if (slot.elapsed >= slot.delay) {
            Advance(i);
        }
    }
}

// [Section] Handles

Tween Tween::MoveTo(RectTransform& target, glm::vec2 anchoredPosition, float durationSeconds,
                    TweenSettings settings) {
    return TweenPool::Create(Kind::Move, &target, anchoredPosition, durationSeconds,
                             std::move(settings));
}

Tween Tween::ScaleTo(RectTransform& target, glm::vec2 scale, float durationSeconds,
                     TweenSettings settings) {
    return TweenPool::Create(Kind::Scale, &target, scale, durationSeconds, std::move(settings));
}

Tween Tween::RotateTo(RectTransform& target, float zDegrees, float durationSeconds,
                      TweenSettings settings) {
    return TweenPool::Create(Kind::Rotate, &target, {zDegrees, 0.0f}, durationSeconds,
                             std::move(settings));
}

Tween Tween::FadeTo(Graphic& target, float alpha, float durationSeconds, TweenSettings settings) {
    return TweenPool::Create(Kind::FadeGraphic, &target, {alpha, 0.0f}, durationSeconds,
                             std::move(settings));
}

Tween Tween::FadeTo(CanvasGroup& target, float alpha, float durationSeconds,
                    TweenSettings settings) {
    return TweenPool::Create(Kind::FadeGroup, &target, {alpha, 0.0f}, durationSeconds,
                             std::move(settings));
}

Tween Tween::Value(float from, float to, float durationSeconds, std::function<void(float)> setter,
                   TweenSettings settings) {
    const Tween tween =
        TweenPool::Create(Kind::Value, nullptr, {to, 0.0f}, durationSeconds, std::move(settings));
    Slot& slot = TweenPool::S().slots[tween._index - 1];
    slot.from = {from, 0.0f};
    // Marking it started keeps Advance and Complete from reading a start value over the one given
    // here.
    slot.started = true;
    slot.setter = std::move(setter);
    if (!slot.setter) {
        slot.setter = [](float) {};
    }
    return tween;
}

void Tween::Kill() const {
    if (TweenPool::Live(*this) != nullptr) {
        TweenPool::Free(_index - 1);
    }
}

void Tween::Complete() const {
    Slot* slot = TweenPool::Live(*this);
    if (slot == nullptr) {
        return;
    }
    // Write needs a target that still exists, so a tween that lost its target or owner since the
    // last step ends here without its onComplete.
    if (TweenPool::Gone(*slot)) {
        TweenPool::Free(_index - 1);
        return;
    }
    if (!slot->started) {
        slot->from = TweenPool::Read(*slot);
        slot->started = true;
    }
    // This works during the delay as well, since elapsed time is not looked at. If the setter ends
    // the tween itself, Write returns false and onComplete is not run.
    if (TweenPool::Write(_index - 1, slot->to)) {
        TweenPool::Finish(_index - 1);
    }
}

bool Tween::IsDone() const {
    const Slot* slot = TweenPool::Live(*this);
    // A destroyed target counts as done even before the next step frees the slot, so a waiting
    // routine does not depend on that step.
    return slot == nullptr || TweenPool::Gone(*slot);
}

int Tween::ActiveCount() {
    int count = 0;
    for (const Slot& slot : TweenPool::S().slots) {
        count += slot.live && !TweenPool::Gone(slot) ? 1 : 0;
    }
    return count;
}

void Tween::KillAll() {
    auto& slots = TweenPool::S().slots;
    // Free passes over slots that are not live, so walking the whole deque is fine. No onComplete
    // runs.
    for (std::uint32_t i = 0; i < slots.size(); ++i) {
        TweenPool::Free(i);
    }
}

void Tween::ResetState() {
    // Drops the slots, the free list and the step count without running any onComplete.
    TweenPool::S() = TweenPool::State{};
}

LANESPLIT_REGISTER_RESET(Tween, &Tween::ResetState);

}  // namespace engine
