// The first scenes of every game run: "startup", which brings the services up behind the
// game's title and asks for advertising consent, and "scenario", the short night-ride story
// shown on a first launch.
#pragma once

namespace content {

struct StartupSceneOptions {
    // The window's adverts: the consent form as a dialog and the advert screens. A run without
    // a window leaves them out, so the consent is answered by the settings and nothing waits
    // for a player who cannot press.
    bool adverts = false;
};

// Registers "startup" and "scenario" (replacing earlier builders of those names).
void RegisterStartupScenes(const StartupSceneOptions& options = {});

}  // namespace content
