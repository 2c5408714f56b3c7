// One headless ride, start to summary. The save is an in-memory database: a headless ride
// never reads or writes the player's save (there is no flag to make it; rides are tools).
//
// Index: [Set-up] [Input] [Trace] [Summary] [Run]
#include "app/RideRunner.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>

#include "content/catalogue/CountryCatalogue.h"
#include "content/catalogue/LanguageTables.h"
#include "content/catalogue/MotorbikeCatalogue.h"
#include "content/prefabs/MotorbikePrefabs.h"
#include "content/prefabs/TrafficPrefabs.h"
#include "content/scenes/RaceScenes.h"
#include "content/screens/AdvertScreens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"
#include "engine/input/Input.h"
#include "engine/services/AdService.h"
#include "engine/services/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/career/RacingController.h"
#include "game/controls/Autopilot.h"
#include "game/controls/InputController.h"
#include "game/data/DataController.h"
#include "game/online/MultiplayerConnection.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/run/RideTelemetry.h"
#include "game/run/SceneNames.h"
#include "game/services/AdManager.h"
#include "game/traffic/TrafficController.h"
#include "game/vehicle/CarController.h"

namespace app {
namespace {

constexpr const char* HeadlessSceneName = "headless_ride";
// Quality is fixed for headless rides: the device estimate would differ between machines.
constexpr int HeadlessQualityLevel = 2;

// [Set-up]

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

void SetUpgrades(const RideScenario& s, const std::string& model) {
    for (int i = 0; i < s.upgradeMaxSpeed; ++i)
        game::DataController::IncreaseMaxSpeedUpgradeLevel(model);
    for (int i = 0; i < s.upgradeBraking; ++i)
        game::DataController::IncreaseBrakingSpeedUpgradeLevel(model);
    for (int i = 0; i < s.upgradeHandling; ++i)
        game::DataController::IncreaseStrafeSpeedUpgradeLevel(model);
    for (int i = 0; i < s.upgradeAcceleration; ++i)
        game::DataController::IncreaseAccelerationUpgradeLevel(model);
    for (int i = 0; i < s.upgradeNitro; ++i)
        game::DataController::IncreaseNitroUpgradeLevel(model);
}

void SetUpCareer(const RideScenario& s) {
    auto& object = engine::GameObject::Create("RacingController");
    auto& racing = object.AddComponent<game::RacingController>();
    game::RaceData race = s.race;
    race.timeOfDay = s.timeOfDay;
    race.racers.clear();
    for (std::size_t i = 0; i < s.raceRacers.size(); ++i) {
        const auto label = static_cast<game::RacerLabels>(static_cast<int>(i) + 1);
        race.racers.push_back(label);
        racing.racers.push_back({label, "Rival " + std::to_string(i + 1), s.raceRacers[i], 0});
    }
    game::Maps map;
    map.name = "headless";
    map.mapType = s.map;
    map.races.push_back(race);
    racing.maps.push_back(map);
    racing.currentRace = race;
}

void SetUpOnline(const RideScenario& s, const std::string& model) {
    game::GameData& gameData = game::MultiplayerConnection::CurrentGame;
    gameData.Seed = static_cast<int>(s.seed);
    gameData.IsPlayer1 = s.isPlayer1;
    gameData.Opponent.Name = "Opponent";
    gameData.Opponent.CarData.CarModel = model;
    game::MultiplayerConnection::SelectedRoomType.TargetDistance = s.targetDistanceKm;
    game::MultiplayerConnection::SelectedRoomType.Level = s.map;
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
        bool changed = false;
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
            _buttons = e.buttons;
            _keys = e.keys;
            changed = true;
            if (!e.tap.empty()) {
                Tap(e.tap);
            }
        }
        if (!changed) {
            return;
        }
        using engine::Input;
        // Buttons and keys of an entry are held for that entry only.
        for (int b = 0; b < Input::JoystickButtonCount; ++b) {
            Input::SetJoystickButton(b, false);
        }
        for (int k = 0; k < static_cast<int>(engine::KeyCode::Count); ++k) {
            Input::SetKey(static_cast<engine::KeyCode>(k), false);
        }
        Input::SetAxis("Horizontal", _steering);
        Input::SetJoystickButton(Input::ButtonY, _gas);
        Input::SetJoystickButton(Input::ButtonB, _brake);
        Input::SetJoystickButton(Input::ButtonX, _nitro);
        Input::SetJoystickButton(Input::ButtonA, _frontLift);
        for (int b : _buttons)
            Input::SetJoystickButton(b, true);
        for (engine::KeyCode k : _keys)
            Input::SetKey(k, true);
    }

    [[nodiscard]] bool HasPending() const { return _next < _timeline.size(); }

private:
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
    std::vector<int> _buttons;
    std::vector<engine::KeyCode> _keys;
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

// [Summary]
struct Counts {
    int nearPasses = 0;
    int hits = 0;
    int crashes = 0;
    int realigns = 0;
    int wraps = 0;
    bool finished = false;
};

nlohmann::json Rounded(float v) {
    // Summaries are for people and tests: six significant digits, from the exact float.
    return std::stod(fmt::format("{:.6g}", v));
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
    engine::Random::Shared().InitState(s.seed);

    auto catalogue = content::MotorbikeCatalogue::Load();
    if (!catalogue) {
        return engine::Fail(catalogue.Error());
    }
    std::vector<game::CarData> cars = std::move(catalogue).Value();
    auto countries = content::CountryCatalogue::Load();
    if (!countries) {
        return engine::Fail(countries.Error());
    }
    // A faulty table costs its language, not the ride: missing terms show their keys.
    if (const auto tables = content::LoadLanguageTables(); !tables) {
        if (engine::Localization::Languages().empty()) {
            return engine::Fail(tables.Error());
        }
        engine::Log::Warning("ride: {}", tables.Error());
    }
    game::CarData* ridden = s.bike.empty() ? &cars.front() : nullptr;
    for (game::CarData& car : cars) {
        if (car.model == s.bike)
            ridden = &car;
    }
    if (ridden == nullptr) {
        std::string models;
        for (const auto& car : cars)
            models += (models.empty() ? "" : ", ") + car.model;
        return engine::Fail("bike: '" + s.bike + "' is not in the catalogue (" + models + ")");
    }
    ApplyOverrides(s.overrides, *ridden);
    const std::string model = ridden->model;

    std::unique_ptr<std::ofstream> trace;
    if (!tracePath.empty()) {
        trace = std::make_unique<std::ofstream>(tracePath, std::ios::binary | std::ios::trunc);
        if (!*trace) {
            return engine::Fail("trace: cannot write " + tracePath);
        }
    }

    // The save: in memory (engine::Prefs opens one when none is installed).
    game::DataController::SetQualityLevel(HeadlessQualityLevel);
    game::DataController::SetControlMode(s.controls);
    // The touch modes ride with automatic gas, so the tilt and the wheel can be played with one
    // hand on a desktop (the on-screen brake still works with the mouse).
    game::DataController::SetAccelerationMode(s.controls == game::ControlMode::JOYSTICK
                                                  ? game::AccelerationMode::MANUEL
                                                  : game::AccelerationMode::AUTO);
    game::DataController::SetSensitivity(6.0f);
    game::DataController::SetCameraMode(s.camera);
    if (s.sfxVolume)
        game::DataController::SetSfxVolume(*s.sfxVolume);
    if (s.musicVolume)
        game::DataController::SetMusicVolume(*s.musicVolume);
    game::DataController::SetCarPurchased(model, true);
    game::DataController::SetLastSelectedCarModel(model);
    SetUpgrades(s, model);

    auto& appObject = engine::GameObject::Create("ApplicationController");
    auto& app = appObject.AddComponent<game::ApplicationController>();
    app.cars = std::move(cars);
    app.countries = std::move(countries).Value();
    game::ApplicationController::CurrentGameType = s.mode;
    game::ApplicationController::CurrentMapType = s.map;
    game::ApplicationController::CurrentTimeOfDay = s.timeOfDay;
    if (s.mode == game::GameType::Racing)
        SetUpCareer(s);
    if (s.mode == game::GameType::Multiplayer)
        SetUpOnline(s, model);

    if (loop != nullptr) {
        // The window shows adverts as a phone would: the consent form, full-screen adverts
        // that the player closes, the banner. Headless rides have none: nobody watches them.
        engine::AdServiceConfig ads = engine::AdServiceConfig::FromSettings();
        ads.autoClose = false;
        engine::AdService::Configure(ads);
        content::BuildAdvertScreens();
        auto& adObject = engine::GameObject::Create("AdManager");
        engine::SceneManager::DontDestroyOnLoad(adObject);
        adObject.AddComponent<game::AdManager>().Initialize();
    }

    content::RegisterMotorbikePrefabs();
    if (!content::RegisterTrafficPrefabs()) {
        return engine::Fail("content: the traffic catalogue failed to load (see the log)");
    }
    content::RegisterRaceScenes();
    std::string sceneName = game::RaceSceneName(s.mode, s.map, s.timeOfDay);
    if (!s.traffic || !engine::SceneManager::IsRegistered(sceneName)) {
        const game::MapType map = s.map;
        const game::TimeOfDay timeOfDay = s.timeOfDay;
        const bool traffic = s.traffic;
        engine::SceneManager::RegisterScene(
            HeadlessSceneName, [map, timeOfDay, traffic](engine::Scene& scene) {
                content::RaceSceneOptions options;
                options.traffic = traffic;
                content::BuildRaceScene(scene, map, timeOfDay, options);
            });
        sceneName = HeadlessSceneName;
    }
    engine::SceneManager::LoadScene(sceneName);
    if (game::GameController::Instance() == nullptr) {
        return engine::Fail("scene: " + sceneName + " has no run controller");
    }

    // Telemetry of the frame being stepped.
    FrameEvents events;
    Counts counts;
    using Kind = FrameEvents::Entry::Kind;
    engine::ScopedSubscription<int, float> nearPass(
        game::RideTelemetry::nearPass, [&](int direction, float points) {
            events.Add({Kind::NearPass, direction, points, game::CollisionType::None});
            ++counts.nearPasses;
        });
    engine::ScopedSubscription<game::CollisionType> hit(game::RideTelemetry::hit,
                                                        [&](game::CollisionType side) {
                                                            events.Add({Kind::Hit, 0, 0.0f, side});
                                                            ++counts.hits;
                                                        });
    engine::ScopedSubscription<game::CollisionType> crash(
        game::RideTelemetry::crash, [&](game::CollisionType side) {
            events.Add({Kind::Crash, 0, 0.0f, side});
            ++counts.crashes;
        });
    engine::ScopedSubscription<> realign(game::RideTelemetry::realign, [&] {
        events.Add({Kind::Realign, 0, 0.0f, game::CollisionType::None});
        ++counts.realigns;
    });
    engine::ScopedSubscription<float> wrap(game::RideTelemetry::wrap, [&](float length) {
        events.Add({Kind::Wrap, 0, length, game::CollisionType::None});
        ++counts.wraps;
    });
    engine::ScopedSubscription<> finish(game::RideTelemetry::finish, [&] {
        events.Add({Kind::Finish, 0, 0.0f, game::CollisionType::None});
        counts.finished = true;
    });

    std::optional<game::Autopilot> bot;
    if (s.botSkill)
        bot.emplace(*s.botSkill, s.seed);
    TimelineFeeder timeline(s.timeline);
    int frame = 0;
    engine::Input::InstallPollHook([&] {
        if (loop != nullptr)
            loop->PollDevices();
        if (bot) {
            bot->Poll();
        } else {
            timeline.Poll(frame);
        }
    });

    const int totalFrames = std::max(1, static_cast<int>(std::lround(s.seconds * 60.0f)));
    fmt::memory_buffer line;
    line.reserve(512);
    std::uint64_t hash = HashSeed;
    int placedMissing = 0;
    if (loop != nullptr) {
        if (const auto begun = loop->Begin(); !begun) {
            engine::Input::InstallPollHook({});
            return engine::Fail(begun.Error());
        }
    }
    for (frame = 0;; ++frame) {
        float stepSeconds = engine::Frame::HeadlessStepSeconds;
        if (loop != nullptr) {
            const std::optional<float> next = loop->NextFrame();
            if (!next)
                break;
            stepSeconds = *next;
        } else if (frame >= totalFrames) {
            break;
        }
        events.count = 0;
        events.dropped = 0;
        engine::Frame::Step(stepSeconds);
        if (frame == 0) {
            // After the first frame the spawner has made and reset its traffic: placed
            // vehicles join the road now.
            if (game::TrafficController* traffic = game::TrafficController::Instance()) {
                for (const PlacedVehicle& p : s.placed) {
                    if (traffic->PlaceTraffic(p.kind, p.x, p.z, p.speedKmh) == nullptr)
                        ++placedMissing;
                }
            } else {
                placedMissing = static_cast<int>(s.placed.size());
            }
            if (placedMissing > 0) {
                const std::string error =
                    "placed: " + std::to_string(placedMissing) +
                    " vehicle(s) could not be placed (unknown kind, or none of that kind idle)";
                engine::Input::InstallPollHook({});
                if (loop != nullptr)
                    loop->End();
                return engine::Fail(error);
            }
        }
        if (loop != nullptr)
            loop->EndFrame();
        line.clear();
        AppendLine(line, frame, events);
        hash = HashBytes(hash, line.data(), line.size());
        if (trace)
            trace->write(line.data(), static_cast<std::streamsize>(line.size()));
        // A headless ride ends at its game over, unless its timeline still has steps to take
        // there (a tap on the results screen).
        if (game::GameController::Status == game::GameStatus::GameOver &&
            (loop == nullptr || loop->EndsAtGameOver()) && (bot || !timeline.HasPending())) {
            ++frame;
            break;
        }
    }
    engine::Input::InstallPollHook({});
    if (loop != nullptr)
        loop->End();
    if (trace) {
        trace->flush();
        if (!*trace) {
            return engine::Fail("trace: writing " + tracePath + " failed");
        }
    }

    using game::GameController;
    const game::GameStatus status = GameController::Status;
    if (status != game::GameStatus::GameOver) {
        GameController::Instance()->PrepareFinalValues();
    }
    const game::CarController* bike = GameController::PlayerCar.Get();
    nlohmann::json j;
    j["status"] = std::string(game::ToString(status));
    j["mode"] = ModeName(s.mode);
    j["map"] = std::string(game::ToString(s.map));
    j["time"] = std::string(game::ToString(s.timeOfDay));
    j["seed"] = s.seed;
    j["bike"] = model;
    j["bot"] = s.botSkill ? nlohmann::json(Rounded(*s.botSkill)) : nlohmann::json(nullptr);
    j["frames"] = frame;
    j["seconds"] = Rounded(static_cast<float>(frame) / 60.0f);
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
    j["traceHash"] = fmt::format("{:016x}", hash);
    return j;
}

}  // namespace app
