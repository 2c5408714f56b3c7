// Making the menu's motorbike on show again from the save.
#include "game/garage/ShowBike.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Rotations.h"
#include "game/data/DataController.h"
#include "game/garage/GarageController.h"
#include "game/run/ApplicationController.h"
#include "game/vehicle/CarController.h"

namespace game {

// Keeps one dressed motorbike standing under this object, matching the save. Start and both
// subscribed events run the same Refresh, which discards the old bike and builds a new one from
// the saved model, colour, decal and tires. Since it rebuilds from scratch, repeated events do no
// harm.
void ShowBike::OnEnable() {
    Subscribe(DataController::carChanged, [this](const std::string&) { Refresh(); });
    Subscribe(GarageController::motorbikeDressed, [this] { Refresh(); });
}

void ShowBike::Start() {
    Refresh();
}

void ShowBike::Refresh() {
    const ApplicationController* app = ApplicationController::Instance();
    // Leaving before the old bike is touched keeps it standing when there is no catalogue to
    // choose from.
    if (app == nullptr || app->cars.empty()) {
        return;
    }
    // The catalogue's first motorbike before one is chosen.
    const CarData& data =
        ApplicationController::GetCarWithModel(DataController::LastSelectedCarModel());
    if (_shown != nullptr) {
        // Destroy takes effect later, so hiding the old bike first keeps two from being drawn in
        // one place.
        _shown->SetActive(false);
        engine::Destroy(*_shown);
        _shown = nullptr;
    }
    _shown = engine::Resources::Instantiate("Cars/" + data.model, gameObject());
    if (_shown == nullptr) {
        return;
    }
    _shown->transform().SetLocalPosition(glm::vec3(0.0f));
    _shown->transform().SetLocalRotation(engine::IdentityRotation());
    if (auto* car = _shown->GetComponent<CarController>()) {
        // For show only: nothing rides, no light.
        car->SetEnabled(false);
        car->SetLights(false);
        car->SetColor(data.LastSelectedColor());
        car->SetDecal(data.LastSelectedDecal());
        car->SetTires(data.LastSelectedTire());
    }
}

}  // namespace game
