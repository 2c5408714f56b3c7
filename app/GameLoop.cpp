// `lanesplit` with no subcommand: the game from its first scene on the player's save, in the
// window on its one loop across scenes. Headless (`--headless --frames N`), the same scenes step
// at the fixed 1/60 s, paced to the wall clock, for N frames; either ends with a JSON summary
// (frames, the last scene).
#include <nlohmann/json.hpp>

#include <chrono>
#include <iostream>
#include <thread>

#include "app/AudioSetup.h"
#include "app/Cli.h"
#include "app/Commands.h"
#include "app/PlayerSave.h"
#include "app/RideScenario.h"
#include "app/ServiceStartup.h"
#include "app/WindowedRun.h"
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

// The game's set-up once the devices are there: the player's save, the content, and the first
// scene. Without a start-up scene to bring the services up, they are started here first.
engine::Result<void> SetUpGame(const GlobalOptions& options, std::unique_ptr<PlayerSave>& save) {
    auto opened = PlayerSave::Open(options);
    if (!opened) {
        return engine::Fail(opened.Error());
    }
    save = std::move(opened).Value();
    content::GameContentOptions contentOptions;
    contentOptions.adverts = !options.headless;
    if (const auto loaded = content::LoadGameContent(contentOptions); !loaded) {
        return loaded;
    }
    if (!engine::SceneManager::IsRegistered(game::StartupSceneName)) {
        StartServicesBeforeRide();
    }
    engine::SceneManager::LoadScene(FirstScene());
    return {};
}

int PlayHeadless(const GlobalOptions& options) {
    // No sound device headless, but the game's sounds are registered as in the window.
    auto audio = AudioSession::Open(AudioBackend::None);
    if (!audio) {
        return Fail(audio.Error());
    }
    std::unique_ptr<PlayerSave> save;
    if (const auto ready = SetUpGame(options, save); !ready) {
        return Fail(ready.Error());
    }

    const int frames = options.frames > 0 ? options.frames : DefaultHeadlessFrames;
    const double gameStart = engine::Time::timeAsDouble();
    const double realStart = engine::Time::realtimeSinceStartupAsDouble();
    // No faster than the wall clock: the services answer in real time, so the start-up's waits
    // and time-outs meet them as on a device (unpaced, every wait would run out at once).
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
        std::this_thread::sleep_until(
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                        (i + 1) * static_cast<double>(engine::Frame::HeadlessStepSeconds))));
    }

    // The run's own frames: a services start-up before the first scene does not count.
    nlohmann::json summary;
    summary["mode"] = "game";
    summary["scene"] = engine::SceneManager::ActiveScene().Name();
    summary["frames"] = frames;
    summary["gameSeconds"] = engine::Time::timeAsDouble() - gameStart;
    summary["realSeconds"] = engine::Time::realtimeSinceStartupAsDouble() - realStart;
    std::cout << summary.dump() << "\n";
    return 0;
}

int PlayWindowed(const GlobalOptions& options) {
    // The player's save lives until the game's scenes are gone.
    std::unique_ptr<PlayerSave> save;
    WindowedOptions window = WindowedOptionsFrom(options);
    window.beforeStart = [&] { return SetUpGame(options, save); };

    // The sound device lives for the whole run; without one the game goes on silent.
    auto opened = AudioSession::Open(AudioBackend::OpenAl);
    if (!opened) {
        std::cerr << "lanesplit: " << opened.Error() << "; playing without sound\n";
        opened = AudioSession::Open(AudioBackend::None);
    }
    const std::unique_ptr<AudioSession> audio = std::move(opened).Value();

    WindowedOutcome outcome = PlayInWindow(window);
    if (outcome.noDisplay) {
        std::cerr << "lanesplit: " << outcome.error << "\n";
        return ExitNoDisplay;
    }
    if (!outcome.setUpError.empty())
        return Fail(outcome.setUpError);
    if (!outcome.ride)
        return Fail(outcome.ride.Error());
    std::cout << outcome.ride.Value().dump() << "\n";
    if (!outcome.error.empty())
        return Fail(outcome.error);
    return 0;
}

}  // namespace

int Play(const GlobalOptions& options) {
    if (options.headless) {
        return PlayHeadless(options);
    }
    return PlayWindowed(options);
}

}  // namespace app
