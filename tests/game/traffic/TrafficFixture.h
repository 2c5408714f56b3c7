// A spawner on an empty road with the test motorbike: four small traffic kinds of round numbers
// (a level-1 car, a level-2 van, a level-3 truck, a fast level-3 car), police of levels 1-3 and
// a rival racer. The motorbike's own rules are off: the fixture moves it at a speed the test
// sets (0.5 m per second per km/h), so every vehicle sees exactly the rider the test describes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/career/RacingController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/traffic/AIController.h"
#include "game/traffic/TrafficController.h"
#include "tests/game/vehicle/BikeFixture.h"

namespace testsupport {

// Sets up a traffic spawner around a motorbike that the test itself drives, on top of the
// BikeFixture it derives from. One table of kinds feeds two steps that must agree by name: the
// vehicle templates registered as resources and the spawner's list of cars. The constructor
// registers the templates, prepares a career race if the mode asks for one, parks the motorbike in
// lane 2, and only then creates the spawner and runs one frame to start it. After that a test
// places vehicles by kind name and advances frames, the motorbike moving before each engine step.
struct TestKind {
    const char* name;
    game::AIType type;
    int count;
    int level;
    float minSpeed;
    float maxSpeed;
    float halfLength;
};

// halfWidth 0.9 m for all; speeds in km/h before the spawner's speed scale.
inline const std::vector<TestKind>& TestKinds() {
    // Built on the first call and shared afterwards, so the templates and the spawner's list read
    // the same rows. The racer's count is 0: its row still gives a template and a list entry, but
    // asks for no vehicles.
    static const std::vector<TestKind> kinds = {
        {"test_car", game::AIType::Normal, 12, 1, 60.0f, 90.0f, 2.0f},
        {"test_van", game::AIType::Normal, 8, 2, 60.0f, 90.0f, 2.5f},
        {"test_truck", game::AIType::Long, 8, 3, 60.0f, 90.0f, 5.0f},
        {"test_fast", game::AIType::Normal, 6, 3, 480.0f, 500.0f, 2.0f},
        {"test_police1", game::AIType::Police, 3, 1, 100.0f, 200.0f, 2.2f},
        {"test_police2", game::AIType::Police, 3, 2, 100.0f, 220.0f, 2.2f},
        {"test_police3", game::AIType::Police, 3, 3, 100.0f, 240.0f, 2.2f},
        {"test_racer", game::AIType::Racer, 0, 2, 150.0f, 200.0f, 1.0f},
    };
    return kinds;
}

inline void RegisterTestTraffic() {
    for (const TestKind& kind : TestKinds()) {
        // The factory keeps its own copy of the kind, because it can run long after this loop and
        // its reference are gone.
        engine::Resources::Register(
            std::string("Traffic/") + kind.name,
            [kind](engine::Scene& scene) -> engine::GameObject& {
                engine::GameObject& root = scene.CreateObject(kind.name);
                auto& ai = root.AddComponent<game::AIController>();
                ai.type = kind.type;
                ai.level = kind.level;
                ai.minSpeed = kind.minSpeed;
                ai.maxSpeed = kind.maxSpeed;
                ai.halfLength = kind.halfLength;
                ai.halfWidth = 0.9f;
                // Each part gets a mesh and a material of its own, so changing one part's material
                // leaves the others alone.
                auto box = [&root](const char* name) -> engine::GameObject& {
                    engine::GameObject& part = engine::GameObject::Create(name, root);
                    part.AddComponent<engine::MeshRenderer>(
                        std::make_shared<engine::Mesh>(name),
                        std::make_shared<engine::Material>(name));
                    return part;
                };
                ai.bodyObjs.push_back(&box("body").transform());
                ai.tireTransforms.push_back(&box("wheel").transform());
                ai.stopLights.push_back(&box("stop_left"));
                // Unlike stop_left, the glow starts inactive. It must stay second in stopLights,
                // after the lamp itself.
                engine::GameObject& glow = box("stop_shine");
                glow.SetActive(false);
                ai.stopLights.push_back(&glow);
                ai.blinkerLeft = box("blinker_left").GetComponent<engine::MeshRenderer>();
                ai.blinkerRight = box("blinker_right").GetComponent<engine::MeshRenderer>();
                if (kind.type == game::AIType::Police) {
                    ai.sirenLights = &engine::GameObject::Create("siren", root);
                }
                return root;
            });
    }
}

// What a test chooses before the spawner starts; the race is read only in Racing mode.
struct TrafficOptions {
    game::GameType mode = game::GameType::FreeRide;
    game::MapType map = game::MapType::Village;
    bool spawn = false;   // initial fill and spawns; off: only what the test places
    game::RaceData race;  // career races
};

class TrafficFixture : public BikeFixture {
public:
    // The base constructor has already set the game mode and built the application, the level and
    // the motorbike, so the body only adds what traffic needs.
    explicit TrafficFixture(const TrafficOptions& options = {})
        : BikeFixture(TestBike(), options.mode) {
        // Set before the spawner exists, so its start-up already sees the test's map.
        game::ApplicationController::CurrentMapType = options.map;
        RegisterTestTraffic();
        if (options.mode == game::GameType::Racing) {
            auto& racing = engine::GameObject::Create("RacingController")
                               .AddComponent<game::RacingController>();
            game::RacerData rider;
            rider.label = game::RacerLabels::Player;
            racing.racers.push_back(rider);
            // The rider is already at the front of the list, so labels 1 to 20 match the list
            // positions and the race has 21 entries.
            for (int i = 1; i <= 20; ++i) {
                game::RacerData racer;
                racer.label = static_cast<game::RacerLabels>(i);
                racer.avatar.name = "rival" + std::to_string(i);
                // Must be the name of the racer row in TestKinds, or no template is registered for
                // the rivals.
                racer.vehicleName = "test_racer";
                racing.racers.push_back(racer);
            }
            game::Maps map;
            map.mapType = options.map;
            map.races.push_back(options.race);
            racing.maps.push_back(map);
            racing.currentRace = options.race;
        }
        // The fixture moves the motorbike itself (below).
        bike->SetEnabled(false);
        bike->carStatus = game::CarStatus::Normal;
        // With the motorbike disabled its lane index is kept by hand, so it has to be set together
        // with the position.
        bike->CurrentLaneIndex = 2;
        Place(game::TrafficController::LanePositions[2], 0.0f);

        engine::GameObject& object = engine::GameObject::Create("Traffic");
        traffic = &object.AddComponent<game::TrafficController>();
        // The list, the player and the spawn switch all have to be in place before the first
        // frame, which runs the spawner's Start.
        for (const TestKind& kind : TestKinds()) {
            traffic->trafficCars.push_back({kind.name, kind.count, kind.type});
        }
        traffic->SetPlayer(bike);
        traffic->spawnTraffic = options.spawn;
        Frames(1);  // the spawner's Start: vehicles made, road filled
    }

    // Frames of 1/60 s; before each the motorbike moves at `riderSpeed`.
    void Frames(int count) {
        // Hides the base version, which steps the engine without moving the motorbike. The move
        // comes before the step, so traffic sees the new position in the same frame; at 120 km/h
        // that is 120 × 0.5 ÷ 60 = 1 m.
        for (int i = 0; i < count; ++i) {
            bike->CurrentSpeed = riderSpeed;
            glm::vec3 p = Position();
            Place(p.x, p.z + riderSpeed * game::CarController::SpeedFactor * Step);
            engine::Frame::Step(Step);
        }
    }
    // Repeated here because the base Seconds would call the base Frames and leave the motorbike
    // standing. Adding a half rounds to the nearest whole frame.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / Step + 0.5f)); }

    // Puts the motorbike in a lane at z.
    void RiderAt(int lane, float z) {
        Place(game::TrafficController::LanePositions[static_cast<std::size_t>(lane)], z);
        bike->CurrentLaneIndex = lane;
    }

    game::AIController& PlaceAt(const char* name, float x, float z, float speedKmh) {
        game::AIController* car = traffic->PlaceTraffic(name, x, z, speedKmh);
        if (car == nullptr) {
            // Fails at once with the kind's name instead of handing the test a null vehicle, for
            // example when more are placed than the kind's count allows.
            throw std::runtime_error(std::string("traffic fixture: no idle ") + name);
        }
        return *car;
    }
    game::AIController& PlaceInLane(const char* name, int lane, float z, float speedKmh) {
        return PlaceAt(name, game::TrafficController::LanePositions[static_cast<std::size_t>(lane)],
                       z, speedKmh);
    }

    [[nodiscard]] int ActiveOf(game::AIType type) const {
        int n = 0;
        for (const game::AIController* car : traffic->activeAI) {
            n += car->type == type ? 1 : 0;
        }
        return n;
    }

    game::TrafficController* traffic = nullptr;
    float riderSpeed = 0.0f;  // km/h
};

}  // namespace testsupport
