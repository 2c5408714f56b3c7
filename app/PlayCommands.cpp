// `lanesplit` and `lanesplit ride`: run the game loop.
#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/AudioSetup.h"
#include "app/Cli.h"
#include "app/Commands.h"
#include "app/PlayerSave.h"
#include "app/RideRunner.h"
#include "app/ServiceStartup.h"
#include "app/WindowedRun.h"
#include "content/catalogue/MotorbikeCatalogue.h"
#include "engine/core/JsonDocument.h"
#include "engine/core/TextFile.h"

namespace app {
namespace {

constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// Hands the code back so a caller can report and return in one statement. Messages go to stderr,
// which leaves stdout to the ride's JSON summary.
int Fail(int code, const std::string& message) {
    std::cerr << "lanesplit: " << message << "\n";
    return code;
}

// The scenario file over the defaults (a failure is exit code 1).
engine::Result<RideScenario> LoadScenario(const std::string& path) {
    const auto text = engine::ReadTextFile(path);
    if (!text) {
        return engine::Fail(text.Error());
    }
    const auto document = engine::ParseJson(text.Value(), path);
    if (!document) {
        return engine::Fail(document.Error());
    }
    auto scenario = ParseScenario(document.Value());
    if (!scenario) {
        // ParseScenario sees only the document, not its file, so the path is put in front of its
        // error here.
        return engine::Fail(path + ": " + scenario.Error());
    }
    return scenario;
}

int RideWindowed(const GlobalOptions& options, const RideFlags& flags,
                 const RideScenario& scenario) {
    // The player's save lives until the ride's scenes are gone.
    std::unique_ptr<PlayerSave> save;
    WindowedOptions window = WindowedOptionsFrom(options);
    // Runs inside RideInWindow and fills the `save` declared outside it, so the captures by
    // reference stay valid and the save outlasts that call. A failed open is returned as the
    // start's error, before any service is started.
    window.beforeStart = [&]() -> engine::Result<void> {
        auto opened = PlayerSave::Open(options);
        if (!opened)
            return engine::Fail(opened.Error());
        save = std::move(opened).Value();
        StartServicesBeforeRide();
        return {};
    };
    // This is the flag alone, not scenario.seconds: a length that comes from the scenario file is
    // not passed on here.
    window.seconds = flags.seconds;
    WindowedOutcome outcome = RideInWindow(scenario, flags.trace.value_or(""), window);
    // The outcome is read in this order because `ride` holds a summary only when none of the
    // earlier failures happened; Value() must not be reached before these checks.
    if (outcome.noDisplay)
        return Fail(ExitNoDisplay, outcome.error);
    if (!outcome.setUpError.empty())
        return Fail(ExitFailed, outcome.setUpError);
    if (!outcome.ride) {
        return Fail(
            ExitFailed,
            "ride: " + (flags.scenario ? "--scenario " + *flags.scenario + ": " : std::string()) +
                outcome.ride.Error());
    }
    // Printed before the last error check, so a ride that was summed up but failed afterwards
    // still gives its JSON, with exit code 1.
    std::cout << outcome.ride.Value().dump(2) << "\n";
    if (!outcome.error.empty())
        return Fail(ExitFailed, "ride: " + outcome.error);
    return 0;
}

}  // namespace

// Checks the options, lays the flags over the scenario, then opens save and sound and runs the
// ride. Bad combinations of options are refused before anything is opened.
int Ride(const GlobalOptions& options, const RideFlags& flags) {
    if (options.headless && (!options.screenshotAt.empty() || !options.frameStatsPath.empty() ||
                             !options.screenshotCameras.empty())) {
        return Fail(ExitUsage,
                    "ride: --screenshot-at, --screenshot-cameras and --frame-stats need the "
                    "window (drop --headless)");
    }
    // No views at all is fine, but one view for two times is refused, and so is a view without any
    // time.
    if (!options.screenshotCameras.empty() &&
        options.screenshotCameras.size() != options.screenshotAt.size()) {
        return Fail(ExitUsage,
                    "ride: --screenshot-cameras needs one view per --screenshot-at time");
    }
    // Equal neighbours pass: 5, 5, 9 is accepted, 9, 5 is not.
    if (!std::is_sorted(options.screenshotAt.begin(), options.screenshotAt.end())) {
        return Fail(ExitUsage, "ride: --screenshot-at times must be in ascending order");
    }
    RideScenario scenario;
    if (flags.scenario) {
        auto loaded = LoadScenario(*flags.scenario);
        if (!loaded)
            return Fail(ExitFailed, "ride: --scenario " + loaded.Error());
        scenario = std::move(loaded).Value();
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
    // Comes after --seconds, so a frame count wins over it. 90 frames become 1.5 s, which a
    // headless ride rounds back to 90 steps; 0 leaves the length alone.
    if (options.frames > 0)
        scenario.seconds = static_cast<float>(options.frames) / 60.0f;
    if (flags.bike) {
        // Only a bike named by the flag is looked up here, as a usage error. One from the scenario
        // file is left to the ride's set-up, which fails with exit code 1.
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
    if (flags.race) {
        // Tested on the merged scenario, so a career mode set in the file is enough and --mode
        // need not be repeated.
        if (scenario.mode != game::GameType::Racing)
            return Fail(ExitUsage, "ride: --race needs --mode career");
        scenario.catalogueRace = *flags.race;
    }
    // With both present the ride would poll only the bot and the timeline's steps would never be
    // taken. The merged values are tested, so a bot and a timeline that both come from the file
    // are refused too.
    if (scenario.botSkill && !scenario.timeline.empty()) {
        return Fail(ExitUsage, "ride: --bot and a scenario timeline cannot both ride");
    }

    // A ride in the window, or with --save, is a game run on the player's save; it lives until
    // the ride's scenes are gone. The window opens it once it has opened itself.
    scenario.playerSave = !options.headless || flags.save;
    // Declared before the sound session, so it is destroyed after it, on the early returns as
    // well.
    std::unique_ptr<PlayerSave> save;
    if (scenario.playerSave && options.headless) {
        auto opened = PlayerSave::Open(options);
        if (!opened)
            return Fail(ExitFailed, opened.Error());
        save = std::move(opened).Value();
        // Must follow PlayerSave::Open, which installs the save and sets the data folder the
        // services write into.
        StartServicesBeforeRide();
    }

    // The sound device lives for the whole ride: the window hears OpenAL Soft unless told
    // otherwise (and goes on silent if it cannot open); headless rides are silent by default.
    const AudioBackend audioBackend = flags.audio        ? *ParseAudioBackend(*flags.audio)
                                      : options.headless ? AudioBackend::None
                                                         : AudioBackend::OpenAl;
    auto opened = AudioSession::Open(audioBackend);
    if (!opened) {
        // Sound that was asked for by name is a condition of the ride, so its failure ends the
        // run; only the default choice falls back to silence.
        if (flags.audio)
            return Fail(ExitFailed, "ride: --audio " + *flags.audio + ": " + opened.Error());
        std::cerr << "lanesplit: " << opened.Error() << "; riding without sound\n";
        opened = AudioSession::Open(AudioBackend::None);
    }
    const std::unique_ptr<AudioSession> audio = std::move(opened).Value();

    if (!options.headless)
        return RideWindowed(options, flags, scenario);

    // Left empty, it gives RunRide a null loop and the frames are stepped as fast as they can be.
    // A real-time sound device needs the ride paced to the clock instead.
    std::optional<RealTimePacing> pacing;
    if (audio->IsRealTime())
        pacing.emplace(scenario.seconds);
    const auto outcome = RunRide(scenario, flags.trace.value_or(""), pacing ? &*pacing : nullptr);
    if (!outcome) {
        // Faults found while setting the ride up (an unknown bike or vehicle kind) are the
        // scenario's when one was given.
        return Fail(
            ExitFailed,
            "ride: " + (flags.scenario ? "--scenario " + *flags.scenario + ": " : std::string()) +
                outcome.Error());
    }
    std::cout << outcome.Value().dump(2) << "\n";
    return 0;
}

}  // namespace app
