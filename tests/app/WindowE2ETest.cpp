// The real game in a real window: an Xvfb server, Mesa's software renderer and the lanesplit
// binary taking screenshots on cue. Each picture must show something (not one flat colour),
// road-grey in its lower half by day and sky over the road; night must be darker than day;
// rain and snow must put particles on screen. Skipped, with the reason, where no X server can
// start.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "content/catalogue/MotorbikeCatalogue.h"
#include "content/models/TireModels.h"
#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"

// stb_image reads the PNGs back; only its PNG loader is used.
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

extern char** environ;

namespace {

// The system libraries a window brings in (Mesa's drivers, D-Bus) leak a little at exit, in
// modules already unloaded by then, so LeakSanitizer cannot even name them. Windowed runs of a
// sanitizer build skip the leak check; the headless runs and unit tests keep it for our code.
constexpr const char* WindowSanitizerOptions = "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1";

namespace fs = std::filesystem;
using nlohmann::json;

// A fresh data folder would open the advert consent form over the ride; these runs answer it
// by the setting, as headless runs do, and at once: a fresh installation's ride waits for the
// consent service's answer on the wall clock, which would shift the ride against screenshot
// times by as many frames as the machine draws meanwhile.
const std::string NoConsentForm =
    " --set consent.answer=not_required --set consent.latency_seconds=0";

// [X server]
// An Xvfb of our own on a free display number, stopped when the test ends.
class XServer {
public:
    ~XServer() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            int status = 0;
            waitpid(_pid, &status, 0);
        }
    }

    // False with the reason when no server could be started here. Xvfb picks a free display
    // number itself and writes it to a pipe once it listens (-displayfd), so tests running side
    // by side never race for a number.
    bool Start(std::string& why) {
        int fds[2];
        if (pipe(fds) != 0) {
            why = "no pipe for Xvfb";
            return false;
        }
        std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                         "-screen",   "0",          "1280x720x24",
                                         "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&_pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            _pid = -1;
            why = "Xvfb could not be started (" + std::string(std::strerror(spawned)) +
                  "); scripts/setup installs it";
            return false;
        }
        // Up to 20 s for the server to listen and name its display.
        std::string number;
        pollfd readable{fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && poll(&readable, 1, 20000) > 0) {
            char buffer[16];
            const ssize_t got = read(fds[0], buffer, sizeof buffer);
            if (got <= 0)
                break;  // the server exited
            number.append(buffer, static_cast<std::size_t>(got));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) {
            why = "Xvfb started but named no display within 20 s";
            return false;
        }
        _display = ":" + number.substr(0, number.find('\n'));
        return true;
    }

    [[nodiscard]] const std::string& Display() const { return _display; }
    [[nodiscard]] std::string Environment() const {
        return "DISPLAY=" + _display + " LIBGL_ALWAYS_SOFTWARE=1 " + WindowSanitizerOptions;
    }

private:
    pid_t _pid = -1;
    std::string _display;
};

// Starts the game in the background on `server`'s display with `args` (software GL, the
// sanitizer's leak check off in the child), its output and errors into the files `out` and
// `err`; the child's pid, or -1.
pid_t SpawnGame(const XServer& server, std::vector<std::string> args, const std::string& out,
                const std::string& err) {
    const std::string binary = LANESPLIT_BINARY;
    args.insert(args.begin(), binary);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"DISPLAY=" + server.Display(), "LIBGL_ALWAYS_SOFTWARE=1",
                                    WindowSanitizerOptions};
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
            env.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// [Pictures]
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    static Picture Load(const fs::path& path) {
        Picture p;
        int channels = 0;
        unsigned char* data = stbi_load(path.string().c_str(), &p.width, &p.height, &channels, 3);
        if (data != nullptr) {
            p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
            stbi_image_free(data);
        }
        return p;
    }
};

// A region as fractions of the picture, top left origin.
struct Region {
    double left, top, right, bottom;
};

double Luminance(const unsigned char* px) {
    return 0.2126 * px[0] + 0.7152 * px[1] + 0.0722 * px[2];
}

double MeanLuminance(const Picture& p) {
    double sum = 0.0;
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        sum += Luminance(&p.rgb[i]);
    return p.rgb.empty() ? 0.0 : sum / static_cast<double>(p.rgb.size() / 3);
}

double LuminanceSpread(const Picture& p) {
    const double mean = MeanLuminance(p);
    double sum = 0.0;
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
        const double d = Luminance(&p.rgb[i]) - mean;
        sum += d * d;
    }
    return p.rgb.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(p.rgb.size() / 3));
}

// Mean absolute difference of two pictures of one size, 0..255.
double Difference(const Picture& a, const Picture& b) {
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty())
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i)
        sum += std::abs(a.rgb[i] - b.rgb[i]);
    return sum / static_cast<double>(a.rgb.size());
}

struct Colour {
    double red = 0, green = 0, blue = 0;

    [[nodiscard]] double Luminance() const { return 0.2126 * red + 0.7152 * green + 0.0722 * blue; }
    // 0 for grey, 1 for a pure hue: (max - min) / max of the channels.
    [[nodiscard]] double Saturation() const {
        const double most = std::max({red, green, blue});
        return most <= 0.0 ? 0.0 : (most - std::min({red, green, blue})) / most;
    }
    [[nodiscard]] double DistanceTo(const Colour& o) const {
        return std::sqrt((red - o.red) * (red - o.red) + (green - o.green) * (green - o.green) +
                         (blue - o.blue) * (blue - o.blue));
    }
};

// The region's most common colour (channels in steps of 16, so one lit surface falls in one
// step) as the mean of its pixels, and the share of the region it covers.
std::pair<Colour, double> Dominant(const Picture& p, Region r) {
    std::vector<long> counts(4096, 0);
    std::vector<Colour> sums(4096);
    long total = 0;
    for (int y = static_cast<int>(r.top * p.height); y < static_cast<int>(r.bottom * p.height);
         ++y) {
        for (int x = static_cast<int>(r.left * p.width); x < static_cast<int>(r.right * p.width);
             ++x) {
            const unsigned char* px = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
            const int bin = (px[0] >> 4) << 8 | (px[1] >> 4) << 4 | (px[2] >> 4);
            ++counts[bin];
            sums[bin].red += px[0];
            sums[bin].green += px[1];
            sums[bin].blue += px[2];
            ++total;
        }
    }
    const auto best = std::max_element(counts.begin(), counts.end()) - counts.begin();
    const double n = static_cast<double>(std::max(1L, counts[best]));
    const Colour mean{sums[best].red / n, sums[best].green / n, sums[best].blue / n};
    return {mean,
            total == 0 ? 0.0 : static_cast<double>(counts[best]) / static_cast<double>(total)};
}

// The top rows over the road: in every view the sky shows there (buildings close in the sides).
// Only the rows above the HUD's score panel, which starts 16 px down at 720 px high.
constexpr Region TopCentre{0.46, 0.0, 0.54, 0.02};
// The lower half: the road under and ahead of the bike (the hood view keeps the road beside the
// tank, so the whole width counts).
constexpr Region LowerHalf{0.0, 0.5, 1.0, 1.0};

// [Runs]
struct Shot {
    double seconds;
    const char* camera;
};

class WindowE2E : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!_server.Start(why))
            GTEST_SKIP() << "no X server for the window tests: " << why;
    }

    // One ride in the window with its screenshots; the pictures by shot, in order.
    std::vector<Picture> Ride(const std::string& map, const std::string& time,
                              const std::vector<Shot>& shots, json& stats) {
        std::string at, cameras;
        for (const Shot& s : shots) {
            at += (at.empty() ? "" : ",") + std::to_string(s.seconds);
            cameras += (cameras.empty() ? "" : ",") + std::string(s.camera);
        }
        const fs::path shotDir = _dir / (map + time);
        const fs::path statsPath = _dir / (map + time + "-stats.json");
        const auto result = testsupport::RunLanesplit(
            // A fixed step makes the bot's ride the same on a busy machine as on an idle one.
            "--data-dir " + (_dir / "data").string() + " --log-level warning --fixed-step" +
                NoConsentForm + " --screenshot-at " + at + " --screenshot-cameras " + cameras +
                " --screenshot-dir " + shotDir.string() + " --frame-stats " + statsPath.string() +
                " ride --bot --seed 7 --map " + map + " --time " + time,
            _dir.Path(), _server.Environment());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        stats = json::parse(testsupport::ReadAll(statsPath), nullptr, false);
        std::vector<Picture> pictures;
        for (const Shot& s : shots) {
            char name[64];
            std::snprintf(name, sizeof name, "screenshot-%.2fs.png", s.seconds);
            pictures.push_back(Picture::Load(shotDir / name));
            EXPECT_EQ(pictures.back().width, 1280) << name << " missing or of the wrong size";
            EXPECT_EQ(pictures.back().height, 720) << name;
        }
        return pictures;
    }

    // Not one flat colour; the lower half mostly one surface, the road, grey by day (night
    // light tints it with the sky's blue); the top rows over the road one smooth blue-leaning
    // colour, the sky: by day unlike the road and brighter than it, at night bluer than it.
    static void ExpectARideScene(const Picture& p, const std::string& what, bool night = false) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(p.rgb.empty());
        EXPECT_GT(LuminanceSpread(p), 8.0) << "the picture is (nearly) one flat colour";
        const auto [road, roadShare] = Dominant(p, LowerHalf);
        const auto [sky, skyShare] = Dominant(p, TopCentre);
        const auto describe = [](const Colour& c) {
            return "rgb(" + std::to_string(static_cast<int>(c.red)) + "," +
                   std::to_string(static_cast<int>(c.green)) + "," +
                   std::to_string(static_cast<int>(c.blue)) + ")";
        };
        EXPECT_GT(roadShare, 0.2) << "no one surface fills the lower half (most common "
                                  << describe(road) << " covers " << roadShare << ")";
        if (!night) {
            EXPECT_LT(road.Saturation(), 0.35) << "the road " << describe(road) << " is not grey";
        }
        EXPECT_GT(skyShare, 0.5) << "the top rows over the road are not one smooth sky";
        EXPECT_GE(sky.blue, sky.red + 10.0) << "the sky " << describe(sky) << " is not blue";
        if (night) {
            // Both are dark at night; the sky is the bluer of the two.
            EXPECT_GT(sky.blue - sky.red, road.blue - road.red + 8.0)
                << "night sky " << describe(sky) << " and road " << describe(road) << " look alike";
        } else {
            EXPECT_GT(sky.DistanceTo(road), 25.0)
                << "sky " << describe(sky) << " and road " << describe(road) << " look alike";
            EXPECT_GT(sky.Luminance(), road.Luminance())
                << "the day sky " << describe(sky) << " is darker than the road " << describe(road);
        }
    }

    testsupport::TempDir _dir;
    XServer _server;
};

// Live particles per frame that only weather gives: the exhaust and the lights' halos stay
// well under 200 (about 90 at most on a dry City ride).
constexpr double WeatherParticles = 200.0;

TEST_F(WindowE2E, EveryCameraViewOfAWinterDayShowsRoadSkyAndSnow) {
    json stats;
    const std::vector<Shot> shots = {{4.0, "Back"}, {6.0, "Top"}, {8.0, "Front"}, {10.0, "Hood"}};
    const auto pictures = Ride("Winter", "Day", shots, stats);
    ASSERT_EQ(pictures.size(), shots.size());
    for (std::size_t i = 0; i < shots.size(); ++i) {
        ExpectARideScene(pictures[i], shots[i].camera);
        if (i > 0) {
            EXPECT_GT(Difference(pictures[i - 1], pictures[i]), 10.0)
                << shots[i].camera << " looks like " << shots[i - 1].camera;
        }
    }
    ASSERT_TRUE(stats.is_object()) << "no frame statistics were written";
    EXPECT_GT(stats["drawCalls"]["median"].get<double>(), 0.0);
    EXPECT_GT(stats["particles"]["median"].get<double>(), WeatherParticles)
        << "no snow on a Winter day";
}

// Two night pictures half a second apart: lightning may light one of them up.
TEST_F(WindowE2E, WinterNightRainsAndIsDarkerThanDay) {
    json dayStats, nightStats;
    const auto day = Ride("Winter", "Day", {{4.0, "Back"}}, dayStats);
    const auto night = Ride("Winter", "Night", {{4.0, "Back"}, {4.5, "Back"}}, nightStats);
    ASSERT_EQ(day.size(), 1u);
    ASSERT_EQ(night.size(), 2u);
    ExpectARideScene(night[0], "Winter night", /*night=*/true);
    const double dayLight = MeanLuminance(day[0]);
    const double nightLight = std::min(MeanLuminance(night[0]), MeanLuminance(night[1]));
    EXPECT_LT(nightLight, dayLight * 0.8)
        << "night (" << nightLight << ") is not darker than day (" << dayLight << ")";
    ASSERT_TRUE(nightStats.is_object()) << "no frame statistics were written";
    EXPECT_GT(nightStats["particles"]["median"].get<double>(), WeatherParticles)
        << "no rain on a Winter night";
}

TEST_F(WindowE2E, CityDayAndNightShowRoadAndSkyAndNightIsDarker) {
    json dayStats, nightStats;
    const auto day = Ride("City", "Day", {{4.0, "Back"}}, dayStats);
    const auto night = Ride("City", "Night", {{4.0, "Back"}}, nightStats);
    ASSERT_EQ(day.size(), 1u);
    ASSERT_EQ(night.size(), 1u);
    ExpectARideScene(day[0], "City day");
    ExpectARideScene(night[0], "City night", /*night=*/true);
    EXPECT_LT(MeanLuminance(night[0]), MeanLuminance(day[0]) * 0.8);
    ASSERT_TRUE(dayStats.is_object()) << "no frame statistics were written";
    EXPECT_LT(dayStats["particles"]["median"].get<double>(), WeatherParticles)
        << "a dry City day is full of particles";
}

// [Race screens]
// The share of a region's pixels within `tolerance` of a colour.
double ShareNear(const Picture& p, Region r, Colour c, double tolerance) {
    long near = 0;
    long total = 0;
    for (int y = static_cast<int>(r.top * p.height); y < static_cast<int>(r.bottom * p.height);
         ++y) {
        for (int x = static_cast<int>(r.left * p.width); x < static_cast<int>(r.right * p.width);
             ++x) {
            const unsigned char* px = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
            near += Colour{double(px[0]), double(px[1]), double(px[2])}.DistanceTo(c) <= tolerance
                        ? 1
                        : 0;
            ++total;
        }
    }
    return total == 0 ? 0.0 : static_cast<double>(near) / static_cast<double>(total);
}

constexpr Colour TextWhite{250, 250, 250};
constexpr Colour ButtonYellow{255, 194, 13};
// The dialogs' panel over the dimmed scene: (0.12, 0.13, 0.16) at 94 % over 38 % of the scene.
constexpr Colour DialogPanel{30, 33, 40};
constexpr Region DistancePanel{20.0 / 1280, 16.0 / 720, 250.0 / 1280, 92.0 / 720};
constexpr Region ScreenCentre{0.4, 0.35, 0.6, 0.5};
constexpr Region Corners{0.0, 0.55, 0.12, 0.8};

// A free ride scripted to show each screen in turn, stepped 1/60 s a frame in the window so the
// scenario's times hold: a pause and a resume by the back key, a crash into a slow car, the
// second chance declined by a tap on its button, the results, and a tap on restart.
TEST_F(WindowE2E, RaceScreensShowInTurnAndRestartStartsANewRun) {
    const fs::path scenario = _dir / "screens.json";
    {
        std::ofstream out(scenario);
        out << R"({
  "mode": "freeride", "map": "Village", "time": "Day", "seed": 11, "seconds": 19,
  "bike": {"model": "kestrel_300"}, "traffic": false,
  "placed": [{"kind": "civet_sedan", "lane": 2, "z": 280, "speed": 30}],
  "timeline": [
    {"time": 0, "gas": true},
    {"time": 4.0, "gas": true, "buttons": ["Escape"]},
    {"time": 4.1, "gas": true},
    {"time": 5.5, "gas": true, "buttons": ["Escape"]},
    {"time": 5.6, "gas": true},
    {"time": 14.0, "gas": true, "tap": "HUD/DialogCanvas/ExtraLife/dialog/panel/cancel"},
    {"time": 17.5, "gas": true, "tap": "HUD/DialogCanvas/GameOver/container/panel/restartButton"}
  ]
})";
    }
    const fs::path shotDir = _dir / "screens";
    const fs::path tracePath = _dir / "screens-trace.jsonl";
    const double shots[] = {3.0, 4.6, 13.5, 17.0, 18.3};
    const auto result = testsupport::RunLanesplit(
        "--data-dir " + (_dir / "data").string() + " --log-level warning --fixed-step" +
            NoConsentForm +
            // No advert fills: the game-over interstitial would cover the results.
            " --set ads.fill_rate=0" + " --screenshot-at 3,4.6,13.5,17,18.3 --screenshot-dir " +
            shotDir.string() + " ride --camera Back --scenario " + scenario.string() + " --trace " +
            tracePath.string(),
        _dir.Path(), _server.Environment());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<Picture> pictures;
    for (double at : shots) {
        char name[64];
        std::snprintf(name, sizeof name, "screenshot-%.2fs.png", at);
        pictures.push_back(Picture::Load(shotDir / name));
        ASSERT_EQ(pictures.back().width, 1280) << name;
    }
    const Picture& hud = pictures[0];
    const Picture& pause = pictures[1];
    const Picture& dialog = pictures[2];
    const Picture& results = pictures[3];
    const Picture& restarted = pictures[4];

    // The HUD: the distance panel with its white figures over the ride; no dialog.
    ExpectARideScene(hud, "HUD");
    EXPECT_GT(ShareNear(hud, DistancePanel, TextWhite, 30.0), 0.03)
        << "no figures in the distance panel";
    EXPECT_LT(ShareNear(hud, ScreenCentre, DialogPanel, 12.0), 0.3) << "a dialog covers the ride";
    // Each dialog: the panel in the middle with white text, the scene dimmed around it.
    for (const auto& [picture, what] :
         {std::pair{&pause, "pause"}, std::pair{&dialog, "second chance"},
          std::pair{&results, "results"}}) {
        SCOPED_TRACE(what);
        EXPECT_GT(ShareNear(*picture, ScreenCentre, DialogPanel, 12.0), 0.4) << "no dialog panel";
        EXPECT_LT(MeanLuminance(*picture), MeanLuminance(hud) * 0.75) << "the scene is not dimmed";
    }
    EXPECT_GT(ShareNear(pause, {0.4, 0.2, 0.6, 0.3}, TextWhite, 30.0), 0.02) << "no pause title";
    // The resume button has the keys' focus: the yellow ring runs 4 to 8 pixels above it (the
    // button's top edge at y 436, the pause centred in the room above the banner), the panel
    // shows between the two.
    EXPECT_GT(ShareNear(pause, {0.45, 429.0 / 720, 0.55, 432.0 / 720}, ButtonYellow, 40.0), 0.8)
        << "no focus ring over the resume button";
    EXPECT_LT(ShareNear(pause, {0.45, 433.5 / 720, 0.55, 435.0 / 720}, ButtonYellow, 40.0), 0.2)
        << "the ring lies on the button instead of around it";
    // The second chance offers its yellow advert button; the results their yellow restart.
    EXPECT_GT(ShareNear(dialog, {0.4, 0.51, 0.6, 0.58}, ButtonYellow, 40.0), 0.3)
        << "no advert button";
    EXPECT_GT(ShareNear(results, {0.62, 0.75, 0.77, 0.8}, ButtonYellow, 40.0), 0.3)
        << "no restart button";
    // After the tap on restart: the ride again, no dialog.
    ExpectARideScene(restarted, "restarted");
    EXPECT_LT(ShareNear(restarted, ScreenCentre, DialogPanel, 12.0), 0.3)
        << "a dialog is still open";

    // The trace agrees: paused, game over, then a new run from the start.
    std::ifstream trace(tracePath);
    std::string line;
    bool paused = false, over = false, restartedRun = false;
    while (std::getline(trace, line)) {
        const json frame = json::parse(line);
        const std::string status = frame["status"].get<std::string>();
        paused = paused || status == "Paused";
        over = over || status == "GameOver";
        restartedRun =
            restartedRun || (over && status == "Starting" && frame["km"].get<double>() < 0.01);
    }
    EXPECT_TRUE(paused);
    EXPECT_TRUE(over);
    EXPECT_TRUE(restartedRun) << "the restart button did not start a new run";

    // A ride in the window is a game run: the results paid into the player's save, which keeps
    // the run's record and counted the launch.
    const auto exported = testsupport::RunLanesplit(
        "--data-dir " + (_dir / "data").string() + " save export -", _dir.Path());
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const json save = json::parse(exported.out, nullptr, false);
    ASSERT_TRUE(save.is_object()) << exported.out;
    EXPECT_GT(save["coins"]["value"].get<int>(), 28000) << "the results paid nothing in";
    EXPECT_GT(save["highscore"]["value"].get<int>(), 0);
    EXPECT_GT(save["customMaxDist_Village"]["value"].get<double>(), 0.1);
    EXPECT_EQ(save["launchCount"]["value"], 1);
}

// A near pass at 10.68 s (the headless scenario's frame): its "+100" rises beside the bike.
TEST_F(WindowE2E, NearPassNoticeFloatsOverTheRide) {
    const fs::path scenario = LANESPLIT_SOURCE_DIR "/tests/app/scenarios/near_pass.json";
    const fs::path shotDir = _dir / "nearpass";
    const auto result = testsupport::RunLanesplit(
        "--data-dir " + (_dir / "data").string() + " --log-level warning --fixed-step" +
            NoConsentForm +
            " --screenshot-at 10,10.85 --screenshot-cameras Back,Back --screenshot-dir " +
            shotDir.string() + " ride --scenario " + scenario.string(),
        _dir.Path(), _server.Environment());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Picture before = Picture::Load(shotDir / "screenshot-10.00s.png");
    const Picture notice = Picture::Load(shotDir / "screenshot-10.85s.png");
    ASSERT_EQ(notice.width, 1280);
    // Back view: the notice starts at 40 % of the width (a pass on the left), 220 units up.
    constexpr Region Where{0.28, 0.45, 0.52, 0.72};
    EXPECT_GT(ShareNear(notice, Where, TextWhite, 25.0),
              ShareNear(before, Where, TextWhite, 25.0) + 0.01)
        << "no white notice beside the motorbike";
}

// Closing the window (SDL turns SIGTERM into the same quit event) ends the ride cleanly: exit
// code 0 and the ride's summary, as when the ride runs out.
TEST_F(WindowE2E, ClosingTheWindowEndsTheRideWithItsSummary) {
    const fs::path shotDir = _dir / "close";
    const std::string out = (_dir / "close-out.json").string();
    const std::string err = (_dir / "close-err.txt").string();
    const pid_t pid = SpawnGame(_server,
                                {"--data-dir", (_dir / "data").string(), "--log-level", "warning",
                                 "--screenshot-at", "1", "--screenshot-dir", shotDir.string(),
                                 "ride", "--bot", "--audio", "none", "--seconds", "600"},
                                out, err);
    ASSERT_GT(pid, 0);
    // The ride is under way once its first screenshot is written (up to a minute on a slow
    // machine).
    const fs::path shot = shotDir / "screenshot-1.00s.png";
    bool started = false;
    for (int i = 0; i < 600 && !started; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        started = fs::exists(shot);
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(started) << "the ride never reached its first second";
    ASSERT_TRUE(WIFEXITED(status))
        << "the game died of signal " << WTERMSIG(status) << ": " << testsupport::ReadAll(err);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const json summary = json::parse(testsupport::ReadAll(out), nullptr, false);
    ASSERT_TRUE(summary.is_object()) << testsupport::ReadAll(out);
    EXPECT_EQ(summary["map"], "Village");
    EXPECT_LT(summary["seconds"].get<double>(), 600.0);
}

// A fresh installation's ride in the window asks for advertising consent first: after four
// seconds under the form the countdown has not ended, the bike has not left the start and the
// form's accept button is on the screen.
TEST_F(WindowE2E, AFreshInstallationsRideWaitsUnderTheConsentForm) {
    const fs::path shotDir = _dir / "consent";
    const auto result = testsupport::RunLanesplit(
        "--data-dir " + (_dir / "fresh").string() +
            " --log-level warning --fixed-step --screenshot-at 3 --screenshot-dir " +
            shotDir.string() + " ride --bot --seed 7 --seconds 4 --audio none",
        _dir.Path(), _server.Environment());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const json summary = json::parse(result.out, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << result.out;
    EXPECT_EQ(summary["status"], "Starting");
    EXPECT_EQ(summary["distanceKm"].get<double>(), 0.0);
    EXPECT_EQ(summary["score"].get<double>(), 0.0);
    const Picture shot = Picture::Load(shotDir / "screenshot-3.00s.png");
    ASSERT_EQ(shot.width, 1280);
    // The accept button: the game's yellow.
    const auto [button, share] = Dominant(shot, Region{0.53, 0.63, 0.69, 0.70});
    EXPECT_GT(share, 0.5);
    EXPECT_GT(button.red, 200.0);
    EXPECT_GT(button.green, 150.0);
    EXPECT_LT(button.blue, 80.0);
}

// Leaving the window and coming back, as a desktop does it (the window unmapped, mapped again
// and given the focus, by xdotool): the ride is on its pause screen when the player is back.
TEST_F(WindowE2E, LeavingTheWindowAndComingBackPausesTheRide) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    const fs::path shotDir = _dir / "away";
    const std::string out = (_dir / "away-out.json").string();
    const std::string err = (_dir / "away-err.txt").string();
    const pid_t pid =
        SpawnGame(_server,
                  {"--data-dir", (_dir / "data").string(), "--log-level", "warning", "--set",
                   "consent.answer=not_required", "--screenshot-at", "5,9", "--screenshot-dir",
                   shotDir.string(), "ride", "--bot", "--seconds", "10", "--audio", "none"},
                  out, err);
    ASSERT_GT(pid, 0);
    // In game by its fifth second (the countdown takes about three).
    const fs::path inGame = shotDir / "screenshot-5.00s.png";
    bool riding = false;
    for (int i = 0; i < 600 && !riding; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        riding = fs::exists(inGame);
    }
    // With no window manager on the server, mapping the window again does not give it the
    // focus: xdotool gives it, as a desktop's window manager would.
    const std::string xdotool =
        "DISPLAY=" + _server.Display() + " xdotool search --name '^Lanesplit$'";
    const int away = std::system((xdotool + " windowunmap --sync && sleep 0.5 && " + xdotool +
                                  " windowmap --sync && " + xdotool + " windowfocus --sync")
                                     .c_str());
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(riding) << "the ride never reached its fifth second";
    EXPECT_EQ(away, 0) << "xdotool could not hide and show the window";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << testsupport::ReadAll(err);
    const json summary = json::parse(testsupport::ReadAll(out), nullptr, false);
    ASSERT_TRUE(summary.is_object()) << testsupport::ReadAll(out);
    EXPECT_EQ(summary["status"], "Paused");
    // The pause screen's resume button: the game's yellow in the screen's middle.
    const Picture shot = Picture::Load(shotDir / "screenshot-9.00s.png");
    ASSERT_EQ(shot.width, 1280);
    const auto [button, share] = Dominant(shot, Region{0.42, 0.61, 0.58, 0.67});
    EXPECT_GT(share, 0.5);
    EXPECT_GT(button.red, 180.0);
    EXPECT_LT(button.blue, 80.0);
}

// [A player's first two launches]
// The game from a fresh data folder, played with real keys and clicks (xdotool) in the window:
// the consent form, the story and its skip, the profile editor, the main screen, the settings
// changed and closed, the exit question; then a second launch. Screenshots are taken every
// second of the game's own clock and read as they come, so each step waits for what it needs
// on the screen, not for a time that a busy machine might miss.
class PlayerSession {
public:
    // `extra` goes on the command line before the screenshot options (settings of the run);
    // `perSecond` screenshots are taken each second (a shot's number counts them from 1).
    PlayerSession(const XServer& server, const fs::path& dataDir, const fs::path& shotDir,
                  std::vector<std::string> extra = {}, int perSecond = 1)
        : _server(server), _shotDir(shotDir), _perSecond(perSecond) {
        std::string at;
        for (int s = 1; s <= SessionSeconds * _perSecond; ++s)
            at += (at.empty() ? "" : ",") + Seconds(s);
        _out = (shotDir.parent_path() / (shotDir.filename().string() + "-out.json")).string();
        _err = (shotDir.parent_path() / (shotDir.filename().string() + "-err.txt")).string();
        std::vector<std::string> args = {"--data-dir", dataDir.string(), "--log-level", "warning"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"--screenshot-at", at, "--screenshot-dir", shotDir.string()});
        _pid = SpawnGame(server, args, _out, _err);
    }
    ~PlayerSession() { Stop(); }

    // The next screenshot that `wanted` accepts, with its second; the pictures before it are
    // passed by. Nothing (second 0) when the game ends or the session's time runs out first.
    std::pair<int, Picture> WaitFor(const std::function<bool(const Picture&)>& wanted) {
        while (_next <= SessionSeconds * _perSecond) {
            const int second = _next;
            Picture shot = Load(second);
            if (shot.rgb.empty())
                return {0, {}};
            ++_next;
            if (wanted(shot))
                return {second, std::move(shot)};
        }
        return {0, {}};
    }

    // The screenshot of `second`, the ones before it passed by.
    std::pair<int, Picture> At(int second) {
        _next = std::max(_next, second);
        return WaitFor([](const Picture&) { return true; });
    }

    // Keys go to the window, which has the keyboard focus from its first key on, as a player's
    // would (focusing it again before each key would be the window losing and taking the focus:
    // the game's pause and return, which may swallow a key).
    void Keys(const std::string& keys) {
        if (!_focused) {
            Xdotool("windowfocus --sync " + Window());
            _focused = true;
        }
        // Each key held a tenth of a second, as a finger holds it, with a pause after.
        std::string presses;
        std::istringstream names(keys);
        for (std::string key; names >> key;)
            presses += " keydown " + key + " sleep 0.1 keyup " + key + " sleep 0.1";
        if (!presses.empty())
            Xdotool(presses.substr(1));
    }
    // A key held down for `seconds` (its repeats are the game's).
    void Hold(const std::string& key, double seconds) {
        Keys("");
        Xdotool("keydown " + key + " sleep " + std::to_string(seconds) + " keyup " + key);
    }
    // A key pressed (down) or let go, held between the two as long as the caller waits.
    void Key(const std::string& key, bool down) {
        Keys("");
        Xdotool((down ? "keydown " : "keyup ") + key);
    }
    // The number of the next screenshot to be read.
    [[nodiscard]] int Next() const { return _next; }
    // The screenshots taken in `seconds`.
    [[nodiscard]] int Shots(double seconds) const {
        return static_cast<int>(std::ceil(seconds * _perSecond));
    }

    // A click at window pixels (1280 x 720).
    void Click(int x, int y) {
        Xdotool("mousemove --window " + Window() + " " + std::to_string(x) + " " +
                std::to_string(y) + " click 1");
    }

    // Closes the game as the desktop does (SDL turns SIGTERM into the window's quit) and gives
    // its exit code.
    int Stop() {
        if (_pid <= 0)
            return _status;
        kill(_pid, SIGTERM);
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
        _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return _status;
    }
    [[nodiscard]] std::string Errors() const { return testsupport::ReadAll(_err); }

    static constexpr int SessionSeconds = 90;

private:
    // Waits for the screenshot of `second` (up to a minute; the file is read again until it
    // decodes whole, as it may still be being written).
    Picture Load(int second) {
        char name[64];
        std::snprintf(name, sizeof name, "screenshot-%ss.png", Seconds(second).c_str());
        const fs::path path = _shotDir / name;
        for (int i = 0; i < 1200; ++i) {
            if (fs::exists(path)) {
                Picture p = Picture::Load(path);
                if (p.width == 1280 && p.height == 720)
                    return p;
            } else if (_pid > 0 && waitpid(_pid, &_status, WNOHANG) == _pid) {
                _pid = -1;
                return {};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return {};
    }

    const std::string& Window() {
        if (_window.empty()) {
            const std::string command = "DISPLAY=" + _server.Display() +
                                        " timeout 60 xdotool search --sync --name '^Lanesplit$'";
            if (FILE* pipe = popen(command.c_str(), "r")) {
                char line[64] = {};
                if (std::fgets(line, sizeof line, pipe) != nullptr)
                    _window = std::to_string(std::strtoul(line, nullptr, 10));
                pclose(pipe);
            }
        }
        return _window;
    }

    void Xdotool(const std::string& arguments) {
        const std::string command =
            "DISPLAY=" + _server.Display() + " xdotool " + arguments + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << "xdotool " << arguments;
    }

    const XServer& _server;
    fs::path _shotDir;
    std::string _out, _err, _window;
    pid_t _pid = -1;
    int _status = -1;
    int _next = 1;
    int _perSecond = 1;

    // The game-clock time of shot `number`, as the game names its file ("2.50").
    [[nodiscard]] std::string Seconds(int number) const {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(number) / _perSecond);
        return text;
    }
    bool _focused = false;
};

// What the screens look like, by their colours at known places of a 1280 x 720 window: a
// plain stretch of each dialog's panel, its yellow button, the main screen's red career button
// and yellow title, the settings' title, sound switch and speed unit.
constexpr Colour PanelGrey{30, 32, 40};
constexpr Colour SwitchGreen{77, 186, 0};
constexpr Colour CareerRed{219, 51, 41};
constexpr Region ConsentPanel{0.28, 0.52, 0.72, 0.55};
constexpr Region ConsentTitle{0.36, 0.26, 0.64, 0.33};
constexpr Region ConsentAccept{0.53, 0.63, 0.69, 0.69};
constexpr Region ProfilePanel{0.3, 0.55, 0.7, 0.64};
constexpr Region ProfileOk{0.53, 0.68, 0.7, 0.74};
constexpr Region ExitPanel{0.3, 0.515, 0.7, 0.565};
constexpr Region ExitCancel{0.56, 0.62, 0.67, 0.67};
constexpr Region CareerButton{0.2, 0.61, 0.33, 0.68};
constexpr Region MenuTitle{0.02, 0.17, 0.35, 0.29};
constexpr Region SettingsTitle{0.41, 0.05, 0.59, 0.11};
constexpr Region SettingsClose{0.41, 0.87, 0.59, 0.93};
constexpr Region SoundSwitch{0.65, 0.155, 0.74, 0.22};
constexpr Region SpeedUnitMph{0.65, 0.765, 0.74, 0.81};
constexpr Region TopBar{0.0, 0.0, 1.0, 0.03};
constexpr Region BottomBar{0.0, 0.97, 1.0, 1.0};
constexpr Region Middle{0.0, 0.2, 1.0, 0.8};

double MeanLuminanceOf(const Picture& p, Region r) {
    double sum = 0.0;
    long n = 0;
    for (int y = static_cast<int>(r.top * p.height); y < static_cast<int>(r.bottom * p.height); ++y)
        for (int x = static_cast<int>(r.left * p.width); x < static_cast<int>(r.right * p.width);
             ++x, ++n)
            sum += Luminance(&p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3]);
    return n == 0 ? 0.0 : sum / static_cast<double>(n);
}

bool Panel(const Picture& p, Region plain) {
    return ShareNear(p, plain, PanelGrey, 12.0) > 0.8;
}
bool ConsentForm(const Picture& p) {
    return Panel(p, ConsentPanel) && ShareNear(p, ConsentAccept, ButtonYellow, 50.0) > 0.3;
}
// The story between its letterbox bars: both bars black, a lit picture between them.
bool Story(const Picture& p) {
    return MeanLuminanceOf(p, TopBar) < 2.0 && MeanLuminanceOf(p, BottomBar) < 2.0 &&
           MeanLuminanceOf(p, Middle) > 10.0;
}
bool ProfileEditor(const Picture& p) {
    return Panel(p, ProfilePanel) && ShareNear(p, ProfileOk, ButtonYellow, 50.0) > 0.3;
}
// Undimmed: no dialog over it.
bool MainScreen(const Picture& p) {
    return ShareNear(p, CareerButton, CareerRed, 20.0) > 0.5 &&
           ShareNear(p, MenuTitle, ButtonYellow, 40.0) > 0.05;
}
bool SettingsPanel(const Picture& p) {
    return ShareNear(p, SettingsTitle, ButtonYellow, 40.0) > 0.05 &&
           ShareNear(p, SettingsClose, ButtonYellow, 40.0) > 0.3;
}
bool SoundOn(const Picture& p) {
    return ShareNear(p, SoundSwitch, SwitchGreen, 40.0) > 0.5;
}
bool MphChosen(const Picture& p) {
    return ShareNear(p, SpeedUnitMph, ButtonYellow, 50.0) > 0.4;
}
bool ExitQuestion(const Picture& p) {
    return Panel(p, ExitPanel) && ShareNear(p, ExitCancel, ButtonYellow, 50.0) > 0.3;
}

TEST_F(WindowE2E, APlayersFirstTwoLaunchesThroughEveryStartUpScreen) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xdotool (scripts/setup installs it)";
    const fs::path data = _dir / "player";
    {
        PlayerSession game(_server, data, _dir / "first");
        // The consent form, with its title drawn, over the start-up; nothing moves beneath it for
        // longer than the start-up would wait for an answer.
        const auto [asked, consent] = game.WaitFor(ConsentForm);
        ASSERT_GT(asked, 0) << "no consent form: " << game.Errors();
        EXPECT_GT(ShareNear(consent, ConsentTitle, TextWhite, 30.0), 0.05) << "no title drawn";
        const auto [later, stillAsked] = game.At(asked + 6);
        ASSERT_GT(later, 0);
        EXPECT_TRUE(ConsentForm(stillAsked)) << "the form went away unanswered";
        EXPECT_LT(Difference(consent, stillAsked), 1.0) << "the game moved under the form";
        game.Keys("Return");

        // The story, between its letterbox bars; skipped with its button.
        const auto [storySecond, story] = game.WaitFor(Story);
        ASSERT_GT(storySecond, 0) << "no story after the consent";
        game.Click(1160, 672);

        // The profile editor of a new rider: a new name typed in, then OK.
        const auto [profileSecond, profile] = game.WaitFor(ProfileEditor);
        ASSERT_GT(profileSecond, 0) << "no profile editor after the story";
        // The old name goes with Backspace held down (the field repeats it), the new one is
        // typed after a frame has surely passed: a slow machine's frame then never holds both.
        game.At(profileSecond + 1);  // open for a second: the name field has the keys
        game.Hold("BackSpace", 5.0);
        game.At(game.Next() + 1);
        game.Keys("N o v a");
        game.At(game.Next() + 1);
        game.Click(790, 508);

        // The main screen; its settings: the sound switched off with Enter on the focused
        // switch, miles per hour clicked, closed with Escape.
        ASSERT_GT(game.WaitFor(MainScreen).first, 0) << "no main screen after the profile";
        game.Click(1143, 47);
        const auto [settingsSecond, settings] = game.WaitFor(SettingsPanel);
        ASSERT_GT(settingsSecond, 0) << "the settings did not open";
        EXPECT_TRUE(SoundOn(settings));
        EXPECT_FALSE(MphChosen(settings));
        game.Keys("Return");
        game.Click(890, 568);
        const auto [changedSecond, changed] =
            game.WaitFor([](const Picture& p) { return SettingsPanel(p) && !SoundOn(p); });
        ASSERT_GT(changedSecond, 0) << "the sound switch did not turn off";
        EXPECT_TRUE(MphChosen(changed)) << "miles per hour was not chosen";
        game.Keys("Escape");
        ASSERT_GT(game.WaitFor(MainScreen).first, 0) << "the settings did not close";

        // The exit question on the back key, and back to the main screen.
        game.Keys("Escape");
        ASSERT_GT(game.WaitFor(ExitQuestion).first, 0) << "no exit question";
        game.Keys("Escape");
        ASSERT_GT(game.WaitFor(MainScreen).first, 0) << "the exit question did not close";
        EXPECT_EQ(game.Stop(), 0) << game.Errors();
    }
    {
        // The second launch: no consent form and no story, straight to the main screen; the
        // settings show what was chosen.
        PlayerSession game(_server, data, _dir / "second");
        const auto [menuSecond, menu] = game.WaitFor([](const Picture& p) {
            EXPECT_FALSE(ConsentForm(p)) << "consent asked again";
            EXPECT_FALSE(Story(p)) << "the story played again";
            return MainScreen(p);
        });
        ASSERT_GT(menuSecond, 0) << "no main screen on the second launch: " << game.Errors();
        game.Click(1143, 47);
        const auto [settingsSecond, settings] = game.WaitFor(SettingsPanel);
        ASSERT_GT(settingsSecond, 0) << "the settings did not open";
        EXPECT_FALSE(SoundOn(settings)) << "the sound is on again";
        EXPECT_TRUE(MphChosen(settings)) << "the speed unit is km/h again";
        EXPECT_EQ(game.Stop(), 0) << game.Errors();
    }
    const auto exported =
        testsupport::RunLanesplit("--data-dir " + data.string() + " save export -", _dir.Path());
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const json save = json::parse(exported.out, nullptr, false);
    ASSERT_TRUE(save.is_object()) << exported.out;
    EXPECT_EQ(save["name"]["value"], "Nova");
    EXPECT_EQ(save["sfx"]["value"], 0.0);
    EXPECT_EQ(save["speedUnitKMH"]["value"], false);
    EXPECT_EQ(save["scenarioVideo"]["value"], false);
    EXPECT_EQ(save["launchCount"]["value"], 2);
}

// [The garage]
// A returning rider with the starting coins and no motorbike yet, played with real clicks: the
// garage from the main screen on the first bike, bought; each tab opened; a paint for sale
// previewed with its price (the body's pixels change colour), bought; a top speed step bought;
// and the save holds each.
constexpr Colour GaragePanel{31, 33, 41};
constexpr Colour ItemBack{51, 56, 66};
constexpr Colour DecalBack{140, 145, 158};
constexpr Colour CancelGray{107, 115, 128};
constexpr Region BuyButton{1050.0 / 1280, 630.0 / 720, 1250.0 / 1280, 690.0 / 720};
constexpr Region CancelButton{830.0 / 1280, 630.0 / 720, 1010.0 / 1280, 690.0 / 720};
constexpr Region ColorTab{30.0 / 1280, 630.0 / 720, 160.0 / 1280, 690.0 / 720};
// The first item's swatch in an open list, and the first upgrade card.
constexpr Region FirstSwatch{44.0 / 1280, 490.0 / 720, 170.0 / 1280, 550.0 / 720};
constexpr Region FirstCard{44.0 / 1280, 470.0 / 720, 220.0 / 1280, 500.0 / 720};
// Where the bike stands on its turntable, clear of the stats panel.
constexpr Region Bike{0.3, 0.3, 0.55, 0.65};

// The share of a region's pixels whose red clearly leads (the first paint is red).
double RedShare(const Picture& p, Region r) {
    long red = 0;
    long total = 0;
    for (int y = static_cast<int>(r.top * p.height); y < static_cast<int>(r.bottom * p.height); ++y)
        for (int x = static_cast<int>(r.left * p.width); x < static_cast<int>(r.right * p.width);
             ++x, ++total) {
            const unsigned char* px = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
            red += px[0] > 60 && px[0] > 1.6 * px[1] && px[0] > 1.4 * px[2] ? 1 : 0;
        }
    return total == 0 ? 0.0 : static_cast<double>(red) / static_cast<double>(total);
}

bool GarageForSale(const Picture& p) {
    return !MainScreen(p) && ShareNear(p, BuyButton, ButtonYellow, 50.0) > 0.4 &&
           ShareNear(p, CancelButton, CancelGray, 30.0) > 0.4;
}
bool GarageTabs(const Picture& p) {
    return ShareNear(p, ColorTab, GaragePanel, 14.0) > 0.4 &&
           ShareNear(p, CancelButton, CancelGray, 30.0) < 0.1;
}

TEST_F(WindowE2E, TheGarageBuysTheFirstBikePaintsItAndUpgradesIt) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xdotool (scripts/setup installs it)";
    const fs::path data = _dir / "garage";
    fs::create_directories(data);
    const fs::path backup = _dir / "rider.json";
    {
        std::ofstream file(backup);
        file << R"({"name": {"type": "string", "value": "Nova"},
                    "scenarioVideo": {"type": "bool", "value": false},
                    "trainingScenario": {"type": "bool", "value": false},
                    "coins": {"type": "int32", "value": 28000}})";
    }
    const auto imported = testsupport::RunLanesplit(
        "--data-dir " + data.string() + " save import " + backup.string(), _dir.Path());
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    {
        PlayerSession game(
            _server, data, _dir / "shots",
            {"--set", "consent.answer=not_required", "--set", "consent.latency_seconds=0"});
        ASSERT_GT(game.WaitFor(MainScreen).first, 0) << "no main screen: " << game.Errors();
        game.Click(240, 554);  // the garage button

        const auto [forSale, firstBike] = game.WaitFor(GarageForSale);
        ASSERT_GT(forSale, 0) << "the garage did not open on the first bike for sale";
        EXPECT_GT(RedShare(firstBike, Bike), 0.03) << "no red bike on the turntable";
        game.Click(1150, 660);  // buy
        ASSERT_GT(game.WaitFor(GarageTabs).first, 0) << "the tabs did not come with the bike";

        // Each tab opens its own list or cards above the tabs.
        game.Click(255, 660);
        ASSERT_GT(game.WaitFor([](const Picture& p) {
                          return ShareNear(p, FirstSwatch, DecalBack, 20.0) > 0.3;
                      })
                      .first,
                  0)
            << "no decal list";
        game.Click(575, 660);
        ASSERT_GT(game.WaitFor([](const Picture& p) {
                          return ShareNear(p, FirstSwatch, Colour{26, 26, 26}, 16.0) > 0.3;
                      })
                      .first,
                  0)
            << "no tire list";
        game.Click(415, 660);
        ASSERT_GT(game.WaitFor([](const Picture& p) {
                          return ShareNear(p, FirstCard, ItemBack, 16.0) > 0.3 &&
                                 ShareNear(p, FirstSwatch, Colour{26, 26, 26}, 16.0) < 0.1;
                      })
                      .first,
                  0)
            << "no upgrade cards";
        game.Click(95, 660);
        const auto [paints, red] = game.WaitFor([](const Picture& p) {
            return ShareNear(p, FirstSwatch, Colour{215, 38, 61}, 60.0) > 0.3;
        });
        ASSERT_GT(paints, 0) << "no paint list";

        // The second paint (dark, for sale) tried on: the bike turns dark and buying is offered.
        game.Click(269, 520);
        const auto [tried, dark] = game.WaitFor(
            [](const Picture& p) { return ShareNear(p, CancelButton, CancelGray, 30.0) > 0.4; });
        ASSERT_GT(tried, 0) << "the paint for sale was not offered";
        EXPECT_LT(RedShare(dark, Bike), RedShare(red, Bike) * 0.5)
            << "the body kept its colour under the preview";
        EXPECT_GT(Difference(red, dark), 1.0);
        game.Click(1150, 660);  // buy it
        ASSERT_GT(game.WaitFor([](const Picture& p) {
                          return ShareNear(p, CancelButton, CancelGray, 30.0) < 0.1;
                      })
                      .first,
                  0);

        // A top speed step from the upgrades tab's first card.
        game.Click(415, 660);
        ASSERT_GT(game.WaitFor([](const Picture& p) {
                          return ShareNear(p, FirstCard, ItemBack, 16.0) > 0.3;
                      })
                      .first,
                  0);
        game.Click(132, 530);
        game.At(game.Next() + 1);
        EXPECT_EQ(game.Stop(), 0) << game.Errors();
    }
    const auto exported =
        testsupport::RunLanesplit("--data-dir " + data.string() + " save export -", _dir.Path());
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const json save = json::parse(exported.out, nullptr, false);
    ASSERT_TRUE(save.is_object()) << exported.out;
    // 15,000 for the bike, 500 for the paint, 400 for the step.
    EXPECT_EQ(save["coins"]["value"], 28000 - 15000 - 500 - 400);
    EXPECT_EQ(save["carPurchased_kestrel_300"]["value"], true);
    EXPECT_EQ(save["carLastSelectedColor_kestrel_300"]["value"], 1);
    EXPECT_EQ(save["carItems_kestrel_300_color"]["value"], json::array({1}));
    EXPECT_EQ(save["carMaxSpeed_kestrel_300"]["value"], 1);
}

// [The showroom]
// Every catalogue motorbike and every tire kind pictured by `lanesplit showroom --all`: one
// picture each, named after it, none blank, no two alike.
TEST_F(WindowE2E, TheShowroomPicturesEveryMotorbikeAndTire) {
    const auto catalogue = content::MotorbikeCatalogue::Load();
    ASSERT_TRUE(catalogue) << catalogue.Error();
    std::vector<std::string> bikes;
    for (const game::CarData& car : catalogue.Value())
        bikes.push_back(car.model);
    struct Run {
        const char* flags;
        const char* folder;
        std::vector<std::string> names;
    };
    const Run runs[] = {{"", "bikes", bikes}, {" --tires", "tires", content::TireNames()}};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.flags);
        const fs::path shots = _dir / run.folder;
        const auto result =
            testsupport::RunLanesplit("--log-level warning --screenshot-dir " + shots.string() +
                                          " showroom --all" + run.flags,
                                      _dir.Path(), _server.Environment());
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::vector<Picture> pictures;
        for (const std::string& name : run.names) {
            pictures.push_back(Picture::Load(shots / (name + ".png")));
            ASSERT_EQ(pictures.back().width, 1280) << name << " missing or of the wrong size";
            EXPECT_GT(LuminanceSpread(pictures.back()), 8.0) << name << " is (nearly) blank";
        }
        for (std::size_t i = 0; i < pictures.size(); ++i)
            for (std::size_t j = i + 1; j < pictures.size(); ++j)
                EXPECT_GT(Difference(pictures[i], pictures[j]), 1.0)
                    << run.names[i] << " and " << run.names[j] << " look alike";
    }
}

// [A career race won, then one lost]
// Short races of a test catalogue laid over the built-in one: a 300 m race without rivals or
// traffic that holding the gas wins, then a 6 s race against the clock with one slow rival that
// is lost standing still, the rival's cursor ahead.
constexpr const char* CareerOverlay = R"({
  "racers": [
    {"label": "Player", "name": "Nova", "country": "GB", "color": "#F2C230", "stars": 1,
     "avatar": "avatar0"},
    {"label": "Racer1", "name": "Vexa Quill", "country": "HU", "color": "#D9822B", "stars": 2,
     "avatar": "avatar1", "vehicleName": "rival_sport", "vehiclePr": 240}
  ],
  "positionPictures": ["Career/Position1", "Career/Position2"],
  "racerRows": 2,
  "maps": [{"name": "Test Riders", "mapType": "Village", "unlockLevel": 0, "races": [
    {"id": 0, "mode": "NoTraffic", "timeOfDay": "Day", "difficulty": 0.0, "distance": 300,
     "trafficRate": 0.0, "trafficMobility": 0.0, "policeRate": 0.0, "racers": [],
     "prizeCoin": 1234, "prizeXp": 100},
    {"id": 1, "mode": "Timed", "timeOfDay": "Day", "difficulty": 0.0, "distance": 3000, "time": 6,
     "trafficRate": 0.0, "trafficMobility": 0.0, "policeRate": 0.0, "racers": ["Racer1"],
     "prizeCoin": 2000, "prizeXp": 200}]}]
})";

// A returning rider with a motorbike, the story and the first tutorial steps behind them.
constexpr const char* ReturningRider = R"({
  "name": {"type": "string", "value": "Nova"},
  "lastSelectedCarModel": {"type": "string", "value": "kestrel_300"},
  "carPurchased_kestrel_300": {"type": "bool", "value": true},
  "scenarioVideo": {"type": "bool", "value": false},
  "trainingScenario": {"type": "bool", "value": false},
  "tutorialGangSelect": {"type": "bool", "value": false},
  "trainingMap": {"type": "bool", "value": false}
})";

// Where things are on the career screens at 1280 x 720 (window pixels, and regions of them).
constexpr int CareerButtonX = 300, CareerButtonY = 466;
constexpr int VillageGangX = 205, VillageGangY = 310;
constexpr int FirstRacePointX = 220, FirstRacePointY = 280;
constexpr int RaceButtonX = 1040, RaceButtonY = 638;
constexpr int ContinueX = 640, ContinueY = 657;
constexpr Colour GangArtGreen{100, 150, 70};
constexpr Colour RaceRed{230, 51, 41};
constexpr Colour LoseRed{219, 51, 41};
constexpr Colour CursorRed{219, 51, 41};
constexpr Region GangsTitle{0.03, 0.18, 0.17, 0.24};
constexpr Region VillageArt{0.07, 0.36, 0.25, 0.5};
constexpr Region LockedGangBar{0.31, 0.52, 0.48, 0.58};
constexpr Region MapPanelPlain{0.665, 0.655, 0.96, 0.67};
constexpr Region MapRaceButton{0.72, 0.885, 0.9, 0.925};
constexpr Region RaceTitle{0.38, 0.14, 0.62, 0.175};
constexpr Region RacerList{0.02, 0.26, 0.2, 0.31};
constexpr Region OverTheRoad{0.3, 0.28, 0.7, 0.5};
constexpr Region RaceEndVerdict{0.35, 0.04, 0.65, 0.13};
constexpr Region RaceEndContinue{0.42, 0.88, 0.58, 0.94};
// The results' yellow next (after a win) or restart (after a loss), right of home and garage.
constexpr Region ResultsOnward{0.6, 0.725, 0.76, 0.775};

// The daily bonus panel: its yellow title and collect button over the dimmed main screen.
bool DailyBonusPanel(const Picture& p) {
    return ShareNear(p, {0.4, 0.09, 0.6, 0.145}, ButtonYellow, 40.0) > 0.1 &&
           ShareNear(p, {0.63, 0.81, 0.8, 0.87}, ButtonYellow, 50.0) > 0.4;
}
bool GangScreen(const Picture& p) {
    return ShareNear(p, GangsTitle, ButtonYellow, 40.0) > 0.08 &&
           ShareNear(p, VillageArt, GangArtGreen, 60.0) > 0.4 &&
           ShareNear(p, LockedGangBar, PanelGrey, 20.0) > 0.5;
}
bool MapPanel(const Picture& p) {
    // The panel lets a little of the map through.
    return ShareNear(p, MapPanelPlain, PanelGrey, 20.0) > 0.6 &&
           ShareNear(p, MapRaceButton, RaceRed, 40.0) > 0.5;
}
// The race panel in a ride: the race's title in yellow over the road, the racer list on the left.
bool RaceHud(const Picture& p) {
    return ShareNear(p, RaceTitle, ButtonYellow, 40.0) > 0.03 &&
           ShareNear(p, RacerList, PanelGrey, 40.0) > 0.3;
}
// A rival's cursor: its red disc over the road ahead, nearly whole while the rival is close
// (the barns' red by the road is darker).
int CursorPixels(const Picture& p) {
    return static_cast<int>(ShareNear(p, OverTheRoad, CursorRed, 45.0) *
                            (OverTheRoad.right - OverTheRoad.left) * p.width *
                            (OverTheRoad.bottom - OverTheRoad.top) * p.height);
}
bool RaceEnd(const Picture& p, bool won) {
    return ShareNear(p, RaceEndVerdict, won ? ButtonYellow : LoseRed, 40.0) > 0.08 &&
           ShareNear(p, RaceEndContinue, ButtonYellow, 50.0) > 0.4;
}
bool Results(const Picture& p) {
    return ShareNear(p, ResultsOnward, ButtonYellow, 50.0) > 0.4 && !RaceEnd(p, true) &&
           !RaceEnd(p, false);
}

// The run's screenshots go where a developer can look at them afterwards (under the tests'
// temporary folder, emptied first), else into `fallback`.
fs::path ShotFolder(const fs::path& fallback) {
    const char* folder = std::getenv("LANESPLIT_TEST_TMP");
    if (folder == nullptr)
        return fallback;
    const fs::path shots = fs::path(folder) / "career-e2e" / "shots";
    fs::remove_all(shots);
    fs::create_directories(shots);
    return shots;
}

// Keeps the checked pictures of a run where a developer can look at them afterwards.
void KeepPicture(const Picture& p, const std::string& name) {
    const char* folder = std::getenv("LANESPLIT_TEST_TMP");
    if (folder == nullptr || p.rgb.empty())
        return;
    const fs::path kept = fs::path(folder) / "career-e2e";
    fs::create_directories(kept);
    std::ofstream out(kept / (name + ".ppm"), std::ios::binary);
    out << "P6\n" << p.width << " " << p.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(p.rgb.data()),
              static_cast<std::streamsize>(p.rgb.size()));
}

TEST_F(WindowE2E, ACareerRaceWonThenOneLostThroughTheScreens) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xdotool (scripts/setup installs it)";
    const fs::path data = _dir / "career";
    const fs::path overlay = _dir / "races.json";
    const fs::path seed = _dir / "rider.json";
    std::ofstream(overlay) << CareerOverlay;
    std::ofstream(seed) << ReturningRider;
    const auto imported = testsupport::RunLanesplit(
        "--data-dir " + data.string() + " save import " + seed.string(), _dir.Path());
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    {
        PlayerSession game(
            _server, data, ShotFolder(_dir / "careershots"),
            {"--set", "races.overlay=" + overlay.string(), "--set", "consent.answer=not_required",
             "--set", "consent.latency_seconds=0", "--set", "ads.fill_rate=0"},
            2);
        ASSERT_GT(game.WaitFor(MainScreen).first, 0) << "no main screen: " << game.Errors();
        // A new save's first day has its daily bonus due: its panel opens over the main screen
        // a moment later, and the back key closes it.
        const int bonusBy = game.Next() + game.Shots(4.0);
        const auto [bonusSecond, bonus] = game.WaitFor([&game, bonusBy](const Picture& p) {
            return DailyBonusPanel(p) || game.Next() > bonusBy;
        });
        if (bonusSecond > 0 && DailyBonusPanel(bonus)) {
            game.Keys("Escape");
            ASSERT_GT(game.WaitFor(MainScreen).first, 0) << "the daily bonus did not close";
        }
        game.Click(CareerButtonX, CareerButtonY);
        const auto [gangsSecond, gangs] = game.WaitFor(GangScreen);
        ASSERT_GT(gangsSecond, 0) << "the career button opened no gangs";
        KeepPicture(gangs, "gangs");
        game.Click(VillageGangX, VillageGangY);
        const auto [mapSecond, map] = game.WaitFor(MapPanel);
        ASSERT_GT(mapSecond, 0) << "the village gang opened no map with its race panel";
        KeepPicture(map, "map-panel");
        game.Click(FirstRacePointX, FirstRacePointY);
        game.At(game.Next() + game.Shots(1.0));
        game.Click(RaceButtonX, RaceButtonY);

        // The first race, won with the gas held.
        ASSERT_GT(game.WaitFor(RaceHud).first, 0) << "the race button started no race";
        game.Key("Up", true);
        const auto [wonSecond, won] =
            game.WaitFor([](const Picture& p) { return RaceEnd(p, true); });
        game.Key("Up", false);
        ASSERT_GT(wonSecond, 0) << "the 300 m race ended in no win";
        KeepPicture(won, "race-end-won");
        game.Click(ContinueX, ContinueY);
        ASSERT_GT(game.WaitFor(Results).first, 0) << "continue showed no results";
        game.At(game.Next() + game.Shots(2.0));  // the coins count up before the buttons take keys
        game.Keys("Return");                     // next: back to the map, the next race current

        // The second race, against the clock, lost standing still behind the rival's cursor.
        ASSERT_GT(game.WaitFor(MapPanel).first, 0) << "next led back to no map";
        game.At(game.Next() + game.Shots(1.0));  // a scene's first frames take no clicks
        game.Click(RaceButtonX, RaceButtonY);
        const auto [cursorSecond, cursor] = game.WaitFor([](const Picture& p) {
            return (RaceHud(p) && CursorPixels(p) > 500) || RaceEnd(p, false);
        });
        ASSERT_GT(cursorSecond, 0) << "the second race never showed";
        EXPECT_GT(CursorPixels(cursor), 500) << "no cursor over the rival ahead";
        KeepPicture(cursor, "race-hud-cursor");
        const auto [lostSecond, lost] =
            game.WaitFor([](const Picture& p) { return RaceEnd(p, false); });
        ASSERT_GT(lostSecond, 0) << "the timed race ended in no loss";
        KeepPicture(lost, "race-end-lost");
        game.Click(ContinueX, ContinueY);
        ASSERT_GT(game.WaitFor(Results).first, 0) << "continue showed no results";
        game.At(game.Next() + game.Shots(2.0));
        game.Keys("Return");  // restart
        const auto [againSecond, again] = game.WaitFor(RaceHud);
        ASSERT_GT(againSecond, 0) << "restart raced no race again";
        EXPECT_EQ(game.Stop(), 0) << game.Errors();
    }
    const auto exported =
        testsupport::RunLanesplit("--data-dir " + data.string() + " save export -", _dir.Path());
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const json save = json::parse(exported.out, nullptr, false);
    ASSERT_TRUE(save.is_object()) << exported.out;
    EXPECT_EQ(save["Village_currentRace"]["value"], 1) << "the won race opened the next";
    EXPECT_EQ(save["Village_1_loseRaceCount"]["value"], 1) << "the lost race counted once";
    EXPECT_EQ(save["wins"]["value"], 1);
    EXPECT_GE(save["coins"]["value"].get<int>(), 28000 + 1234) << "the prize was not paid";
}

// Without a display the game says so and exits with 3 (scripts/play then lets the bot ride
// headless); SDL's fall-back to drawing off screen does not count as a display.
// [Rewards]
// A returning rider with a motorbike on a fixed day: the daily bonus's calendar opens over the
// main screen with day 1 due; collected with a click, the coin counter on the bar counts up to
// the new total, and the save holds the claim and tomorrow as the next bonus day.
constexpr Colour DueDayOrange{250, 115, 26};
// The top right corners of the first two day cells, clear of their figures and icons.
constexpr Region DayOneCell{290.0 / 1280, 126.0 / 720, 316.0 / 1280, 148.0 / 720};
constexpr Region DayTwoCell{416.0 / 1280, 126.0 / 720, 442.0 / 1280, 148.0 / 720};
constexpr Region CollectButton{800.0 / 1280, 585.0 / 720, 1020.0 / 1280, 630.0 / 720};
constexpr Region CoinCounter{930.0 / 1280, 30.0 / 720, 1080.0 / 1280, 72.0 / 720};

bool CalendarDayOneDue(const Picture& p) {
    return ShareNear(p, DayOneCell, DueDayOrange, 40.0) > 0.6 &&
           ShareNear(p, DayTwoCell, DueDayOrange, 40.0) < 0.05 &&
           ShareNear(p, CollectButton, ButtonYellow, 50.0) > 0.4;
}

// Mean absolute difference of two pictures inside a region, 0..255.
double RegionDifference(const Picture& a, const Picture& b, Region r) {
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty())
        return 0.0;
    double sum = 0.0;
    long n = 0;
    for (int y = static_cast<int>(r.top * a.height); y < static_cast<int>(r.bottom * a.height); ++y)
        for (int x = static_cast<int>(r.left * a.width); x < static_cast<int>(r.right * a.width);
             ++x)
            for (int c = 0; c < 3; ++c, ++n) {
                const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 3 + c;
                sum += std::abs(a.rgb[i] - b.rgb[i]);
            }
    return n == 0 ? 0.0 : sum / static_cast<double>(n);
}

TEST_F(WindowE2E, TheDailyBonusOpensOnDayOneAndItsCoinsCountUpOnTheBar) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xdotool (scripts/setup installs it)";
    const fs::path data = _dir / "bonus";
    fs::create_directories(data);
    const fs::path backup = _dir / "rider.json";
    {
        std::ofstream file(backup);
        file << R"({"name": {"type": "string", "value": "Nova"},
                    "scenarioVideo": {"type": "bool", "value": false},
                    "trainingScenario": {"type": "bool", "value": false},
                    "lastSelectedCarModel": {"type": "string", "value": "kestrel_300"},
                    "carPurchased_kestrel_300": {"type": "bool", "value": true},
                    "coins": {"type": "int32", "value": 28000}})";
    }
    const auto imported = testsupport::RunLanesplit(
        "--data-dir " + data.string() + " save import " + backup.string(), _dir.Path());
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    {
        // Tuesday 10 March 2026, 09:00 in a zone two hours east of UTC.
        PlayerSession game(
            _server, data, _dir / "shots",
            {"--set", "consent.answer=not_required", "--set", "consent.latency_seconds=0", "--set",
             "clock.start_utc=1773126000", "--set", "clock.utc_offset_minutes=120"});
        const auto [due, calendar] = game.WaitFor(CalendarDayOneDue);
        ASSERT_GT(due, 0) << "no calendar with day 1 due: " << game.Errors();
        game.Click(910, 608);  // collect
        const auto [closed, first] = game.WaitFor(MainScreen);
        ASSERT_GT(closed, 0) << "the calendar did not close after the claim";
        // The counter counts for a second: one of the pictures around it shows it part-way
        // (another figure or the blink's colour), and it settles on a new figure.
        std::vector<Picture> after{first};
        for (int i = 0; i < 3; ++i)
            after.push_back(game.At(game.Next()).second);
        const Picture& settled = after.back();
        ASSERT_FALSE(settled.rgb.empty());
        EXPECT_GT(RegionDifference(calendar, settled, CoinCounter), 1.0)
            << "the coin counter shows the old figure";
        bool partWay = false;
        for (std::size_t i = 0; i + 2 < after.size(); ++i)
            partWay = partWay || RegionDifference(after[i], settled, CoinCounter) > 1.0;
        EXPECT_TRUE(partWay) << "the counter jumped to its figure without counting";
        EXPECT_EQ(game.Stop(), 0) << game.Errors();
    }
    const auto exported =
        testsupport::RunLanesplit("--data-dir " + data.string() + " save export -", _dir.Path());
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const json save = json::parse(exported.out, nullptr, false);
    ASSERT_TRUE(save.is_object()) << exported.out;
    EXPECT_EQ(save["coins"]["value"], 29000);
    EXPECT_EQ(save["lastClaimedDailyLoginBonusDayNumber"]["value"], 1);
    EXPECT_EQ(save["nextLoginBonusDate"]["value"], "03/11/2026");
}

TEST(WindowWithoutDisplay, SaysSoAndExitsWithThree) {
    const struct {
        const char* environment;
        bool oneLine;  // a dead X display lets libwayland print its own complaint too
    } cases[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", true},
        {"env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:219", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        testsupport::TempDir dir;
        const auto result = testsupport::RunLanesplit(
            "--data-dir " + (dir / "data").string() + " ride --bot --seconds 1 --audio none",
            dir.Path(), std::string(c.environment) + " " + WindowSanitizerOptions);
        EXPECT_EQ(result.exitCode, 3) << result.err;
        if (c.oneLine) {
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        }
        EXPECT_NE(result.err.find("lanesplit: no display could be opened"), std::string::npos)
            << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
}

}  // namespace
