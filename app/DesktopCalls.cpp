// The desktop's platform calls: the window minimises, links go to xdg-open as one argument.
#include "app/DesktopCalls.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>
#include <vector>

#include "backend/sdl/SdlWindow.h"
#include "engine/core/Log.h"
#include "engine/services/NativeCalls.h"

extern char** environ;

namespace app {

bool IsWebLink(std::string_view url) {
    for (const char c : url) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return false;
        }
    }
    for (const std::string_view scheme : {"https://", "http://"}) {
        if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) {
            const char first = url[scheme.size()];
            return first != '/' && first != '-';
        }
    }
    return false;
}

void OpenWebLink(const std::string& url, const char* opener) {
    if (!IsWebLink(url)) {
        engine::Log::Warning("platform: not opening \"{}\": only http and https links open", url);
        return;
    }
    // posix_spawnp runs the opener itself with the link as its only argument: no shell ever
    // reads the link, so nothing in it can become a command.
    std::vector<char*> argv = {const_cast<char*>(opener), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, opener, nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        engine::Log::Warning("platform: could not start {} for a link ({})", opener,
                             std::strerror(failed));
        return;
    }
    // The opener hands the link to the browser and exits; it is reaped aside, so the game does
    // not wait for it nor leave it behind as a zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

DesktopCalls::DesktopCalls(backend::SdlWindow& window) {
    engine::NativeCalls::SetSendToBackgroundHandler([&window] { window.Minimize(); });
    engine::NativeCalls::SetOpenUrlHandler([](const std::string& url) { OpenWebLink(url); });
}

DesktopCalls::~DesktopCalls() {
    engine::NativeCalls::SetSendToBackgroundHandler({});
    engine::NativeCalls::SetOpenUrlHandler({});
}

}  // namespace app
