// `lanesplit showroom`: the preview scenes in a window, one motorbike (or tire) at a time. The
// right arrow shows the next and space writes a picture of the view into the screenshot folder,
// named after what is shown; with --all every one is pictured in turn and the window closes.
#include <filesystem>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/Cli.h"
#include "app/Commands.h"
#include "app/WindowedRun.h"
#include "content/scenes/GameContent.h"
#include "content/scenes/StudioScenes.h"
#include "engine/core/SceneManager.h"
#include "game/garage/Studio.h"

namespace app {

int Showroom(const GlobalOptions& options, bool tires, bool all) {
    WindowedOptions window = WindowedOptionsFrom(options);
    window.beforeStart = [all, tires]() -> engine::Result<void> {
        if (auto loaded = content::LoadGameContent(); !loaded)
            return engine::Fail(loaded.Error());
        content::RegisterStudioScenes(all);
        engine::SceneManager::LoadScene(tires ? "TireStudio" : "Studio");
        return {};
    };
    window.captureOnDemand = [] {
        const std::string name = game::Studio::TakeCaptureRequest();
        return name.empty() ? std::string() : name + ".png";
    };
    if (all)
        window.finished = [] { return game::Studio::Finished(); };
    const WindowedOutcome outcome = PlayInWindow(window);
    if (outcome.noDisplay) {
        std::cerr << "lanesplit: " << outcome.error << "\n";
        return ExitNoDisplay;
    }
    if (!outcome.setUpError.empty()) {
        std::cerr << "lanesplit: showroom: " << outcome.setUpError << "\n";
        return 1;
    }
    if (!outcome.error.empty()) {
        std::cerr << "lanesplit: showroom: " << outcome.error << "\n";
        return 1;
    }
    if (all && !game::Studio::Finished()) {
        std::cerr << "lanesplit: showroom: the window closed before every picture was taken\n";
        return 1;
    }
    nlohmann::json summary;
    summary["mode"] = tires ? "tires" : "motorbikes";
    summary["folder"] = std::filesystem::absolute(options.screenshotDir).string();
    std::cout << summary.dump(2) << "\n";
    return 0;
}

}  // namespace app
