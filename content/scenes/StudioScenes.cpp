// The preview scenes: a pale backdrop, a floor, the day's light and a camera at the front
// three-quarters of what stands on the stage.
#include "content/scenes/StudioScenes.h"

#include <memory>
#include <string>

#include "content/models/MeshKit.h"
#include "content/models/TireModels.h"
#include "content/prefabs/MotorbikePrefabs.h"
#include "content/scenes/Lighting.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/garage/Studio.h"
#include "game/run/ApplicationController.h"

namespace content {
namespace {

// Sets up two preview stages and gives a host component the list of models to show on them.
// RegisterStudioScenes registers the models first and then one builder per scene. A builder lights
// the stage and places the camera through BuildStage, then BuildStudio adds the host and fills its
// `cars` from the tire names or the motorbike catalogue.
constexpr glm::vec4 Backdrop{0.78f, 0.8f, 0.84f, 1.0f};

struct Framing {
    glm::vec3 cameraAt;
    glm::vec3 looksAt;
    float fieldOfView;
};
// A motorbike seen whole from its front right; a tire from close by, a little from the side.
constexpr Framing BikeFraming{{2.3f, 1.1f, 2.5f}, {0.0f, 0.6f, 0.0f}, 38.0f};
constexpr Framing TireFraming{{0.55f, 0.22f, 0.75f}, {0.0f, 0.0f, 0.0f}, 45.0f};

void BuildStage(engine::Scene& scene, const Framing& framing, bool withFloor) {
    ApplyLighting(LightingFor(game::MapType::City, game::TimeOfDay::Day));
    engine::GameObject& cameraObject = scene.CreateObject("StudioCamera");
    cameraObject.transform().SetPosition(framing.cameraAt);
    cameraObject.transform().LookAt(framing.looksAt);
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.fieldOfView = framing.fieldOfView;
    // The tire camera stands only about 0.96 units from its target, so the near plane has to be
    // close.
    camera.nearClipPlane = 0.05f;
    camera.farClipPlane = 60.0f;
    camera.clearColor = Backdrop;
    // The floor lies at about height 0, the very point the tire camera looks at, so the tire stage
    // goes without it.
    if (withFloor) {
        MeshKit kit;
        kit.SetColor(glm::vec4(0.62f, 0.64f, 0.68f, 1.0f));
        kit.Cylinder({0.0f, -0.02f, 0.0f}, 3.0f, 0.04f, 40);
        engine::GameObject& floor = scene.CreateObject("floor");
        floor.AddComponent<engine::MeshRenderer>(kit.Build("studio_floor"),
                                                 std::make_shared<engine::Material>("floor"));
    }
}

// Host must have the fields carPos, captureAll and cars; the last takes tire names or motorbike
// models alike.
template <typename Host>
void BuildStudio(engine::Scene& scene, bool captureAll, bool tires) {
    BuildStage(scene, tires ? TireFraming : BikeFraming, !tires);
    engine::GameObject& carPos = scene.CreateObject("carPos");
    auto& host = scene.CreateObject(tires ? "TireStudio" : "Studio").AddComponent<Host>();
    host.carPos = &carPos;
    host.captureAll = captureAll;
    if (tires) {
        host.cars = TireNames();
    } else if (const game::ApplicationController* app = game::ApplicationController::Instance()) {
        // Without an application controller this is not reached and the list gets no motorbikes.
        for (const game::CarData& car : app->cars) {
            host.cars.push_back(car.model);
        }
    }
}

}  // namespace

void RegisterStudioScenes(bool captureAll) {
    RegisterMotorbikePrefabs();
    RegisterTireModels();
    // The flag is captured by value because the builder outlives this call.
    engine::SceneManager::RegisterScene("Studio", [captureAll](engine::Scene& scene) {
        BuildStudio<game::Studio>(scene, captureAll, false);
    });
    engine::SceneManager::RegisterScene("TireStudio", [captureAll](engine::Scene& scene) {
        BuildStudio<game::TireStudio>(scene, captureAll, true);
    });
}

}  // namespace content
