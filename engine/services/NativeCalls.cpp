// The platform calls, forwarded to what the app plugged in.
#include "engine/services/NativeCalls.h"

#include "engine/core/Log.h"
#include "engine/core/Process.h"

namespace engine {
namespace {

// Records each platform call in a list, then passes it to the handler the app installed, or only
// logs it when there is none. Handlers and list share one State for the whole process, so a reset
// that assigns a fresh State clears both together.
struct State {
    std::function<void()> sendToBackground;
    std::function<void(const std::string&)> openUrl;
    std::vector<std::string> calls;
};

State& Current() {
    static State state;
    return state;
}

}  // namespace

void NativeCalls::SendToBackground() {
    // Recorded before the handler runs, so the call is listed even if the handler throws.
    Current().calls.emplace_back("background");
    if (Current().sendToBackground) {
        Current().sendToBackground();
    } else {
        Log::Info("platform: send to background (nothing to do here)");
    }
}

void NativeCalls::OpenUrl(const std::string& url) {
    Current().calls.push_back("url:" + url);
    if (Current().openUrl) {
        Current().openUrl(url);
    } else {
        Log::Info("platform: open {} (nothing to do here)", url);
    }
}

void NativeCalls::SetSendToBackgroundHandler(std::function<void()> handler) {
    Current().sendToBackground = std::move(handler);
}

void NativeCalls::SetOpenUrlHandler(std::function<void(const std::string&)> handler) {
    Current().openUrl = std::move(handler);
}

// The reference shows later calls too, and a reset empties the list behind it.
const std::vector<std::string>& NativeCalls::Calls() {
    return Current().calls;
}

void NativeCalls::ResetState() {
    Current() = State{};
}

LANESPLIT_REGISTER_RESET(NativeCalls, &NativeCalls::ResetState);

}  // namespace engine
