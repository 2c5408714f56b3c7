// Object templates by path (see Resources.h).
#include "engine/core/Resources.h"

#include <cassert>
#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "engine/core/internal/BehaviourRegistry.h"

namespace engine {
namespace {

// Keeps a table from path to builder function and turns a path into a new object in a scene. Each
// Instantiate overload opens a BuildScope, lets Build look up and run the builder, and places the
// result before that scope closes, so behaviours wake with their parent or pose already set. An
// unknown path comes back from Build as nullptr and the placement is skipped. A process reset
// empties the table, so templates must be registered again before they can be instantiated.
struct ResourcesState {
    // shared_ptr: a builder may re-register its own path while it runs.
    std::map<std::string, std::shared_ptr<const Resources::Builder>, std::less<>> templates;
};

ResourcesState& State() {
    static auto* state = new ResourcesState();  // never destroyed: see Object.cpp
    return *state;
}

void ResetResources() {
    State().templates.clear();
}

// Builds the template into `scene`; the caller holds a BuildScope, so the
// caller can still place the object before its behaviours wake.
GameObject* Build(std::string_view path, Scene& scene) {
    const auto& templates = State().templates;
    const auto found = templates.find(path);
    if (found == templates.end()) {
        Log::Warning("resources: no template at '{}'", path);
        return nullptr;
    }
    // This copy keeps the running function alive if the builder registers its own path and the map
    // lets go of its pointer.
    const std::shared_ptr<const Resources::Builder> builder = found->second;
    detail::CallbackScope callback;
    GameObject& made = (*builder)(scene);
    assert(&made.OwnerScene() == &scene && made.Parent() == nullptr &&
           "resources: a builder must return the root object it made in the given scene");
    return &made;
}

}  // namespace

LANESPLIT_REGISTER_RESET(Resources, &ResetResources);

void Resources::Register(std::string path, Builder builder) {
    auto& templates = State().templates;
    if (templates.contains(path)) {
        // Must come before the insertion below, which moves `path` away.
        Log::Warning("resources: '{}' registered again; the new template replaces the old", path);
    }
    templates[std::move(path)] = std::make_shared<const Builder>(std::move(builder));
}

bool Resources::Contains(std::string_view path) {
    return State().templates.contains(path);
}

GameObject* Resources::Instantiate(std::string_view path) {
    detail::BuildScope build;
    return Build(path, SceneManager::ActiveScene());
}

GameObject* Resources::Instantiate(std::string_view path, GameObject& parent) {
    detail::BuildScope build;
    // Builds in the parent's own scene, which need not be the active one.
    GameObject* made = Build(path, parent.OwnerScene());
    if (made != nullptr) {
        made->SetParent(&parent, false);
    }
    return made;
}

GameObject* Resources::Instantiate(std::string_view path, glm::vec3 position, glm::quat rotation) {
    detail::BuildScope build;
    GameObject* made = Build(path, SceneManager::ActiveScene());
    if (made != nullptr) {
        made->transform().SetPositionAndRotation(position, rotation);
    }
    return made;
}

}  // namespace engine
