// The application-wide state object: the survive-load rule, the once-per-process start-up
// steps and the catalogue look-ups.
#include "game/run/ApplicationController.h"

#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "game/data/DataController.h"

namespace game {
namespace {

constexpr std::string_view FallbackCountryCode = "US";

}  // namespace

void ApplicationController::Awake() {
    // A second copy (the start-up scene loaded again) removes itself; the first stays in force.
    _instance.ClaimSurviving(*this);
}

void ApplicationController::Start() {
    if (Instance() != this || _didInitExecute) {
        return;
    }
    _didInitExecute = true;
    Init();
}

void ApplicationController::Init() {
    // The launch settings (60 fps, a screen that never sleeps, the quality) are the window's,
    // set by the app when it opens.
    DataController::SetLaunchCount(DataController::LaunchCount() + 1);
    DataController::RegisterInstallTimestamp();

    if (cars.empty()) {
        engine::Log::Error("app: the motorbike catalogue is empty");
    }
    if (countries.empty()) {
        engine::Log::Error("app: the country list is empty");
    }
    for (std::size_t i = 0; i < cars.size(); ++i) {
        cars[i].Number(static_cast<int>(i));
    }

    if (DataController::CameraMode() == CameraMode::None) {
        DataController::SetCameraMode(CameraMode::Hood);
    }
}

CarData& ApplicationController::GetCarWithModel(std::string_view model) {
    ApplicationController* instance = Instance();
    assert(instance != nullptr && "app: GetCarWithModel before the start-up scene");
    assert(!instance->cars.empty() && "app: the motorbike catalogue is empty");
    for (CarData& car : instance->cars) {
        if (car.model == model) {
            return car;
        }
    }
    return instance->cars.front();
}

const CountryData& ApplicationController::GetCountryFromCode(std::string_view code) const {
    assert(!countries.empty() && "app: the country list is empty");
    const CountryData* fallback = nullptr;
    for (const CountryData& country : countries) {
        if (country.code == code) {
            return country;
        }
        if (fallback == nullptr && country.code == FallbackCountryCode) {
            fallback = &country;
        }
    }
    return fallback != nullptr ? *fallback : countries.front();
}

void ApplicationController::ResetState() {
    CurrentGameType = GameType::Racing;
    CurrentMapType = MapType::Village;
    CurrentTimeOfDay = TimeOfDay::Day;
    PlayerCarPhoto = {};
    ShouldForwardToGarage = false;
    ShouldForwardToRaces = false;
    ShouldForwardToMultiplayer = false;
    ShouldForwardToRooms = false;
    _instance.Reset();
    _didInitExecute = false;
}

LANESPLIT_REGISTER_RESET(ApplicationController, &ApplicationController::ResetState);

}  // namespace game
