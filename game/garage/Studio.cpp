// The preview scenes: showing each item, the arrow and space keys, and picturing every one.
#include "game/garage/Studio.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Resources.h"
#include "engine/core/Rotations.h"
#include "engine/input/Input.h"
#include "game/run/ApplicationController.h"
#include "game/vehicle/CarController.h"

namespace game {

// Steps through a list of names, standing one object at a time under carPos and raising picture
// requests by name. Show replaces the object and calls the virtual Place, which is all TireStudio
// changes; Update handles the keys and the timed run. The request and the finished flag are
// static, so both kinds of studio share them. Taking a request empties it, and a newer one
// overwrites one not yet taken.
std::string Studio::TakeCaptureRequest() {
    std::string request;
    request.swap(_captureRequest);
    return request;
}

void Studio::Start() {
    Show();
}

void Studio::Update() {
    // An empty list counts as finished even without captureAll, and leaving here keeps the
    // indexing below in range.
    if (cars.empty()) {
        _finished = true;
        return;
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::RightArrow)) {
        ShowNext();
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::Space)) {
        _captureRequest = cars[static_cast<std::size_t>(current)];
    }
    if (!captureAll || _finished) {
        return;
    }
    // The request goes out on the sixth update and the object changes only on the seventh, so it
    // still stands while its picture is taken. With two names, requests come on updates 6 and 13
    // and the run finishes on 14.
    if (++_framesShown == FramesPerPicture) {
        _captureRequest = cars[static_cast<std::size_t>(current)];
        ++_pictured;
    } else if (_framesShown > FramesPerPicture) {
        if (_pictured >= static_cast<int>(cars.size())) {
            _finished = true;
        } else {
            ShowNext();
        }
    }
}

void Studio::ShowNext() {
    if (cars.empty()) {
        return;
    }
    // Wraps to the start: with three names, 2 becomes (2 + 1) % 3 = 0.
    current = (current + 1) % static_cast<int>(cars.size());
    Show();
}

void Studio::Show() {
    if (_shown != nullptr) {
        _shown->SetActive(false);
        engine::Destroy(*_shown);
        _shown = nullptr;
    }
    // Restarted before the early returns, so a name with no template still takes its full turn.
    _framesShown = 0;
    if (cars.empty() || carPos == nullptr) {
        return;
    }
    const std::string& name = cars[static_cast<std::size_t>(current)];
    _shown = Place(name);
    if (_shown == nullptr) {
        engine::Log::Warning("studio: nothing to show for {}", name);
        return;
    }
    _shown->transform().SetLocalPosition(glm::vec3(0.0f));
    _shown->transform().SetLocalRotation(engine::IdentityRotation());
}

engine::GameObject* Studio::Place(const std::string& name) {
    engine::GameObject* object = engine::Resources::Instantiate("Cars/" + name, *carPos);
    // An object without a CarController is shown just as its template made it.
    auto* car = object != nullptr ? object->GetComponent<CarController>() : nullptr;
    if (car == nullptr) {
        return object;
    }
    // Its first paint, no decal, black tires, no shadow, nothing riding.
    car->SetEnabled(false);
    car->SetLights(false);
    if (const ApplicationController* app = ApplicationController::Instance()) {
        for (const CarData& data : app->cars) {
            if (data.model == name && !data.availableColors.empty()) {
                car->SetColor(data.availableColors.front());
            }
        }
    }
    car->SetDecal(CarDecal{});
    car->SetTires(CarTire{});
    if (car->shadowGameTransform != nullptr) {
        car->shadowGameTransform->gameObject().SetActive(false);
    }
    return object;
}

// Tires need no dressing, so the bare model is returned; Show has already checked carPos.
engine::GameObject* TireStudio::Place(const std::string& name) {
    return engine::Resources::Instantiate("Tires/" + name + "/model", *carPos);
}

void Studio::ResetState() {
    _captureRequest.clear();
    _finished = false;
}

LANESPLIT_REGISTER_RESET(Studio, &Studio::ResetState);

}  // namespace game
