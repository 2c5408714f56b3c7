// `lanesplit` and `lanesplit ride`: run the game loop.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/AudioSetup.h"
#include "app/Cli.h"
#include "app/Commands.h"
#include "app/RideRunner.h"
#include "app/WindowedRun.h"
#include "content/catalogue/MotorbikeCatalogue.h"

namespace app {
namespace {

constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

int Fail(int code, const std::string& message) {
    std::cerr << "lanesplit: " << message << "\n";
    return code;
}

// The scenario file over the defaults; false after reporting why (exit code 1).
bool LoadScenario(const std::string& path, RideScenario& scenario, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) {
        error = path + ": not valid JSON";
        return false;
    }
    if (!ParseScenario(document, scenario, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

int RideWindowed(const GlobalOptions& options, const RideFlags& flags,
                 const RideScenario& scenario) {
    WindowedOptions window;
    window.screenshotTimes = options.screenshotAt;
    for (const std::string& view : options.screenshotCameras)
        window.screenshotCameras.push_back(*ParseCameraMode(view));
    window.screenshotDir = options.screenshotDir;
    window.seconds = flags.seconds;
    window.frames = options.frames;
    window.frameStatsPath = options.frameStatsPath;
    window.fixedStep = options.fixedStep;
    WindowedOutcome outcome = RideInWindow(scenario, flags.trace.value_or(""), window);
    if (outcome.noDisplay)
        return Fail(ExitNoDisplay, outcome.error);
    if (!outcome.ride.ok) {
        return Fail(
            ExitFailed,
            "ride: " + (flags.scenario ? "--scenario " + *flags.scenario + ": " : std::string()) +
                outcome.ride.error);
    }
    std::cout << outcome.ride.summary.dump(2) << "\n";
    if (!outcome.error.empty())
        return Fail(ExitFailed, "ride: " + outcome.error);
    return 0;
}

}  // namespace

int Play(const GlobalOptions& options) {
    return Ride(options, RideFlags{});
}

int Ride(const GlobalOptions& options, const RideFlags& flags) {
    if (options.headless && (!options.screenshotAt.empty() || !options.frameStatsPath.empty() ||
                             !options.screenshotCameras.empty())) {
        return Fail(ExitUsage,
                    "ride: --screenshot-at, --screenshot-cameras and --frame-stats need the "
                    "window (drop --headless)");
    }
    if (!options.screenshotCameras.empty() &&
        options.screenshotCameras.size() != options.screenshotAt.size()) {
        return Fail(ExitUsage,
                    "ride: --screenshot-cameras needs one view per --screenshot-at time");
    }
    if (!std::is_sorted(options.screenshotAt.begin(), options.screenshotAt.end())) {
        return Fail(ExitUsage, "ride: --screenshot-at times must be in ascending order");
    }
    RideScenario scenario;
    std::string error;
    if (flags.scenario && !LoadScenario(*flags.scenario, scenario, error)) {
        return Fail(ExitFailed, "ride: --scenario " + error);
    }
    // Flags win over the scenario file.
    if (flags.mode)
        scenario.mode = *ParseMode(*flags.mode);
    if (flags.map)
        scenario.map = *ParseMap(*flags.map);
    if (flags.time)
        scenario.timeOfDay = *ParseTimeOfDay(*flags.time);
    if (flags.seed)
        scenario.seed = *flags.seed;
    if (flags.seconds)
        scenario.seconds = *flags.seconds;
    if (flags.botSkill)
        scenario.botSkill = *flags.botSkill;
    if (options.frames > 0)
        scenario.seconds = static_cast<float>(options.frames) / 60.0f;
    if (flags.bike) {
        auto catalogue = content::MotorbikeCatalogue::Load();
        if (!catalogue)
            return Fail(ExitFailed, catalogue.Error());
        bool known = false;
        for (const auto& car : catalogue.Value())
            known = known || car.model == *flags.bike;
        if (!known)
            return Fail(ExitUsage, "ride: --bike: '" + *flags.bike + "' is not in the catalogue");
        scenario.bike = *flags.bike;
    }
    if (flags.camera)
        scenario.camera = *ParseCameraMode(*flags.camera);
    if (flags.controls)
        scenario.controls = *ParseControlMode(*flags.controls);
    if (scenario.botSkill && !scenario.timeline.empty()) {
        return Fail(ExitUsage, "ride: --bot and a scenario timeline cannot both ride");
    }

    // The sound device lives for the whole ride: the window hears OpenAL Soft unless told
    // otherwise (and goes on silent if it cannot open); headless rides are silent by default.
    std::unique_ptr<AudioSession> audio;
    const AudioBackend audioBackend = flags.audio        ? *ParseAudioBackend(*flags.audio)
                                      : options.headless ? AudioBackend::None
                                                         : AudioBackend::OpenAl;
    audio = AudioSession::Open(audioBackend, error);
    if (audio == nullptr) {
        if (flags.audio)
            return Fail(ExitFailed, "ride: --audio " + *flags.audio + ": " + error);
        std::cerr << "lanesplit: " << error << "; riding without sound\n";
        audio = AudioSession::Open(AudioBackend::None, error);
    }

    if (!options.headless)
        return RideWindowed(options, flags, scenario);

    std::optional<RealTimePacing> pacing;
    if (audio->IsRealTime())
        pacing.emplace(scenario.seconds);
    RideOutcome outcome = RunRide(scenario, flags.trace.value_or(""), pacing ? &*pacing : nullptr);
    if (!outcome.ok) {
        // Faults found while setting the ride up (an unknown bike or vehicle kind) are the
        // scenario's when one was given.
        return Fail(
            ExitFailed,
            "ride: " + (flags.scenario ? "--scenario " + *flags.scenario + ": " : std::string()) +
                outcome.error);
    }
    std::cout << outcome.summary.dump(2) << "\n";
    return 0;
}

}  // namespace app
