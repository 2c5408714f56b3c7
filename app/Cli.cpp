// The lanesplit command line: global options, the subcommands and their exit
// codes. A bad command line is one line on stderr and exit code 2.
#include "app/Cli.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "app/AnalyticsCommand.h"
#include "app/Commands.h"
#include "app/Options.h"
#include "app/RideScenario.h"
#include "engine/core/Log.h"
#include "engine/services/Settings.h"
#include "engine/services/TrustedClock.h"
#include "game/services/CloudServicesManager.h"

namespace app {
namespace {

// Turns the command line into one call of a command function and hands back its exit code. RunCli
// declares the options with their checks, parses, sets the log level, loads the settings and then
// calls the chosen command, or Play when there is none. The checks run inside the parse, so a bad
// value ends in UsageError before settings are read or a command starts. The order after the parse
// matters: commands read the shared engine::Settings, which must hold the file and the --set
// overrides by then.
constexpr int ExitUsage = 2;
// An hour at the fixed 60 Hz step: as long as the longest ride.
constexpr long long MaxFrames = 216000;
// At 60 steps a second the shortest ride is 6 frames and the longest 216000, which is MaxFrames.
constexpr double MinRideSeconds = 0.1;
constexpr double MaxRideSeconds = 3600.0;
constexpr long long MaxTailLines = 1000000;

// One line, whatever CLI11's message holds.
int UsageError(const std::string& message) {
    std::string line = message;
    for (char& c : line) {
        if (c == '\n')
            c = ' ';
    }
    std::cerr << "lanesplit: " << line << " (see lanesplit --help)\n";
    // Handing the code back lets a caller report and set its exit code in one statement.
    return ExitUsage;
}

// Bounds written as a person reads them: "0.1", "3600", "4294967295".
std::string Plain(double value) {
    // The fixed six decimals guarantee a point, so the trim cannot eat the zeros of a whole
    // number: 3600 becomes "3600.000000", then "3600.", then "3600". 0.1 becomes "0.100000", then
    // "0.1".
    std::string text = fmt::format("{:.6f}", value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// A number from `min` to `max`, both included. NaN and the infinities are no numbers here:
// every comparison with NaN is false, so a plain range check lets it through.
CLI::Validator NumberIn(double min, double max) {
    // Used twice: in the error message and as the validator's description, which the help text
    // shows.
    const std::string range = "a number from " + Plain(min) + " to " + Plain(max);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const char* begin = text.c_str();
            char* end = nullptr;
            // strtod sets errno on overflow but does not clear it on success, so an old ERANGE
            // would refuse a good number.
            errno = 0;
            const double value = std::strtod(begin, &end);
            // The first test refuses text with no number in it, such as an empty one; the second
            // refuses leftovers, as in "5x".
            const bool whole = end != begin && *end == '\0';
            if (!whole || errno == ERANGE || !std::isfinite(value) || value < min || value > max) {
                return "expected " + range + ", got '" + text + "'";
            }
            // To CLI11 an empty string means the value is accepted; any other text is the error.
            return {};
        },
        range);
}

// A whole number from `min` to `max`, both included.
CLI::Validator WholeNumberIn(long long min, long long max) {
    const std::string range =
        "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            long long value = 0;
            const char* end = text.data() + text.size();
            // from_chars skips no blanks and takes no plus sign, so " 5" and "+5" fail outright.
            // "1e3" is read as 1 and refused because reading stopped before the end. A number too
            // big for long long comes back as an error, not wrapped.
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            if (error != std::errc() || stop != end || value < min || value > max) {
                return "expected " + range + ", got '" + text + "'";
            }
            return {};
        },
        range);
}

// Reads the settings file and the --set overrides; false after reporting a usage error.
bool LoadSettings(const GlobalOptions& options, int& exitCode) {
    // exitCode is written only on the paths that return false; RunCli then returns it as it
    // stands.
    auto& settings = engine::Settings::Current();
    if (auto path = ResolveConfigPath(options)) {
        // Only a missing path is "no such file"; a folder or a device is named for what it is
        // by the read below.
        std::error_code ec;
        if (!std::filesystem::exists(*path, ec)) {
            exitCode = UsageError("--config: no such file: " + path->string());
            return false;
        }
        if (const auto loaded = settings.LoadFile(*path); !loaded) {
            exitCode = UsageError("--config: " + loaded.Error());
            return false;
        }
    } else {
        // RunCli sets the log level before calling this, so --log-level debug already applies to
        // this line.
        engine::Log::Debug("settings: no config/lanesplit.toml found; using built-in defaults");
    }
    // Overrides come after the file, so that they are laid over its values and not the other way
    // round.
    for (const auto& assignment : options.settings) {
        if (const auto set = settings.Override(assignment); !set) {
            exitCode = UsageError("--set: " + set.Error());
            return false;
        }
    }
    return true;
}

}  // namespace

int RunCli(int argc, char** argv) {
    CLI::App cli{"Lanesplit: ride a motorbike through four-lane traffic.", "lanesplit"};
    // Lets global options follow the subcommand too, as in `lanesplit ride --headless`.
    // Subcommands inherit this when they are added, so it has to come before the first
    // add_subcommand.
    cli.fallthrough();
    cli.set_version_flag("--version", std::string("lanesplit ") + LANESPLIT_VERSION);

    // CLI11 keeps references to the variables bound here and below and writes to them while
    // parsing, so they must all stay alive until cli.parse has returned.
    GlobalOptions options;
    cli.add_option("--data-dir", options.dataDir, "Folder of the save and other player files")
        ->type_name("DIR");
    cli.add_option("--config", options.configPath, "Deployment settings (TOML)")->type_name("FILE");
    // Each --set takes a single KEY=VALUE and is repeated for more; the word after it is not taken
    // as another override. The check wants a non-empty key but lets an empty value through:
    // "net.host=" passes, "=x" does not.
    cli.add_option("--set", options.settings, "Override a setting, e.g. --set net.host=https://h")
        ->type_name("KEY=VALUE")
        ->allow_extra_args(false)
        ->check([](const std::string& value) -> std::string {
            const auto eq = value.find('=');
            if (eq == std::string::npos || eq == 0) {
                return "expected KEY=VALUE, got '" + value + "'";
            }
            return {};
        });
    cli.add_option("--log-level", options.logLevel, "debug, info, warning, error or off")
        ->check(CLI::IsMember({"debug", "info", "warning", "warn", "error", "off"}));
    cli.add_flag("--headless", options.headless, "No window and no audio: fixed 1/60 s steps");
    // Zero cannot be asked for, which leaves it free to mean "not given": the headless game loop
    // uses its default for any count not above 0.
    cli.add_option("--frames", options.frames, "Quit after this many frames")
        ->check(WholeNumberIn(1, MaxFrames));

    // The list is split at the commas before the check, so "2,5.5" is tested as 2 and as 5.5, and
    // one bad time refuses the whole command line.
    cli.add_option("--screenshot-at", options.screenshotAt,
                   "Save PNGs of the window at these ride seconds (e.g. 2,5.5)")
        ->delimiter(',')
        ->type_name("T1,T2,...")
        ->check(NumberIn(0.0, MaxRideSeconds));
    cli.add_option("--screenshot-dir", options.screenshotDir, "Folder of the screenshots")
        ->type_name("DIR");
    cli.add_option("--screenshot-cameras", options.screenshotCameras,
                   "The camera view of each screenshot (Top, Back, Front, Hood)")
        ->delimiter(',')
        ->type_name("VIEW,...")
        ->check([](const std::string& value) -> std::string {
            return ParseCameraMode(value) ? "" : "unknown camera view '" + value + "'";
        });
    cli.add_flag("--fixed-step", options.fixedStep,
                 "Windowed runs: step the game 1/60 s per drawn frame (scripted screenshots)");
    cli.add_option("--frame-stats", options.frameStatsPath,
                   "Write frame times and draw calls of a windowed run here (JSON)")
        ->type_name("FILE");

    auto* ride = cli.add_subcommand("ride", "Start straight into a ride");
    RideFlags rideFlags;
    std::string rideMode, rideMap, rideTime, rideBike, rideScenario, rideTrace;
    std::uint32_t rideSeed = 0;
    float rideSeconds = 0.0f;
    std::string rideBot;
    // With ignore_case CLI11 also rewrites the value to the spelling in the list, so "Career"
    // arrives as "career".
    auto* rideModeOption =
        ride->add_option("--mode", rideMode, "freeride, career or online")
            ->check(CLI::IsMember({"freeride", "career", "online"}, CLI::ignore_case));
    auto* rideMapOption =
        ride->add_option("--map", rideMap,
                         "Village, Desert, City, Winter, Winter2, City2 or Desert2")
            ->check([](const std::string& value) -> std::string {
                // The parsed map is used only to refuse unknown names here; the text itself
                // travels on in RideFlags. The time, camera and controls options work the same
                // way.
                return ParseMap(value) ? "" : "unknown map '" + value + "'";
            });
    auto* rideTimeOption =
        ride->add_option("--time", rideTime, "Day, Evening or Night")
            ->check([](const std::string& value) -> std::string {
                return ParseTimeOfDay(value) ? "" : "unknown time of day '" + value + "'";
            });
    // The upper bound is the largest 32-bit unsigned value, so a seed that would not fit rideSeed
    // is refused, as is a negative one.
    auto* rideSeedOption = ride->add_option("--seed", rideSeed, "Seed of the ride's random numbers")
                               ->check(WholeNumberIn(0, 4294967295LL));
    auto* rideBikeOption = ride->add_option("--bike", rideBike, "Catalogue model of the motorbike")
                               ->type_name("MODEL");
    auto* rideSecondsOption =
        ride->add_option("--seconds", rideSeconds, "Length of the ride in seconds (default 60)")
            ->check(NumberIn(MinRideSeconds, MaxRideSeconds));
    // The value is optional: a bare --bot counts as given but leaves rideBot empty, which the
    // check must accept and the hand-over to RideFlags turns into DefaultBotSkill.
    auto* rideBotOption =
        ride->add_option("--bot", rideBot, "Let the bot ride, with a skill 0..1 (--bot alone: 0.8)")
            ->expected(0, 1)
            ->type_name("[=SKILL]")
            ->check([](const std::string& skill) -> std::string {
                // --bot alone: the default skill.
                std::string text = skill;
                return text.empty() ? std::string() : NumberIn(0.0, 1.0)(text);
            });
    auto* rideScenarioOption =
        ride->add_option("--scenario", rideScenario, "Scenario file (JSON)")->type_name("FILE");
    auto* rideTraceOption =
        ride->add_option("--trace", rideTrace, "Write one JSON line per frame here")
            ->type_name("FILE");
    std::string rideCamera, rideControls;
    auto* rideCameraOption =
        ride->add_option("--camera", rideCamera, "The view: Top, Back, Front or Hood (default)")
            ->check([](const std::string& value) -> std::string {
                return ParseCameraMode(value) ? "" : "unknown camera view '" + value + "'";
            });
    auto* rideControlsOption =
        ride->add_option("--controls", rideControls,
                         "JOYSTICK (keys and pads, default), GYRO (tilt: Q/E on a desktop), "
                         "BUTTONS or STEERING_WHEEL")
            ->check([](const std::string& value) -> std::string {
                return ParseControlMode(value) ? "" : "unknown control mode '" + value + "'";
            });
    int rideRace = 0;
    // A rough bound only; whether the chosen map has a race of that number is not checked here.
    auto* rideRaceOption =
        ride->add_option("--race", rideRace, "Career: the map's race number from 0")
            ->check(CLI::Range(0, 1000));
    ride->add_flag("--save", rideFlags.save,
                   "Headless: ride on the player's save with the services (a game run; "
                   "headless rides are tools on an in-memory save otherwise)");
    std::string rideAudio;
    // These are the same three words ParseAudioBackend knows; a new backend has to be added in
    // both places.
    auto* rideAudioOption =
        ride->add_option("--audio", rideAudio,
                         "Sound device: openal (the window's default), null or none (headless "
                         "default); a headless ride with openal runs in real time")
            ->check(CLI::IsMember({"openal", "null", "none"}));
    auto* showroom = cli.add_subcommand(
        "showroom", "Look at every motorbike (or tire) in turn; space or --all writes pictures");
    bool showroomTires = false;
    bool showroomAll = false;
    showroom->add_flag("--tires", showroomTires, "The tires instead of the motorbikes");
    showroom->add_flag("--all", showroomAll,
                       "Picture every one into --screenshot-dir as <name>.png, then close");
    auto* save = cli.add_subcommand("save", "Show, back up or restore the save");
    // A bare `lanesplit save` is thus a parse error, so it cannot slip past the dispatch below and
    // start the game.
    save->require_subcommand(1);
    auto* savePath = save->add_subcommand("path", "Print where the save is kept");
    std::string exportFile;
    auto* saveExport = save->add_subcommand("export", "Write every saved value to a JSON file");
    saveExport->add_option("FILE", exportFile, "Target file ('-' for standard output)")->required();
    std::string importFile;
    auto* saveImport = save->add_subcommand("import", "Replace the save with a JSON backup");
    // A missing backup is refused during the parse, with exit code 2, before SaveImport runs.
    saveImport->add_option("FILE", importFile, "Backup made by 'save export'")
        ->required()
        ->check(CLI::ExistingFile);
    bool importReplacesAll = false;
    saveImport->add_flag("--replace-all", importReplacesAll,
                         "Take a backup that holds no values, which empties the save");
    auto* analytics = cli.add_subcommand("analytics", "Read what analytics recorded");
    analytics->require_subcommand(1);
    int analyticsLines = 20;
    auto* analyticsTail = analytics->add_subcommand("tail", "Print the last analytics lines");
    // The lower bound matters to AnalyticsTail, which casts the count to std::size_t: a negative
    // one would turn into a huge number.
    analyticsTail->add_option("-n,--lines", analyticsLines, "How many lines (default 20)")
        ->check(WholeNumberIn(0, MaxTailLines));

    try {
        // CLI11 reports help and version requests as exceptions derived from ParseError, so their
        // handlers must stand before the general one or they would end as usage errors.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        std::cout << cli.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << cli.version() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        // Name the subcommand whose arguments were wrong: "save: A subcommand is required".
        std::string where;
        // Walks down from the root through the parsed subcommands, collecting names. For `save
        // export` without its file this builds "save export ", and the last blank then becomes the
        // colon.
        for (const CLI::App* sub = &cli; sub != nullptr;) {
            const CLI::App* next = nullptr;
            for (const CLI::App* child : sub->get_subcommands()) {
                if (child->parsed())
                    next = child;
            }
            if (next != nullptr)
                where += next->get_name() + " ";
            sub = next;
        }
        if (!where.empty())
            where.back() = ':';
        return UsageError(where.empty() ? e.what() : where + " " + e.what());
    }

    // Set before the settings are loaded, so messages from the loading already follow the chosen
    // level.
    engine::LogLevel level = engine::LogLevel::Info;
    engine::Log::ParseLevel(options.logLevel, level);
    engine::Log::SetLevel(level);

    int exitCode = 0;
    // Must come before the dispatch: AnalyticsTail, for one, looks up analytics.sink in these
    // settings.
    if (!LoadSettings(options, exitCode)) {
        return exitCode;
    }
    // End-to-end runs fix the day the game believes it is.
    engine::TrustedClock::ApplySettings(engine::Settings::Current());

    // Game runs open the player's folder themselves (the save, the services, crash reports);
    // tool runs and the save and analytics commands leave it as it is.
    game::CloudServicesManager::appVersion = LANESPLIT_VERSION;

    // An App converts to true when it was parsed. For save and analytics the inner subcommands are
    // tested, since each of the two requires one.
    if (*savePath)
        return SavePath(options);
    if (*saveExport)
        return SaveExport(options, exportFile);
    if (*saveImport)
        return SaveImport(options, importFile, importReplacesAll);
    if (*analyticsTail)
        return AnalyticsTail(options, analyticsLines);
    if (*showroom)
        return Showroom(options, showroomTires, showroomAll);
    if (*ride) {
        // count() tells an option that was given from one left out, which the variable alone
        // cannot: --seed 0 and no --seed both leave rideSeed at 0. A RideFlags field is set only
        // when its option was given, and otherwise keeps its own default.
        if (rideModeOption->count() > 0)
            rideFlags.mode = rideMode;
        if (rideMapOption->count() > 0)
            rideFlags.map = rideMap;
        if (rideTimeOption->count() > 0)
            rideFlags.time = rideTime;
        if (rideSeedOption->count() > 0)
            rideFlags.seed = rideSeed;
        if (rideBikeOption->count() > 0)
            rideFlags.bike = rideBike;
        if (rideSecondsOption->count() > 0)
            rideFlags.seconds = rideSeconds;
        if (rideBotOption->count() > 0)
            rideFlags.botSkill = rideBot.empty() ? DefaultBotSkill : std::stof(rideBot);
        if (rideScenarioOption->count() > 0)
            rideFlags.scenario = rideScenario;
        if (rideTraceOption->count() > 0)
            rideFlags.trace = rideTrace;
        if (rideCameraOption->count() > 0)
            rideFlags.camera = rideCamera;
        if (rideControlsOption->count() > 0)
            rideFlags.controls = rideControls;
        if (rideAudioOption->count() > 0)
            rideFlags.audio = rideAudio;
        if (rideRaceOption->count() > 0)
            rideFlags.race = rideRace;
        return Ride(options, rideFlags);
    }
    // Reached only without a subcommand; global options such as --headless still apply, and Play
    // chooses between window and headless by that flag.
    return Play(options);
}

}  // namespace app
