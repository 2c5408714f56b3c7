// One ride, start to summary: load the ride's world, open the trace, step the frames, sum up.
// A tool ride sets its in-memory save up as the scenario says; a game run rides on the player's
// save (installed by the command) and leaves its settings as they are.
//
// Index: [World] [Input] [Trace] [Frames] [Summary] [Run]
#include "app/RideRunner.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>

#include "content/scenes/RideWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"
#include "engine/input/Input.h"
#include "engine/input/ScopedPollHook.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/career/RacingController.h"
#include "game/career/RacingUIController.h"
#include "game/controls/Autopilot.h"
#include "game/controls/InputController.h"
#include "game/data/DataController.h"
#include "game/hud/ExtraLifeUIController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/run/RideTelemetry.h"
#include "game/traffic/AIController.h"
#include "game/traffic/TrafficController.h"
#include "game/vehicle/CarController.h"

namespace app {
namespace {

// Quality is fixed for tool rides: the device estimate would differ between machines.
constexpr int HeadlessQualityLevel = 2;

// Keys and pads give gas by hand; the touch modes give it automatically (so tilt and the wheel
// can be played with one hand on a desktop), as the ride world sets it for tool rides.
bool ManualGas(game::ControlMode mode) {
    return mode == game::ControlMode::JOYSTICK;
}

// [World]

void ApplyOverrides(const BikeOverrides& o, game::CarData& car) {
    if (o.maxSpeed)
        car.maxSpeed = *o.maxSpeed;
    if (o.braking)
        car.braking = *o.braking;
    if (o.handling)
        car.handling = *o.handling;
    if (o.acceleration)
        car.acceleration = *o.acceleration;
    if (o.nitro)
        car.nitro = *o.nitro;
    if (o.xRotationFactor)
        car.xRotationFactor = *o.xRotationFactor;
    if (o.width)
        car.size.x = *o.width;
    if (o.length)
        car.size.y = *o.length;
    if (o.maxEngineGear)
        car.maxEngineGear = *o.maxEngineGear;
    if (o.hasExtraLife)
        car.hasExtraLife = *o.hasExtraLife;
}

// A game run leaves the player's settings and bike as they are: what the command line names
// rides for this run only, and a scenario's set-up of the save (upgrades, volumes) is a tool's.
void OverrideForRun(const RideScenario& s, content::RideWorldOptions& o) {
    using game::DataController;
    o.save = {};
    o.save.selectBike = false;
    o.bike.clear();
    if (!s.bike.empty()) {
        DataController::OverrideCarModelForRun(s.bike);
    }
    if (s.camera) {
        DataController::OverrideCameraModeForRun(*s.camera);
    }
    if (s.controls) {
        DataController::OverrideControlModeForRun(*s.controls, ManualGas(*s.controls)
                                                                   ? game::AccelerationMode::MANUEL
                                                                   : game::AccelerationMode::AUTO);
    }
    const bool upgraded = s.upgradeMaxSpeed != 0 || s.upgradeBraking != 0 ||
                          s.upgradeHandling != 0 || s.upgradeAcceleration != 0 ||
                          s.upgradeNitro != 0;
    if (upgraded || s.sfxVolume || s.musicVolume) {
        engine::Log::Warning(
            "ride: the scenario's upgrades and volumes are not applied on the player's save "
            "(ride headless without --save to try them)");
    }
}

content::RideWorldOptions WorldOptions(const RideScenario& s, bool adverts) {
    content::RideWorldOptions o;
    o.mode = s.mode;
    o.map = s.map;
    o.timeOfDay = s.timeOfDay;
    o.bike = s.bike;
    o.traffic = s.traffic;
    o.seed = s.seed;
    o.race = s.race;
    o.race.timeOfDay = s.timeOfDay;
    o.race.racers.clear();
    o.rivals = s.raceRacers;
    o.catalogueRace = s.catalogueRace;
    if (s.catalogueRace) {
        o.tuneRace = [&overrides = s.raceOverrides](game::RaceData& race) {
            overrides.ApplyTo(race);
        };
    }
    o.onlineGame.Seed = static_cast<int>(s.seed);
    o.onlineGame.IsPlayer1 = s.isPlayer1;
    o.onlineGame.Opponent.Name = "Opponent";
    o.targetDistanceKm = s.targetDistanceKm;
    o.tuneBike = [&overrides = s.overrides](game::CarData& car) { ApplyOverrides(overrides, car); };
    o.save.quality = HeadlessQualityLevel;
    o.save.controls = s.controls.value_or(game::ControlMode::JOYSTICK);
    o.save.sensitivity = 6.0f;
    o.save.camera = s.camera.value_or(game::CameraMode::Hood);
    o.save.sfxVolume = s.sfxVolume;
    o.save.musicVolume = s.musicVolume;
    o.save.ownsBike = true;
    o.save.upgradeLevels = {s.upgradeMaxSpeed, s.upgradeBraking, s.upgradeHandling,
                            s.upgradeAcceleration, s.upgradeNitro};
    // The window shows adverts as a phone would; headless rides (paced to the clock or not)
    // have none: nobody could close them.
    o.adverts = adverts;
    if (s.playerSave) {
        OverrideForRun(s, o);
    }
    return o;
}

// [Input] The timeline as pad buttons and the "Horizontal" axis (the JOYSTICK mode).
class TimelineFeeder {
public:
    explicit TimelineFeeder(const std::vector<TimelineEntry>& timeline) : _timeline(timeline) {}

    void Poll(int frame) {
        if (_tapped) {
            // The tap's finger has lifted: no touch in the frames after it.
            engine::Input::SetTouches({});
            _tapped = false;
        }
        const TimelineEntry* latest = nullptr;
        while (_next < _timeline.size() && _timeline[_next].frame <= frame) {
            const TimelineEntry& e = _timeline[_next++];
            if (e.steering)
                _steering = *e.steering;
            if (e.gas)
                _gas = *e.gas;
            if (e.brake)
                _brake = *e.brake;
            if (e.nitro)
                _nitro = *e.nitro;
            if (e.frontLift)
                _frontLift = *e.frontLift;
            latest = &e;
            if (!e.tap.empty()) {
                Tap(e.tap);
            }
        }
        if (latest != nullptr) {
            Hold(*latest);
        }
        // From its first step on the timeline steers: a window's devices set the axis in
        // their poll every frame, before this one.
        if (_next > 0) {
            engine::Input::SetAxis("Horizontal", _steering);
        }
    }

    [[nodiscard]] bool HasPending() const { return _next < _timeline.size(); }

private:
    // Each button and key is set once per step to what the step holds, so one held across
    // steps stays down (no release and press between them, which the game reads as a tap).
    // Buttons and keys listed in a step are held for that step only.
    void Hold(const TimelineEntry& e) {
        using engine::Input;
        std::array<bool, Input::JoystickButtonCount> buttons{};
        buttons[Input::ButtonY] = _gas;
        buttons[Input::ButtonB] = _brake;
        buttons[Input::ButtonX] = _nitro;
        buttons[Input::ButtonA] = _frontLift;
        for (int b : e.buttons) {
            if (b >= 0 && b < Input::JoystickButtonCount)
                buttons[static_cast<std::size_t>(b)] = true;
        }
        for (int b = 0; b < Input::JoystickButtonCount; ++b) {
            Input::SetJoystickButton(b, buttons[static_cast<std::size_t>(b)]);
        }
        std::array<bool, static_cast<std::size_t>(engine::KeyCode::Count)> keys{};
        for (engine::KeyCode k : e.keys) {
            keys[static_cast<std::size_t>(k)] = true;
        }
        for (std::size_t k = 0; k < keys.size(); ++k) {
            Input::SetKey(static_cast<engine::KeyCode>(k), keys[k]);
        }
    }

    // Down and up within one frame, as a quick tap lands: the interface's event system
    // presses and releases whatever is drawn on top at that point.
    void Tap(const std::string& path) {
        engine::GameObject* target = engine::SceneManager::ActiveScene().Find(path);
        const auto* rect =
            target != nullptr ? target->GetComponent<engine::RectTransform>() : nullptr;
        if (rect == nullptr || !target->ActiveInHierarchy()) {
            engine::Log::Warning("ride: tap at {}: no shown screen element there", path);
            return;
        }
        engine::Touch touch;
        touch.position = rect->CanvasBounds().Center() * engine::Canvas::ScaleFactor();
        touch.phase = engine::TouchPhase::Ended;
        engine::Input::SetTouches({&touch, 1});
        _tapped = true;
    }

    const std::vector<TimelineEntry>& _timeline;
    std::size_t _next = 0;
    float _steering = 0.0f;
    bool _gas = false, _brake = false, _nitro = false, _frontLift = false;
    bool _tapped = false;
};

// [Trace] The events of one frame, kept in a fixed list so a frame allocates nothing.
struct FrameEvents {
    static constexpr std::size_t Capacity = 32;
    struct Entry {
        enum class Kind : std::uint8_t { NearPass, Hit, Crash, Realign, Wrap, Finish } kind;
        int direction = 0;
        float value = 0.0f;
        game::CollisionType side = game::CollisionType::None;
    };
    std::array<Entry, Capacity> entries{};
    std::size_t count = 0;
    std::size_t dropped = 0;

    void Add(const Entry& e) {
        if (count < Capacity) {
            entries[count++] = e;
        } else {
            ++dropped;
        }
    }
};

// Floats as "%.9g": enough digits to tell any two floats apart, so equal traces mean equal bits.
void AppendFloat(fmt::memory_buffer& out, float v) {
    fmt::format_to(std::back_inserter(out), "{:.9g}", v);
}

void AppendLine(fmt::memory_buffer& out, int frame, const FrameEvents& events) {
    using game::GameController;
    auto it = std::back_inserter(out);
    fmt::format_to(it, "{{\"frame\":{},\"t\":", frame);
    AppendFloat(out, engine::Time::unscaledTime());
    fmt::format_to(it, ",\"status\":\"{}\"", game::ToString(GameController::Status));
    if (const game::CarController* bike = GameController::PlayerCar.Get()) {
        const glm::vec3 p = bike->GetPosition();
        fmt::format_to(it, ",\"x\":");
        AppendFloat(out, p.x);
        fmt::format_to(it, ",\"z\":");
        AppendFloat(out, p.z);
        // The distance the player is shown, km: grows without a jump at a level wrap.
        fmt::format_to(it, ",\"km\":");
        AppendFloat(out, bike->GetDistance());
        fmt::format_to(it, ",\"speed\":");
        AppendFloat(out, bike->CurrentSpeed);
        fmt::format_to(it, ",\"gear\":{},\"rpm\":", bike->CurrentGear);
        AppendFloat(out, bike->CurrentRpm);
        fmt::format_to(it, ",\"lane\":{},\"car\":\"{}\"", bike->CurrentLaneIndex,
                       game::ToString(bike->carStatus));
    }
    fmt::format_to(it, ",\"score\":");
    AppendFloat(out, GameController::SelfScore);
    fmt::format_to(it, ",\"multiplier\":{},\"nitro\":", GameController::SelfScoreMultiplier);
    AppendFloat(out, GameController::NitroTimeLeft);
    // The input state the motorbike read this frame.
    fmt::format_to(it, ",\"steer\":");
    AppendFloat(out, game::InputController::steeringAngle);
    fmt::format_to(it, ",\"gas\":{},\"brake\":{}", game::InputController::isGasPressed,
                   game::InputController::isBrakePressed);
    fmt::format_to(it, ",\"events\":[");
    for (std::size_t i = 0; i < events.count; ++i) {
        const auto& e = events.entries[i];
        if (i > 0)
            fmt::format_to(it, ",");
        using Kind = FrameEvents::Entry::Kind;
        switch (e.kind) {
            case Kind::NearPass:
                fmt::format_to(it, "{{\"nearPass\":{},\"points\":", e.direction);
                AppendFloat(out, e.value);
                fmt::format_to(it, "}}");
                break;
            case Kind::Hit:
                fmt::format_to(it, "{{\"hit\":\"{}\"}}", game::ToString(e.side));
                break;
            case Kind::Crash:
                fmt::format_to(it, "{{\"crash\":\"{}\"}}", game::ToString(e.side));
                break;
            case Kind::Realign:
                fmt::format_to(it, "\"realign\"");
                break;
            case Kind::Wrap:
                fmt::format_to(it, "{{\"wrap\":");
                AppendFloat(out, e.value);
                fmt::format_to(it, "}}");
                break;
            case Kind::Finish:
                fmt::format_to(it, "\"finish\"");
                break;
        }
    }
    if (events.dropped > 0)
        fmt::format_to(it, ",{{\"dropped\":{}}}", events.dropped);
    fmt::format_to(it, "]}}\n");
}

// The ride's telemetry as it happens: the events of the frame being stepped, for its trace line,
// and the counts for the summary; the trace's hash and file.
struct Counts {
    int nearPasses = 0;
    int hits = 0;
    int crashes = 0;
    int realigns = 0;
    int wraps = 0;
    bool finished = false;
};

class RideRecorder {
public:
    explicit RideRecorder(std::unique_ptr<std::ofstream> trace)
        : _trace(std::move(trace)),
          _nearPass(game::RideTelemetry::nearPass,
                    [this](int direction, float points) {
                        Add({Kind::NearPass, direction, points, game::CollisionType::None});
                        ++_counts.nearPasses;
                    }),
          _hit(game::RideTelemetry::hit,
               [this](game::CollisionType side) {
                   Add({Kind::Hit, 0, 0.0f, side});
                   ++_counts.hits;
               }),
          _crash(game::RideTelemetry::crash,
                 [this](game::CollisionType side) {
                     Add({Kind::Crash, 0, 0.0f, side});
                     ++_counts.crashes;
                 }),
          _realign(game::RideTelemetry::realign,
                   [this] {
                       Add({Kind::Realign, 0, 0.0f, game::CollisionType::None});
                       ++_counts.realigns;
                   }),
          _wrap(game::RideTelemetry::wrap,
                [this](float length) {
                    Add({Kind::Wrap, 0, length, game::CollisionType::None});
                    ++_counts.wraps;
                }),
          _finish(game::RideTelemetry::finish, [this] {
              Add({Kind::Finish, 0, 0.0f, game::CollisionType::None});
              _counts.finished = true;
          }) {
        _line.reserve(512);
    }
    RideRecorder(const RideRecorder&) = delete;
    RideRecorder& operator=(const RideRecorder&) = delete;

    void BeginFrame() {
        _events.count = 0;
        _events.dropped = 0;
    }
    // The frame's trace line, hashed and written.
    void EndFrame(int frame) {
        _line.clear();
        AppendLine(_line, frame, _events);
        _hash = HashBytes(_hash, _line.data(), _line.size());
        if (_trace)
            _trace->write(_line.data(), static_cast<std::streamsize>(_line.size()));
    }
    engine::Result<void> FinishTrace(const std::string& tracePath) {
        if (_trace) {
            _trace->flush();
            if (!*_trace)
                return engine::Fail("trace: writing " + tracePath + " failed");
        }
        return {};
    }

    [[nodiscard]] const Counts& counts() const { return _counts; }
    [[nodiscard]] std::uint64_t hash() const { return _hash; }

private:
    using Kind = FrameEvents::Entry::Kind;
    void Add(const FrameEvents::Entry& e) { _events.Add(e); }

    std::unique_ptr<std::ofstream> _trace;
    FrameEvents _events;
    Counts _counts;
    fmt::memory_buffer _line;
    std::uint64_t _hash = HashSeed;
    engine::ScopedSubscription<int, float> _nearPass;
    engine::ScopedSubscription<game::CollisionType> _hit;
    engine::ScopedSubscription<game::CollisionType> _crash;
    engine::ScopedSubscription<> _realign;
    engine::ScopedSubscription<float> _wrap;
    engine::ScopedSubscription<> _finish;
};

// No file when `tracePath` is empty (the hash is still taken).
engine::Result<std::unique_ptr<std::ofstream>> OpenTrace(const std::string& tracePath) {
    if (tracePath.empty())
        return std::unique_ptr<std::ofstream>();
    auto trace = std::make_unique<std::ofstream>(tracePath, std::ios::binary | std::ios::trunc);
    if (!*trace)
        return engine::Fail("trace: cannot write " + tracePath);
    return trace;
}

// [Frames] Who feeds a frame's input: a window's devices first, then the bot or the timeline
// (so their controls win while the window still answers its own keys).
class RideInput {
public:
    RideInput(const RideScenario& s, RideLoop* loop) : _loop(loop), _timeline(s.timeline) {
        if (s.botSkill)
            _bot.emplace(*s.botSkill, s.seed);
    }

    void Poll(int frame) {
        if (_loop != nullptr)
            _loop->PollDevices();
        if (_bot) {
            _bot->Poll();
        } else {
            _timeline.Poll(frame);
        }
    }
    // Timeline steps still to come (a tap on the results screen after the game over).
    [[nodiscard]] bool HasPendingSteps() const { return !_bot && _timeline.HasPending(); }

private:
    RideLoop* _loop;
    std::optional<game::Autopilot> _bot;
    TimelineFeeder _timeline;
};

// The rivals' paces a scenario sets, laid over their vehicles each time the traffic is ready
// (the start and every restart), so the referee's race is the scenario's.
class RivalPaces {
public:
    explicit RivalPaces(const std::vector<float>& speedsKmh)
        : _speeds(speedsKmh), _ready(game::TrafficController::trafficReady, [this] { Apply(); }) {}

private:
    void Apply() const {
        const game::RacingController* catalogue = game::RacingController::Instance();
        if (catalogue == nullptr) {
            return;
        }
        const std::vector<game::RacerLabels>& rivals = catalogue->currentRace.racers;
        for (std::size_t i = 0; i < _speeds.size() && i < rivals.size(); ++i) {
            if (game::AIController* rival = catalogue->GetAiControllerForRacer(rivals[i])) {
                rival->minSpeed = rival->maxSpeed = rival->topSpeed = _speeds[i];
            }
        }
    }

    const std::vector<float>& _speeds;
    engine::ScopedSubscription<> _ready;
};

// What a career ride's summary tells beyond the run: whether the race offered its skip.
struct RaceWatch {
    bool skipOffered = false;

    void Frame() {
        const game::GameController* run = game::GameController::Instance();
        const game::ExtraLifeUIController* dialog =
            run != nullptr ? run->extraLifeUIController : nullptr;
        if (dialog != nullptr && dialog->IsOpen() && dialog->IsRaceForm()) {
            skipOffered = true;
        }
    }
};

// After the first frame the spawner has made and reset its traffic: placed vehicles join the
// road then.
engine::Result<void> PlaceVehicles(const std::vector<PlacedVehicle>& placed) {
    int missing = 0;
    if (game::TrafficController* traffic = game::TrafficController::Instance()) {
        for (const PlacedVehicle& p : placed) {
            if (traffic->PlaceTraffic(p.kind, p.x, p.z, p.speedKmh) == nullptr)
                ++missing;
        }
    } else {
        missing = static_cast<int>(placed.size());
    }
    if (missing > 0) {
        return engine::Fail(
            "placed: " + std::to_string(missing) +
            " vehicle(s) could not be placed (unknown kind, or none of that kind idle)");
    }
    return {};
}

// Steps frames until the loop or the scenario's length ends the ride, or its game over does;
// the number of frames stepped.
engine::Result<int> StepFrames(const RideScenario& s, RideLoop* loop, RideRecorder& recorder,
                               RaceWatch& race) {
    RideInput input(s, loop);
    const RivalPaces paces(s.raceOverrides.rivalSpeedsKmh);
    int frame = 0;
    const engine::ScopedPollHook pollHook([&] { input.Poll(frame); });
    const int totalFrames = std::max(1, static_cast<int>(std::lround(s.seconds * 60.0f)));
    for (;; ++frame) {
        float stepSeconds = engine::Frame::HeadlessStepSeconds;
        if (loop != nullptr) {
            const std::optional<float> next = loop->NextFrame();
            if (!next)
                return frame;
            stepSeconds = *next;
        } else if (frame >= totalFrames) {
            return frame;
        }
        recorder.BeginFrame();
        engine::Frame::Step(stepSeconds);
        if (frame == 0) {
            if (const auto placed = PlaceVehicles(s.placed); !placed)
                return engine::Fail(placed.Error());
        }
        if (loop != nullptr)
            loop->EndFrame();
        recorder.EndFrame(frame);
        race.Frame();
        // A headless ride ends at its game over, unless its timeline still has steps to take
        // there (a tap on the results screen).
        if (game::GameController::Status == game::GameStatus::GameOver &&
            (loop == nullptr || loop->EndsAtGameOver()) && !input.HasPendingSteps()) {
            // A headless career race goes on from its race end to the results, as a player's
            // continue does, so the race pays (into the player's save with --save).
            game::RacingUIController* referee = game::RacingUIController::Instance();
            if (loop == nullptr && referee != nullptr && referee->IsRaceEndOpen()) {
                referee->ButtonContinueClicked();
            }
            return frame + 1;
        }
    }
}

// The loop's Begin, the frames, and its End once the frames have begun.
engine::Result<int> RideFrames(const RideScenario& s, RideLoop* loop, RideRecorder& recorder,
                               RaceWatch& race) {
    if (loop != nullptr) {
        if (const auto begun = loop->Begin(); !begun)
            return engine::Fail(begun.Error());
    }
    auto frames = StepFrames(s, loop, recorder, race);
    if (loop != nullptr)
        loop->End();
    return frames;
}

// [Summary]
nlohmann::json Rounded(float v) {
    // Summaries are for people and tests: six significant digits, from the exact float.
    return std::stod(fmt::format("{:.6g}", v));
}

// The traffic on the road at the end, rivals left out.
int ActiveTraffic() {
    const game::TrafficController* traffic = game::TrafficController::Instance();
    if (traffic == nullptr) {
        return 0;
    }
    return static_cast<int>(std::count_if(
        traffic->activeAI.begin(), traffic->activeAI.end(),
        [](const game::AIController* car) { return car->type != game::AIType::Racer; }));
}

// A career race's outcome: the verdict, each racer's place and time, who was eliminated, and
// what the career holds after it (the save's unlock and lost attempts of the race).
void AddRaceSummary(const RaceWatch& watch, int coinsBefore, nlohmann::json& j) {
    const game::RacingUIController* referee = game::RacingUIController::Instance();
    const game::RacingController* catalogue = game::RacingController::Instance();
    if (referee == nullptr || catalogue == nullptr) {
        return;
    }
    const game::RaceData& race = catalogue->currentRace;
    const game::MapType map = game::ApplicationController::CurrentMapType;
    j["race"] = {{"id", race.id},
                 {"raceMode", std::string(game::ToString(race.raceMode))},
                 {"bonusType", std::string(game::ToString(race.bonusType))}};
    j["IsWin"] = game::RacingUIController::IsWin;
    j["IsBonusWin"] = game::RacingUIController::IsBonusWin;
    nlohmann::json racers = nlohmann::json::array();
    nlohmann::json eliminated = nlohmann::json::array();
    std::vector<const game::RacerCursor*> byElimination;
    for (const game::RacerCursor& racer : referee->Racers()) {
        const bool ended = racer.raceEnded;
        racers.push_back({{"label", std::string(game::ToString(racer.label))},
                          {"name", racer.Name},
                          {"finalPos", ended ? racer.finalPos : referee->GetRacePosition(racer)},
                          {"finalTime", std::isfinite(racer.finalTime) ? Rounded(racer.finalTime)
                                                                       : nlohmann::json(nullptr)},
                          {"eliminated", racer.eliminated}});
        if (racer.eliminated) {
            byElimination.push_back(&racer);
        }
    }
    std::stable_sort(byElimination.begin(), byElimination.end(),
                     [](const game::RacerCursor* a, const game::RacerCursor* b) {
                         return a->finalTime < b->finalTime;
                     });
    for (const game::RacerCursor* racer : byElimination) {
        eliminated.push_back({{"label", std::string(game::ToString(racer->label))},
                              {"seconds", Rounded(racer->finalTime)}});
    }
    j["racers"] = racers;
    j["position"] = racers.empty() ? nlohmann::json(nullptr) : racers[0]["finalPos"];
    j["eliminations"] = eliminated;
    j["skipOffered"] = watch.skipOffered;
    j["raceEnded"] = game::GameController::Status == game::GameStatus::GameOver;
    j["coinsPaid"] = game::DataController::Coins() - coinsBefore;
    j["lastUnlockedRaceId"] = game::DataController::GetLastUnlockedRaceIdForMapType(map);
    j["lostCount"] = game::DataController::GetLoseRaceCountForRace(map, race.id);
    j["careerMap"] = std::string(game::ToString(game::ApplicationController::CurrentMapType));
}

nlohmann::json Summary(const RideScenario& s, const std::string& model, int frames,
                       const RideRecorder& recorder) {
    using game::GameController;
    const game::GameStatus status = GameController::Status;
    if (status != game::GameStatus::GameOver) {
        GameController::Instance()->PrepareFinalValues();
    }
    const game::CarController* bike = GameController::PlayerCar.Get();
    const Counts& counts = recorder.counts();
    nlohmann::json j;
    j["status"] = std::string(game::ToString(status));
    j["mode"] = ModeName(s.mode);
    j["map"] = std::string(game::ToString(s.map));
    j["time"] = std::string(game::ToString(s.timeOfDay));
    j["seed"] = s.seed;
    j["bike"] = model;
    j["bot"] = s.botSkill ? nlohmann::json(Rounded(*s.botSkill)) : nlohmann::json(nullptr);
    j["frames"] = frames;
    j["seconds"] = Rounded(static_cast<float>(frames) / 60.0f);
    j["score"] = Rounded(GameController::GetFinalScore());
    j["distanceKm"] = Rounded(GameController::GetFinalDistance());
    j["nearPasses"] = GameController::GetFinalNearPass();
    j["crashes"] = GameController::CrashCount;
    j["hits"] = counts.hits;
    j["realigns"] = counts.realigns;
    j["wraps"] = counts.wraps;
    j["finished"] = counts.finished;
    j["highSpeedSeconds"] = Rounded(GameController::FinalHighspeedDuration);
    j["frontLiftSeconds"] = Rounded(GameController::FinalFrontliftDuration);
    j["coins"] = {{"score", GameController::GetFinalScoreCoins()},
                  {"distance", GameController::GetFinalDistanceCoins()},
                  {"nearPass", GameController::GetFinalNearPassCoins()},
                  {"highSpeed", GameController::GetFinalHighSpeedCoins()},
                  {"frontLift", GameController::GetFinalFrontLiftCoins()},
                  {"total", GameController::GetFinalTotalCoins()}};
    j["experience"] = GameController::GetFinalXp();
    j["carStatus"] = bike != nullptr ? std::string(game::ToString(bike->carStatus)) : std::string();
    j["speed"] = bike != nullptr ? Rounded(bike->CurrentSpeed) : nlohmann::json(nullptr);
    j["traceHash"] = fmt::format("{:016x}", recorder.hash());
    return j;
}

}  // namespace

std::uint64_t HashBytes(std::uint64_t hash, const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

// [Run]
engine::Result<nlohmann::json> RunRide(const RideScenario& s, const std::string& tracePath,
                                       RideLoop* loop) {
    const auto world =
        content::LoadRideWorld(WorldOptions(s, loop != nullptr && loop->ShowsAdverts()));
    if (!world)
        return engine::Fail(world.Error());
    auto trace = OpenTrace(tracePath);
    if (!trace)
        return engine::Fail(trace.Error());
    RideRecorder recorder(std::move(trace).Value());
    // What a career race changes in the save is read against its state before the ride.
    const game::MapType map = game::ApplicationController::CurrentMapType;
    const int coinsBefore = game::DataController::Coins();
    RaceWatch race;
    const auto frames = RideFrames(s, loop, recorder, race);
    if (!frames)
        return engine::Fail(frames.Error());
    if (const auto written = recorder.FinishTrace(tracePath); !written)
        return engine::Fail(written.Error());
    nlohmann::json summary = Summary(s, world.Value().bike, frames.Value(), recorder);
    summary["time"] = std::string(game::ToString(world.Value().timeOfDay));
    summary["activeTraffic"] = ActiveTraffic();
    if (s.mode == game::GameType::Racing) {
        AddRaceSummary(race, coinsBefore, summary);
        summary["map"] = std::string(game::ToString(map));
    }
    return summary;
}

}  // namespace app
