// Class-wide multicast events: the game's components subscribe when enabled
// and unsubscribe when disabled; raisers call every handler synchronously.
//
// Rules while a raise is running (tested in tests/engine/core/EventTest.cpp):
// - handlers run in the order they were added;
// - a handler added during a raise is not called by that raise, only by later ones;
// - a handler removed during a raise is not called by that raise if it has not run yet;
// - a raise from inside a handler (nested) follows the same rules.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

namespace engine {

// Names one subscription; zero is never handed out, so a default token is "none".
struct EventToken {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(EventToken, EventToken) = default;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] EventToken Add(Handler handler) {
        EventToken token{++_lastId};
        _slots.push_back({token.id, std::move(handler)});
        return token;
    }

    // Removes the handler of this token; an unknown or empty token does nothing.
    void Remove(EventToken token) {
        for (auto& slot : _slots) {
            if (slot.id == token.id && slot.id != 0) {
                slot.id = 0;
                _hasRemoved = true;
                break;
            }
        }
        Compact();
    }

    void Raise(Args... args) {
        // Handlers appended during this raise sit past `count` and are skipped.
        const std::size_t count = _slots.size();
        ++_raising;
        for (std::size_t i = 0; i < count; ++i) {
            if (_slots[i].id == 0) {
                continue;
            }
            // A deque keeps this reference valid when the handler adds more
            // handlers; removed slots are only marked until the raise ends.
            const Handler& handler = _slots[i].handler;
            handler(args...);
        }
        --_raising;
        Compact();
    }

    void Clear() {
        for (auto& slot : _slots) {
            slot.id = 0;
        }
        _hasRemoved = true;
        Compact();
    }

    [[nodiscard]] std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& slot : _slots) {
            n += slot.id != 0 ? 1 : 0;
        }
        return n;
    }

private:
    struct Slot {
        std::uint64_t id;
        Handler handler;
    };

    void Compact() {
        if (_raising > 0 || !_hasRemoved) {
            return;
        }
        std::erase_if(_slots, [](const Slot& slot) { return slot.id == 0; });
        _hasRemoved = false;
    }

    std::deque<Slot> _slots;
    std::uint64_t _lastId = 0;
    int _raising = 0;
    bool _hasRemoved = false;
};

// A subscription that removes itself when it goes out of scope.
template <typename... Args>
class ScopedSubscription {
public:
    ScopedSubscription() = default;
    ScopedSubscription(Event<Args...>& event, typename Event<Args...>::Handler handler)
        : _event(&event), _token(event.Add(std::move(handler))) {}
    ScopedSubscription(const ScopedSubscription&) = delete;
    ScopedSubscription& operator=(const ScopedSubscription&) = delete;
    ScopedSubscription(ScopedSubscription&& other) noexcept { *this = std::move(other); }
    ScopedSubscription& operator=(ScopedSubscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _event = std::exchange(other._event, nullptr);
            _token = std::exchange(other._token, EventToken{});
        }
        return *this;
    }
    ~ScopedSubscription() { Reset(); }

    void Reset() {
        if (_event != nullptr && _token) {
            _event->Remove(_token);
        }
        _event = nullptr;
        _token = {};
    }

private:
    Event<Args...>* _event = nullptr;
    EventToken _token;
};

}  // namespace engine
