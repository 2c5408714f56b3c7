// `lanesplit` with no subcommand: the game from its first scene on the player's save. Headless
// (`--headless --frames N`), the same scenes step at the fixed 1/60 s for N frames and the run
// ends with a JSON summary.
#include <nlohmann/json.hpp>

#include <iostream>

#include "app/Cli.h"
#include "app/Commands.h"
#include "app/PlayerSave.h"
#include "content/scenes/GameContent.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"
#include "game/run/SceneNames.h"

namespace app {
namespace {

constexpr int ExitFailed = 1;

// Ten seconds of game time when no --frames is given.
constexpr int DefaultHeadlessFrames = 600;

int Fail(const std::string& message) {
    std::cerr << "lanesplit: " << message << "\n";
    return ExitFailed;
}

// The start-up scene brings the services up and goes on to the story or the menu; until it is
// registered, the menu is the first scene.
std::string_view FirstScene() {
    if (engine::SceneManager::IsRegistered(game::StartupSceneName)) {
        return game::StartupSceneName;
    }
    return game::MainMenuSceneName;
}

int PlayHeadless(const GlobalOptions& options) {
    auto save = PlayerSave::Open(options);
    if (!save) {
        return Fail(save.Error());
    }
    if (const auto loaded = content::LoadGameContent(); !loaded) {
        return Fail(loaded.Error());
    }
    engine::SceneManager::LoadScene(FirstScene());

    const int frames = options.frames > 0 ? options.frames : DefaultHeadlessFrames;
    for (int i = 0; i < frames; ++i) {
        engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
    }

    nlohmann::json summary;
    summary["mode"] = "game";
    summary["scene"] = engine::SceneManager::ActiveScene().Name();
    summary["frames"] = engine::Time::frameCount();
    summary["gameSeconds"] = engine::Time::timeAsDouble();
    summary["realSeconds"] = engine::Time::realtimeSinceStartupAsDouble();
    std::cout << summary.dump() << "\n";
    return 0;
}

}  // namespace

int Play(const GlobalOptions& options) {
    if (options.headless) {
        return PlayHeadless(options);
    }
    // Until the menus exist, the window opens on a free ride on Village.
    return Ride(options, RideFlags{});
}

}  // namespace app
