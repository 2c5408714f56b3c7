// Resumable routines: C++20 coroutines owned by a behaviour, stepped by the
// frame. A routine function returns engine::Routine and waits with co_await:
//
//     engine::Routine Blink() {
//         for (;;) {
//             _light->SetActive(!_light->ActiveSelf());
//             co_await engine::WaitSeconds(0.5f);
//         }
//     }
//     ... _blink = StartRoutine(Blink());
//
// Waits: WaitSeconds (game clock: stops while Time::timeScale() is 0 or the
// clock is held), WaitRealSeconds (real clock), WaitUnheldRealSeconds (real
// clock outside clock holds), NextFrame, EndOfFrame, WaitUntil(condition),
// WaitWhile(condition), and another Routine (runs nested until it ends). Nothing
// else can be awaited. StartRoutine runs the routine at once up to its first
// wait. Every wait made during a frame is first checked in the next frame,
// except EndOfFrame, which resumes at the end of the same frame (see frame.h).
// Waiting allocates nothing: the coroutine frame is allocated once, when the
// routine function is called, and the wait lives inside it.
//
// A routine ends when its body returns, when stopped (StopRoutine,
// StopAllRoutines), when its owner is destroyed, or when its owner's object
// stops being active in the hierarchy (disabling just the behaviour does not
// stop it). Stopping destroys the coroutine frame with every local in it; a
// routine that stops itself (or deactivates its own object) ends at its next
// wait. An exception escaping a routine is logged and ends that routine.
#pragma once

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

namespace engine {

class Routine;

namespace detail {

class RoutineScheduler;

// Base of the awaitables a routine may co_await.
struct RoutineAwaitable {};

enum class RoutineWait : std::uint8_t {
    None,
    NextFrame,
    GameSeconds,
    RealSeconds,
    UnheldRealSeconds,
    Condition,
    EndOfFrame
};
using RoutineCondition = bool (*)(void* context);

// Records what the routine now running waits for; the frame resumes `resumeAt`
// when the wait is over.
void SuspendRunningRoutine(std::coroutine_handle<> resumeAt, RoutineWait wait, double seconds,
                           RoutineCondition condition, void* context);

template <typename A>
concept RoutineAwaitableType = std::derived_from<std::remove_cvref_t<A>, RoutineAwaitable> ||
    std::same_as<std::remove_cvref_t<A>, Routine>;

}  // namespace detail

class [[nodiscard]] Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // the awaiting routine when nested
        std::exception_ptr exception;

        Routine get_return_object() noexcept {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct FinalAwaiter {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(
                    std::coroutine_handle<promise_type> done) noexcept {
                    const auto next = done.promise().continuation;
                    return next ? next : std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return FinalAwaiter{};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }

        template <typename A>
        requires detail::RoutineAwaitableType<A> A && await_transform(A&& awaitable)
        noexcept { return std::forward<A>(awaitable); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Release();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Release(); }

    // Awaiting a routine from another runs it nested until it returns; its
    // exception, if any, is rethrown in the awaiting routine.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        _handle.promise().continuation = awaiting;
        return _handle;
    }
    void await_resume() const {
        if (_handle && _handle.promise().exception) {
            std::rethrow_exception(_handle.promise().exception);
        }
    }

private:
    friend class detail::RoutineScheduler;

    explicit Routine(std::coroutine_handle<promise_type> handle) : _handle(handle) {}
    void Release() {
        if (_handle) {
            _handle.destroy();
            _handle = {};
        }
    }

    std::coroutine_handle<promise_type> _handle;
};

// Names a started routine; {0, 0} is null. Reads as not running once the
// routine has ended, whatever ended it.
struct RoutineHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    [[nodiscard]] bool IsNull() const { return index == 0; }
    [[nodiscard]] bool IsRunning() const;
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// [Section] Waits

// Resumes once `seconds` of game time have passed (Time::time()); waits at
// least until the next frame, and forever while the time scale stays 0.
class WaitSeconds : public detail::RoutineAwaitable {
public:
    explicit WaitSeconds(float seconds) : _seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> resumeAt) const {
        detail::SuspendRunningRoutine(resumeAt, detail::RoutineWait::GameSeconds, _seconds, nullptr,
                                      nullptr);
    }
    void await_resume() const noexcept {}

private:
    float _seconds;
};

// Resumes once `seconds` of real time have passed (Time::realtimeSinceStartup()),
// whatever the time scale; waits at least until the next frame.
class WaitRealSeconds : public detail::RoutineAwaitable {
public:
    explicit WaitRealSeconds(float seconds) : _seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> resumeAt) const {
        detail::SuspendRunningRoutine(resumeAt, detail::RoutineWait::RealSeconds, _seconds, nullptr,
                                      nullptr);
    }
    void await_resume() const noexcept {}

private:
    float _seconds;
};

// Resumes once `seconds` of real time outside clock holds have passed
// (Time::unheldRealtime()): runs while the time scale is 0 (a countdown over the
// pause screen) but waits while a modal layer or the background holds the clock.
class WaitUnheldRealSeconds : public detail::RoutineAwaitable {
public:
    explicit WaitUnheldRealSeconds(float seconds) : _seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> resumeAt) const {
        detail::SuspendRunningRoutine(resumeAt, detail::RoutineWait::UnheldRealSeconds, _seconds,
                                      nullptr, nullptr);
    }
    void await_resume() const noexcept {}

private:
    float _seconds;
};

// Resumes in the next frame, after its Updates.
class NextFrame : public detail::RoutineAwaitable {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> resumeAt) const {
        detail::SuspendRunningRoutine(resumeAt, detail::RoutineWait::NextFrame, 0.0, nullptr,
                                      nullptr);
    }
    void await_resume() const noexcept {}
};

// Resumes at the end of this frame, after rendering (or of the next frame when
// awaited during the end-of-frame step itself).
class EndOfFrame : public detail::RoutineAwaitable {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> resumeAt) const {
        detail::SuspendRunningRoutine(resumeAt, detail::RoutineWait::EndOfFrame, 0.0, nullptr,
                                      nullptr);
    }
    void await_resume() const noexcept {}
};

// Checks the condition once per frame, after the Updates, from the next frame
// on, and resumes when it holds. The condition lives inside the wait: capture
// what it reads by reference only if it outlives the routine's wait.
template <typename Condition>
requires std::invocable<Condition&> && std::convertible_to < std::invoke_result_t<Condition&>,
bool > class WaitUntil : public detail::RoutineAwaitable {
public:
    explicit WaitUntil(Condition condition) : _condition(std::move(condition)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> resumeAt) {
        detail::SuspendRunningRoutine(resumeAt, detail::RoutineWait::Condition, 0.0, &Check, this);
    }
    void await_resume() const noexcept {}

private:
    static bool Check(void* self) {
        return static_cast<bool>(static_cast<WaitUntil*>(self)->_condition());
    }
    Condition _condition;
};

// Like WaitUntil, resuming when the condition no longer holds.
template <typename Condition>
requires std::invocable<Condition&> && std::convertible_to < std::invoke_result_t<Condition&>,
bool > class WaitWhile : public detail::RoutineAwaitable {
public:
    explicit WaitWhile(Condition condition) : _condition(std::move(condition)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> resumeAt) {
        detail::SuspendRunningRoutine(resumeAt, detail::RoutineWait::Condition, 0.0, &Check, this);
    }
    void await_resume() const noexcept {}

private:
    static bool Check(void* self) {
        return !static_cast<bool>(static_cast<WaitWhile*>(self)->_condition());
    }
    Condition _condition;
};

}  // namespace engine
