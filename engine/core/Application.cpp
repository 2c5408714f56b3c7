// The application's background state and the clock hold it takes.
#include "engine/core/Application.h"

#include <optional>

#include "engine/core/Process.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Treats the presence of one clock hold as the whole paused state, so flag and hold cannot
// disagree. Pause fills it and Resume empties it; both return early on a repeated notice, so the
// event is raised only on a change.
std::optional<ClockHold>& BackgroundHold() {
    static std::optional<ClockHold> hold;
    return hold;
}

}  // namespace

void Application::Pause() {
    if (BackgroundHold()) {
        return;
    }
    BackgroundHold().emplace();
    applicationPaused.Raise(true);
}

void Application::Resume() {
    if (!BackgroundHold()) {
        return;
    }
    BackgroundHold().reset();
    applicationPaused.Raise(false);
}

bool Application::IsPaused() {
    return BackgroundHold().has_value();
}

void Application::ResetState() {
    BackgroundHold().reset();
    applicationPaused.Clear();
}

LANESPLIT_REGISTER_RESET(Application, &Application::ResetState);

}  // namespace engine
