// The web view warm-up stand-in: a thread that succeeds or fails after a pause.
#include "engine/services/WebViewWarmup.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/services/Settings.h"

namespace engine {
namespace {

// Written on the warm-up thread, read on the main thread; seq_cst loads and
// stores are the full barriers the hand-over needs.
std::atomic<std::int32_t> state{0};

// The warm-up thread and what stops its pause early: a reset, or the end of the
// program, must not wait out a slow warm-up (nor end with the thread still
// joinable, which terminates the program).
struct Warmup {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;

    ~Warmup() { Stop(); }

    void Stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable()) {
            thread.join();
        }
        std::lock_guard lock(mutex);
        stopping = false;
    }

    // False when stopped before the pause ran out.
    bool Pause(double seconds) {
        std::unique_lock lock(mutex);
        return !wake.wait_for(lock, std::chrono::duration<double>(std::max(0.0, seconds)),
                              [this] { return stopping; });
    }
};

Warmup warmup;

}  // namespace

void WebViewWarmup::Start() {
    const Settings& settings = Settings::Current();
    const std::string mode = settings.GetString("services.webview_warmup", "succeed");
    if (mode != "succeed" && mode != "fail") {
        Log::Warning("services: webview_warmup \"{}\" is not succeed or fail; using succeed", mode);
    }
    Start(mode != "fail",
          settings.GetDoubleIn("services.webview_warmup_seconds", 0.1, 0.0, 86400.0));
}

void WebViewWarmup::Start(bool succeeds, double seconds) {
    if (warmup.thread.joinable()) {
        return;  // one warm-up per process
    }
    state.store(static_cast<std::int32_t>(PrewarmState::Pending));
    try {
        warmup.thread = std::thread([succeeds, seconds] {
            if (!warmup.Pause(seconds)) {
                return;  // stopped: the state stays Pending
            }
            if (succeeds) {
                state.store(static_cast<std::int32_t>(PrewarmState::Succeeded));
                return;
            }
            // The log belongs to the main thread; the warning goes there.
            MainThreadDispatcher::Post([] {
                Log::Warning("WebView prewarm (UI thread) failed: {}",
                             "no web view on this desktop");
            });
            state.store(static_cast<std::int32_t>(PrewarmState::Failed));
        });
    } catch (const std::system_error& e) {
        Log::Warning("WebView prewarm failed: {}", e.what());
        state.store(static_cast<std::int32_t>(PrewarmState::Failed));
    }
}

WebViewWarmup::PrewarmState WebViewWarmup::State() {
    return static_cast<PrewarmState>(state.load());
}

void WebViewWarmup::ResetState() {
    warmup.Stop();
    state.store(static_cast<std::int32_t>(PrewarmState::Pending));
    MainThreadDispatcher::ResetState();
}

LANESPLIT_REGISTER_RESET(WebViewWarmup, &WebViewWarmup::ResetState);

}  // namespace engine
