// Class-wide events: handler order, and adding or removing handlers while a
// raise is running (including from the handler itself and nested raises).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace {

using engine::Event;
using engine::EventToken;
using Calls = std::vector<std::string>;

TEST(Event, HandlersRunInTheOrderTheyWereAddedWithTheRaisedValue) {
    Event<int> event;
    Calls calls;
    (void)event.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    (void)event.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    event.Raise(7);
    EXPECT_EQ(calls, (Calls{"a7", "b7"}));
    EXPECT_EQ(event.Count(), 2u);
}

TEST(Event, HandlerAddedDuringARaiseRunsFromTheNextRaise) {
    Event<> event;
    Calls calls;
    (void)event.Add([&] {
        calls.push_back("a");
        // True only in the first raise, when "a" is the sole entry. Without this guard the second
        // raise would add yet another handler.
        if (calls.size() == 1) {
            (void)event.Add([&] { calls.push_back("late"); });
        }
    });
    event.Raise();
    EXPECT_EQ(calls, (Calls{"a"}));
    event.Raise();
    EXPECT_EQ(calls, (Calls{"a", "a", "late"}));
}

TEST(Event, HandlerRemovedBeforeItsTurnIsNotCalled) {
    Event<> event;
    Calls calls;
    // Declared ahead of the handler that captures it by reference; it gets its value from the
    // later Add, before anything is raised.
    EventToken second;
    (void)event.Add([&] {
        calls.push_back("a");
        event.Remove(second);
    });
    second = event.Add([&] { calls.push_back("b"); });
    (void)event.Add([&] { calls.push_back("c"); });
    event.Raise();
    // The first handler takes "b" out before its turn, and "c" must still run: the removal may not
    // make the raise skip the handler after it.
    EXPECT_EQ(calls, (Calls{"a", "c"}));
    EXPECT_EQ(event.Count(), 2u);
}

TEST(Event, HandlerMayRemoveItselfAndRunsOnlyOnce) {
    Event<> event;
    int selfCalls = 0;
    int otherCalls = 0;
    EventToken self;
    // The token exists only once Add has returned. The capture by reference lets the handler read
    // it when it runs, during the raise.
    self = event.Add([&] {
        ++selfCalls;
        event.Remove(self);
    });
    (void)event.Add([&] { ++otherCalls; });
    event.Raise();
    event.Raise();
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 2);
}

TEST(Event, NestedRaiseFollowsTheSameRules) {
    Event<int> event;
    Calls calls;
    EventToken third;
    (void)event.Add([&](int depth) {
        calls.push_back("a" + std::to_string(depth));
        // Only depth 0 adds and raises again. This ends the recursion after one level and keeps
        // the later raise of 2 from adding a further handler.
        if (depth == 0) {
            (void)event.Add([&](int d) { calls.push_back("added" + std::to_string(d)); });
            event.Raise(1);
        }
    });
    (void)event.Add([&](int depth) {
        calls.push_back("b" + std::to_string(depth));
        // The removal happens inside the nested raise, before either raise has reached the third
        // handler, so no "c" entry appears at any depth.
        if (depth == 1) {
            event.Remove(third);
        }
    });
    third = event.Add([&](int depth) { calls.push_back("c" + std::to_string(depth)); });
    event.Raise(0);
    // The nested raise began after "added" was appended, so it calls it; the
    // outer raise began before, so it does not. Both skip `third` once removed.
    EXPECT_EQ(calls, (Calls{"a0", "a1", "b1", "added1", "b0"}));
    calls.clear();
    event.Raise(2);
    EXPECT_EQ(calls, (Calls{"a2", "b2", "added2"}));
}

TEST(Event, ClearAndUnknownTokens) {
    Event<> event;
    int calls = 0;
    const EventToken token = event.Add([&] { ++calls; });
    // Removing a default token, an id that was not handed out, or the same token twice must leave
    // the other handlers alone.
    event.Remove(EventToken{});
    event.Remove(EventToken{token.id + 100});
    event.Raise();
    event.Remove(token);
    event.Remove(token);
    event.Raise();
    (void)event.Add([&] { ++calls; });
    event.Clear();
    event.Raise();
    // Only the first raise finds a handler: the second comes after the removal and the third after
    // Clear.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.Count(), 0u);
}

TEST(Event, ScopedSubscriptionRemovesItselfAndMovesOwnership) {
    Event<> event;
    int calls = 0;
    {
        engine::ScopedSubscription<> outer;
        {
            engine::ScopedSubscription<> inner(event, [&] { ++calls; });
            // The move hands the subscription to the outer object, so the end of the inner one
            // removes nothing and the raise below still finds one handler. The end of the outer
            // one then removes it.
            outer = std::move(inner);
        }
        event.Raise();
        EXPECT_EQ(event.Count(), 1u);
    }
    event.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.Count(), 0u);
}

TEST(Event, ScopedSubscriptionMayEndDuringARaise) {
    Event<> event;
    Calls calls;
    // Declared before it is filled so that the handler can capture it by reference and reset it
    // from inside.
    std::unique_ptr<engine::ScopedSubscription<>> subscription;
    subscription = std::make_unique<engine::ScopedSubscription<>>(event, [&] {
        calls.push_back("self");
        // Kept as the last statement: the handler touches none of its captures once its
        // subscription is gone.
        subscription.reset();  // ends its own subscription from inside
    });
    (void)event.Add([&] { calls.push_back("other"); });
    event.Raise();
    event.Raise();
    EXPECT_EQ(calls, (Calls{"self", "other", "other"}));
}

}  // namespace
