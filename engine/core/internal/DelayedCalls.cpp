// Pending Invoke calls (see Behaviour.h for the rules).
//
// Two lists, one per clock, each sorted by due time and then by call order
// (ids grow), so the walk stops at the first call not yet due. While the walk
// runs the lists are locked: new calls, and the next turn of repeating ones,
// wait in `incoming` and are merged after it.
#include "engine/core/internal/DelayedCalls.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"
#include "engine/core/internal/BehaviourRegistry.h"

namespace engine::detail {
namespace {

struct Call {
    std::uint64_t id = 0;
    Behaviour* owner = nullptr;
    double due = 0.0;
    float interval = DelayedCalls::Once;
    std::int64_t readyFrame = 0;  // first frame whose walk may run it
    DelayedCalls::Clock clock = DelayedCalls::Clock::Game;
    bool done = false;  // ran for the last time or cancelled; erased after the walk
    std::function<void()> function;
};

struct CallsState {
    std::vector<Call> game;
    std::vector<Call> real;
    std::vector<Call> incoming;
    std::uint64_t lastId = 0;  // not reset with the process: a stale token never matches a new call
    bool walking = false;
};

CallsState& State() {
    static auto* state = new CallsState();  // never destroyed: see Object.cpp
    return *state;
}

std::vector<Call>& ListOf(DelayedCalls::Clock clock) {
    return clock == DelayedCalls::Clock::Game ? State().game : State().real;
}

double Now(DelayedCalls::Clock clock) {
    return clock == DelayedCalls::Clock::Game ? Time::timeAsDouble()
                                              : Time::realtimeSinceStartupAsDouble();
}

std::int64_t ReadyFrame() {
    return Time::frameCount() + (Frame::IsRunning() ? 1 : 0);
}

void InsertSorted(Call call) {
    auto& list = ListOf(call.clock);
    const auto at =
        std::upper_bound(list.begin(), list.end(), call, [](const Call& a, const Call& b) {
            return a.due < b.due || (a.due == b.due && a.id < b.id);
        });
    list.insert(at, std::move(call));
}

// The function itself is freed when the entry is erased: a call may cancel
// itself while it is running.
void Finish(Call& call) {
    call.done = true;
    --DelayedCalls::InvokeCount(*call.owner);
}

template <typename Visit>
void ForEachPending(Visit&& visit) {
    auto& state = State();
    for (auto* list : {&state.game, &state.real, &state.incoming}) {
        for (Call& call : *list) {
            if (!call.done) {
                visit(call);
            }
        }
    }
}

void EraseDone() {
    auto& state = State();
    for (auto* list : {&state.game, &state.real, &state.incoming}) {
        std::erase_if(*list, [](const Call& call) { return call.done; });
    }
}

void RunList(std::vector<Call>& list, double now) {
    const std::int64_t frame = Time::frameCount();
    for (std::size_t i = 0; i < list.size() && list[i].due <= now; ++i) {
        Call& call = list[i];  // stable: the list does not grow during the walk
        if (call.done || call.readyFrame > frame || call.owner->IsBeingDestroyed()) {
            continue;
        }
        {
            CallbackScope scope;
            try {
                call.function();
            } catch (...) {
                Log::Error("invoke: a delayed call of {} on '{}' failed: {}",
                           Log::TypeName(typeid(*call.owner)), call.owner->gameObject().Name(),
                           Log::CurrentExceptionText());
            }
        }
        if (call.done) {
            continue;  // cancelled from inside
        }
        if (call.interval >= 0.0f) {
            Call next = std::move(call);
            call.done = true;
            next.due += next.interval;
            next.readyFrame = frame + 1;
            State().incoming.push_back(std::move(next));
        } else {
            Finish(call);
        }
    }
}

}  // namespace

InvokeToken DelayedCalls::Add(Behaviour& owner, Clock clock, float delaySeconds,
                              float intervalSeconds, std::function<void()> call) {
    auto& state = State();
    if (!call) {
        return {};
    }
    Call entry;
    entry.id = ++state.lastId;
    entry.owner = &owner;
    entry.due = Now(clock) + static_cast<double>(delaySeconds);
    entry.interval = intervalSeconds;
    entry.readyFrame = ReadyFrame();
    entry.clock = clock;
    entry.function = std::move(call);
    ++owner._invokeCount;
    const InvokeToken token{entry.id};
    if (state.walking) {
        state.incoming.push_back(std::move(entry));
    } else {
        InsertSorted(std::move(entry));
    }
    return token;
}

void DelayedCalls::Cancel(Behaviour& owner, InvokeToken token) {
    if (token.IsNull()) {
        return;
    }
    bool found = false;
    ForEachPending([&](Call& call) {
        if (!found && call.id == token.id && call.owner == &owner) {
            Finish(call);
            found = true;
        }
    });
    if (found && !State().walking) {
        EraseDone();
    }
}

void DelayedCalls::CancelAllOf(Behaviour& owner) {
    ForEachPending([&](Call& call) {
        if (call.owner == &owner) {
            Finish(call);
        }
    });
    if (!State().walking) {
        EraseDone();
    }
}

bool DelayedCalls::IsPending(const Behaviour& owner, InvokeToken token) {
    bool pending = false;
    ForEachPending([&](const Call& call) {
        pending = pending || (call.id == token.id && call.owner == &owner);
    });
    return pending && !token.IsNull();
}

std::uint32_t& DelayedCalls::InvokeCount(Behaviour& owner) {
    return owner._invokeCount;
}

void DelayedCalls::RunDue() {
    auto& state = State();
    state.walking = true;
    RunList(state.game, Now(Clock::Game));
    RunList(state.real, Now(Clock::Real));
    state.walking = false;
    EraseDone();
    for (Call& call : state.incoming) {
        InsertSorted(std::move(call));
    }
    state.incoming.clear();
}

void DelayedCalls::Clear() {
    auto& state = State();
    state.game.clear();
    state.real.clear();
    state.incoming.clear();
    state.walking = false;
}

}  // namespace engine::detail
