// The bare game loop: an empty scene stepped at the fixed 1/60 s headless
// step, for checking the engine on its own (`lanesplit --headless --frames N`).
#include <nlohmann/json.hpp>

#include <iostream>

#include "app/Commands.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"

namespace app {
namespace {

// Ten seconds of game time when no --frames is given.
constexpr int DefaultEmptyLoopFrames = 600;
constexpr const char* EmptySceneName = "empty";

}  // namespace

int RunEmptyLoop(const GlobalOptions& options) {
    if (!engine::SceneManager::IsRegistered(EmptySceneName)) {
        engine::SceneManager::RegisterScene(EmptySceneName, [](engine::Scene&) {});
    }
    engine::SceneManager::LoadScene(EmptySceneName);

    const int frames = options.frames > 0 ? options.frames : DefaultEmptyLoopFrames;
    for (int i = 0; i < frames; ++i) {
        engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
    }

    nlohmann::json summary;
    summary["mode"] = "empty";
    summary["scene"] = EmptySceneName;
    summary["frames"] = engine::Time::frameCount();
    summary["gameSeconds"] = engine::Time::timeAsDouble();
    summary["realSeconds"] = engine::Time::realtimeSinceStartupAsDouble();
    std::cout << summary.dump() << "\n";
    return 0;
}

}  // namespace app
