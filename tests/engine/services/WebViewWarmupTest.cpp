// The web view warm-up publishes its state from its own thread; a failure is
// logged on the main thread.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/services/WebViewWarmup.h"

namespace {

using engine::WebViewWarmup;
using State = engine::WebViewWarmup::PrewarmState;

State WaitForResult() {
    for (int i = 0; i < 500 && WebViewWarmup::State() == State::Pending; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WebViewWarmup::State();
}

TEST(WebViewWarmup, LeavesPendingWithTheOutcome) {
    struct Case {
        bool succeeds;
        State result;
        std::size_t warnings;
    };
    for (const Case& c : {Case{true, State::Succeeded, 0u}, Case{false, State::Failed, 1u}}) {
        WebViewWarmup::ResetState();
        engine::LogCapture log;
        WebViewWarmup::Start(c.succeeds, 0.02);
        EXPECT_EQ(WaitForResult(), c.result);
        engine::MainThreadDispatcher::RunPending();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "WebView prewarm (UI thread) failed"),
                  c.warnings);
    }
}

TEST(WebViewWarmup, AResetEndsAWarmUpStillUnderWayWithoutWaitingItOut) {
    WebViewWarmup::ResetState();
    WebViewWarmup::Start(true, 3600.0);
    EXPECT_EQ(WebViewWarmup::State(), State::Pending);
    WebViewWarmup::ResetState();  // would hang for the hour if it waited
    EXPECT_EQ(WebViewWarmup::State(), State::Pending);
    // And a new warm-up can start after it.
    WebViewWarmup::Start(true, 0.0);
    EXPECT_EQ(WaitForResult(), State::Succeeded);
}

}  // namespace
