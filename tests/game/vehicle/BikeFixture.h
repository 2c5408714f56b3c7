// A motorbike alone on an empty road for the vehicle tests: a one-bike catalogue with the stats
// a test names, a small template of the motorbike (the content's own templates are tested with
// the content), a level of a chosen length, the camera, sound and HUD listening to the
// motorbike's events, and frames stepped at the fixed 1/60 s with the input state set directly. No
// run controller: the run status is set by the test.
#pragma once

#include <string>
#include <utility>

#include <glm/glm.hpp>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/SoundController.h"
#include "game/controls/CameraController.h"
#include "game/controls/InputController.h"
#include "game/hud/InGameController.h"
#include "game/menus/MenuController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/run/LevelController.h"
#include "game/traffic/AIController.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/CarData.h"
#include "tests/support/ExpectError.h"

namespace testsupport {

// A catalogue bike with round numbers: 4 gears, 200 km/h, handling 50, 0.8 m × 2.0 m.
inline game::CarData TestBike(std::string model = "test_bike") {
    game::CarData car;
    car.model = std::move(model);
    car.maxSpeed = 200.0f;
    car.braking = 80.0f;
    car.handling = 50.0f;
    car.acceleration = 40.0f;
    car.nitro = 3.0f;
    car.maxEngineGear = 4;
    car.engineSoundID = "test_engine";
    car.xRotationFactor = 20.0f;
    car.size = {0.8f, 2.0f};
    car.availableColors.emplace_back();
    car.availableDecals.emplace_back();
    car.availableTires.emplace_back();
    return car;
}

class BikeFixture {
public:
    static constexpr float Step = engine::Frame::HeadlessStepSeconds;

    explicit BikeFixture(game::CarData data = TestBike(),
                         game::GameType mode = game::GameType::FreeRide,
                         float levelLength = 100000.0f) {
        auto& app = engine::GameObject::Create("ApplicationController")
                        .AddComponent<game::ApplicationController>();
        data.Number(0);
        app.cars.push_back(std::move(data));
        app.countries.push_back({"Testland", "US", ""});
        game::ApplicationController::CurrentGameType = mode;
        RegisterTemplates(app.cars.front().model);

        engine::GameObject& standIns = engine::GameObject::Create("StandIns");
        camera = &standIns.AddComponent<game::CameraController>();
        sound = &standIns.AddComponent<game::SoundController>();
        hud = &standIns.AddComponent<game::InGameController>();
        // A level without road pieces (it says so in the log: _roadless) whose length the test
        // sets.
        level = &engine::GameObject::Create("Level").AddComponent<game::LevelController>();
        level->levelLength = levelLength;

        game::MenuController::MenuState = game::MenuState::Ingame;
        game::GameController::Status = game::GameStatus::InGame;
        bike = game::CarController::InstantiatePlayer(app.cars.front().model);
        // On its start lane, as the run controller puts it.
        bike->RealignPosition(true);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine::Frame::Step(Step);
        }
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / Step + 0.5f)); }

    void Place(float x, float z) { bike->transform().SetPosition(glm::vec3(x, 0.0f, z)); }
    [[nodiscard]] glm::vec3 Position() const { return bike->transform().Position(); }

    // A traffic vehicle standing on the road (not pooled, so it neither drives nor recycles).
    game::AIController& Vehicle(float x, float z, float speedKmh,
                                game::AIType type = game::AIType::Normal) {
        engine::GameObject& object = engine::GameObject::Create("Vehicle");
        object.transform().SetPosition(glm::vec3(x, 0.0f, z));
        auto& vehicle = object.AddComponent<game::AIController>();
        vehicle.type = type;
        vehicle.speed = speedKmh;
        vehicle.halfLength = 2.0f;
        vehicle.halfWidth = 0.9f;
        return vehicle;
    }

    // The parts the motorbike moves, each with a renderer where the blinking must see one.
    static void RegisterTemplates(const std::string& model) {
        engine::Resources::Register(
            "Cars/" + model, [model](engine::Scene& scene) -> engine::GameObject& {
                engine::GameObject& root = scene.CreateObject(model);
                auto& car = root.AddComponent<game::CarController>();
                car.model = model;
                car.bodyColorMat = std::make_shared<engine::Material>("paint");
                car.tireColorMat = std::make_shared<engine::Material>("tire");
                const auto part = [](const char* name, engine::GameObject& parent,
                                     bool renderer) -> engine::GameObject& {
                    engine::GameObject& object = engine::GameObject::Create(name, parent);
                    if (renderer) {
                        object.AddComponent<engine::MeshRenderer>(
                            std::make_shared<engine::Mesh>(name),
                            std::make_shared<engine::Material>(name));
                    }
                    return object;
                };
                engine::GameObject& pivot = part("pivotOrbit", root, false);
                engine::GameObject& body = part("body", pivot, true);
                car.pivotOrbit = &pivot.transform();
                car.bodyTransform = &body.transform();
                car.steeringTransform = &part("steering", body, true).transform();
                engine::GameObject& dashboard = part("dashboard", body, true);
                dashboard.SetActive(false);
                car.dashboardTransform = &dashboard.transform();
                car.shadowGameTransform = &part("shadow", root, true).transform();
                car.tires = {&part("tire_front", pivot, true).transform(),
                             &part("tire_rear", pivot, true).transform()};
                engine::GameObject& headlight = part("headlight", body, false);
                headlight.AddComponent<engine::Light>().SetEnabled(false);
                part("far_lights", headlight, true);
                car.headlight = &headlight;
                engine::GameObject& stoplight = part("stoplight", body, false);
                part("stop_middle", stoplight, true);
                stoplight.SetActive(false);
                car.stoplight = &stoplight;
                car.muzzleContainers = {&part("exhaust", body, false).transform()};
                car.camPivot = &part("camPivot", root, false).transform();
                car.headPivot = &part("headPivot", root, false).transform();
                return root;
            });
        for (const char* path : {"Effects/muzzle", "Effects/exhaust"}) {
            engine::Resources::Register(path, [path](engine::Scene& scene) -> engine::GameObject& {
                engine::GameObject& root = scene.CreateObject(path);
                root.AddComponent<engine::ParticleSystem>();
                return root;
            });
        }
    }

    game::CarController* bike = nullptr;
    game::LevelController* level = nullptr;
    game::CameraController* camera = nullptr;
    game::SoundController* sound = nullptr;
    game::InGameController* hud = nullptr;

private:
    testsupport::ExpectError _roadless{"level: \"Level\" has no road tiles"};
};

}  // namespace testsupport
