// Puts the arms at "locator_left" and "locator_right", looked up once in the scene.
#include "game/vehicle/DriverController.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace game {
namespace {

// At start, each arm transform that is set takes the position and rotation of its named locator.
// PutAt asks FindInScene, which runs the depth-first FindDeep on one scene root after another, so
// with duplicate names the first match in root order wins. The pose is copied once; nothing here
// keeps the arm on the locator afterwards.
engine::GameObject* FindDeep(engine::GameObject& object, std::string_view name) {
    if (object.Name() == name) {
        return &object;
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        if (engine::GameObject* found = FindDeep(object.Child(i), name)) {
            return found;
        }
    }
    return nullptr;
}

engine::GameObject* FindInScene(const engine::Scene& scene, std::string_view name) {
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        if (engine::GameObject* found = FindDeep(scene.Root(i), name)) {
            return found;
        }
    }
    return nullptr;
}

void PutAt(engine::Transform* arm, const engine::Scene& scene, std::string_view locatorName) {
    // An arm left unset is skipped before the search, so it costs no scene walk and logs no
    // warning.
    if (arm == nullptr) {
        return;
    }
    const engine::GameObject* locator = FindInScene(scene, locatorName);
    if (locator == nullptr) {
        engine::Log::Warning("driver: no {} in the scene; the arm stays where it is", locatorName);
        return;
    }
    arm->SetPositionAndRotation(locator->transform().Position(), locator->transform().Rotation());
}

}  // namespace

void DriverController::Start() {
    const engine::Scene& scene = gameObject().OwnerScene();
    PutAt(leftArmTransform, scene, "locator_left");
    PutAt(rightArmTransform, scene, "locator_right");
}

}  // namespace game
