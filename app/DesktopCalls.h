// What the platform calls do on a desktop: sending the game to the background minimises its
// window, and a link opens in the desktop's own opener (xdg-open), never through a shell.
#pragma once

#include <string>
#include <string_view>

namespace backend {
class SdlWindow;
}

namespace app {

// Only web links leave the game: http:// or https:// followed by a host, with no control
// characters (a link comes from content or a server and must not reach the opener as anything
// else, such as a file path or an option).
[[nodiscard]] bool IsWebLink(std::string_view url);

// Starts `opener` (found on PATH) with the link as its one argument and does not wait for it;
// a link that is not a web link, or an opener that cannot start, is logged and dropped.
void OpenWebLink(const std::string& url, const char* opener = "xdg-open");

// Plugs the desktop's handlers into engine::NativeCalls for as long as this lives.
class DesktopCalls {
public:
    explicit DesktopCalls(backend::SdlWindow& window);
    ~DesktopCalls();
    DesktopCalls(const DesktopCalls&) = delete;
    DesktopCalls& operator=(const DesktopCalls&) = delete;
};

}  // namespace app
