// The platform's own calls that the game makes: sending the game to the background and opening
// a link. The app plugs in what the desktop does (the window minimises, the desktop's URL
// opener); until then, and in tests, a call is only recorded.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class NativeCalls {
public:
    // The game leaves the screen but keeps running with its state (a phone's "move to back").
    static void SendToBackground();
    // Opens `url` outside the game.
    static void OpenUrl(const std::string& url);

    // What the app does for each call.
    static void SetSendToBackgroundHandler(std::function<void()> handler);
    static void SetOpenUrlHandler(std::function<void(const std::string&)> handler);

    // Every call made in this process, in order ("background", "url:<link>"), whether or not a
    // handler ran it.
    [[nodiscard]] static const std::vector<std::string>& Calls();

    static void ResetState();
};

}  // namespace engine
