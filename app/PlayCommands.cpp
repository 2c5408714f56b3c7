// `lanesplit` and `lanesplit ride`: run the game loop.
#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/RideRunner.h"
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

}  // namespace

int Play(const GlobalOptions&) {
    std::cerr << "lanesplit: the game loop is not wired yet\n";
    return 1;
}

int Ride(const GlobalOptions& options, const RideFlags& flags) {
    if (!options.headless) {
        return Fail(ExitUsage, "ride: only --headless rides are built yet");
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
    if (scenario.botSkill && !scenario.timeline.empty()) {
        return Fail(ExitUsage, "ride: --bot and a scenario timeline cannot both ride");
    }

    RideOutcome outcome = RunRide(scenario, flags.trace.value_or(""));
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
