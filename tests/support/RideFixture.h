// Builds one race scene headless for a test (mode, map, time of day, motorbike, traffic on or
// off, a career race or an online game record) and steps it frame by frame at the fixed
// 1/60 s of headless runs. Every test starts in a fresh process (TestMain), so a fixture is
// made once per test.
#pragma once

#include <stdexcept>

#include "content/scenes/RideWorld.h"
#include "engine/core/frame.h"
#include "game/run/GameController.h"
#include "game/run/LevelController.h"
#include "game/vehicle/CarController.h"

namespace testsupport {

// Mode, map, time of day, motorbike, traffic, seed, career race or online game record (see
// content::RideWorldOptions); of the save only the ridden bike is set.
using RideOptions = content::RideWorldOptions;

class RideFixture {
public:
    explicit RideFixture(RideOptions options = {}) : _options(std::move(options)) {
        const auto world = content::LoadRideWorld(_options);
        if (!world) {
            throw std::runtime_error("ride fixture: " + world.Error());
        }
    }

    // Steps `frames` frames of 1/60 s.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
        }
    }
    // One frame that stalls for `realSeconds` (the app in the background): the game clocks
    // move by at most 0.1 s, the real clock by the whole stall.
    void Stall(float realSeconds) { engine::Frame::Step(realSeconds); }
    // Steps whole frames until `seconds` of real time have passed (rounded to frames).
    void StepSeconds(float seconds) { Step(FramesFor(seconds)); }
    static int FramesFor(float seconds) {
        return static_cast<int>(seconds / engine::Frame::HeadlessStepSeconds + 0.5f);
    }
    // Steps until the countdown has ended and the run is InGame (at most 10 s).
    // (A new process starts InGame, so the first frame, which starts the run, always runs.)
    void StepUntilInGame() {
        Step();
        for (int i = 0; i < 600 && game::GameController::Status != game::GameStatus::InGame; ++i) {
            Step();
        }
        if (game::GameController::Status != game::GameStatus::InGame) {
            throw std::runtime_error("ride fixture: the run never reached InGame");
        }
    }

    [[nodiscard]] game::GameController& Game() const {
        game::GameController* controller = game::GameController::Instance();
        if (controller == nullptr) {
            throw std::runtime_error("ride fixture: the scene has no GameController");
        }
        return *controller;
    }
    [[nodiscard]] game::CarController* Bike() const {
        return game::GameController::PlayerCar.Get();
    }
    [[nodiscard]] game::LevelController* Level() const { return game::LevelController::Instance(); }
    [[nodiscard]] const RideOptions& Options() const { return _options; }

private:
    RideOptions _options;
};

}  // namespace testsupport
