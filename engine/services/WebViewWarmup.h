// Desktop stand-in of the system web view warm-up the advertising SDK needs:
// the warm-up runs on another thread (the platform's UI thread on a phone) and
// publishes its state through a sequentially consistent atomic, which the
// start-up flow reads on the main thread.
#pragma once

#include <cstdint>

namespace engine {

class WebViewWarmup {
public:
    enum class PrewarmState : std::int32_t { Pending = 0, Succeeded = 1, Failed = 2 };

    // Starts the warm-up; from [services] webview_warmup ("succeed" or
    // "fail") and webview_warmup_seconds.
    static void Start();
    static void Start(bool succeeds, double seconds);
    [[nodiscard]] static PrewarmState State();
    // Stops a warm-up still under way (its state stays Pending) and joins its
    // thread; back to Pending.
    static void ResetState();
};

}  // namespace engine
