// Placing a bike and a copy of the framing camera for each picture, and rendering it once.
#include "game/garage/MultiPlayerRenderCamera.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/Resources.h"
#include "engine/core/Rotations.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderList.h"
#include "game/run/ApplicationController.h"
#include "game/vehicle/CarController.h"

namespace game {

void MultiPlayerRenderCamera::Awake() {
    _instance.Claim(*this);
}

engine::TexturePtr MultiPlayerRenderCamera::GetCarTextureFromCarData(
    const MultiPlayerCarData& carData) {
    return Picture(carData.CarModel, carData.ColorID, carData.DecalID, carData.TireID,
                   CardPictureSize);
}

engine::TexturePtr MultiPlayerRenderCamera::GetCarTexture(const std::string& carModel) {
    return Picture(carModel, 0, 0, 0, PrizePictureSize);
}

engine::TexturePtr MultiPlayerRenderCamera::Picture(const std::string& model, int colorID,
                                                    int decalID, int tireID, glm::ivec2 size) {
    if (carPosTransform == nullptr || camOrtho == nullptr ||
        ApplicationController::Instance() == nullptr) {
        return nullptr;
    }
    if (_slotFrame != engine::Time::frameCount()) {
        _slotFrame = engine::Time::frameCount();
        _slot = 0;
    }
    // The stage of this picture: the bike where carPosTransform is, shifted by its slot, and a
    // copy of the framing camera as far from it as camOrtho is from carPosTransform.
    engine::GameObject& stage = engine::GameObject::Create("CarPicture");
    const glm::vec3 shift(SlotSpacing * static_cast<float>(_slot++), 0.0f, 0.0f);
    stage.transform().SetPosition(carPosTransform->Position() + shift);
    stage.transform().SetRotation(carPosTransform->Rotation());

    const CarData& data = ApplicationController::GetCarWithModel(model);
    engine::GameObject* bike = engine::Resources::Instantiate("Cars/" + data.model, stage);
    if (bike == nullptr) {
        engine::Destroy(stage);
        return nullptr;
    }
    bike->transform().SetLocalPosition(glm::vec3(0.0f));
    bike->transform().SetLocalRotation(engine::IdentityRotation());
    if (auto* car = bike->GetComponent<CarController>()) {
        car->SetEnabled(false);
        car->SetLights(false);
        if (car->stoplight != nullptr) {
            car->stoplight->SetActive(false);
        }
        if (car->shadowGameTransform != nullptr) {
            car->shadowGameTransform->gameObject().SetActive(false);
        }
        car->SetColor(ItemAt(data.availableColors, colorID));
        car->SetDecal(ItemAt(data.availableDecals, decalID));
        car->SetTires(ItemAt(data.availableTires, tireID));
    }

    engine::GameObject& view = engine::GameObject::Create("camOrtho", stage);
    view.transform().SetPosition(camOrtho->transform().Position() + shift);
    view.transform().SetRotation(camOrtho->transform().Rotation());
    auto& camera = view.AddComponent<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = camOrtho->orthographicSize;
    camera.nearClipPlane = camOrtho->nearClipPlane;
    camera.farClipPlane = camOrtho->farClipPlane;
    camera.clearColor = glm::vec4(0.0f);  // transparent round the bike
    camera.SetEnabled(false);             // drawn once, into the picture only

    auto target = std::make_shared<engine::RenderTexture>();
    target->width = size.x;
    target->height = size.y;
    camera.targetTexture = target;
    engine::RenderRequests::RenderOnce(camera, target);
    // Gone once the frame is drawn; the picture keeps what the camera saw.
    engine::Destroy(stage);
    return std::make_shared<engine::Texture>(target);
}

void MultiPlayerRenderCamera::ResetState() {
    _instance.Reset();
}

LANESPLIT_REGISTER_RESET(MultiPlayerRenderCamera, &MultiPlayerRenderCamera::ResetState);

}  // namespace game
