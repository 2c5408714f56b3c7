// Object templates by path ("Cars/raptor_1000rr", "Traffic/van", "Effects/Rain"):
// content registers a builder per path, game code instantiates by path. An
// unknown path logs one warning and yields nullptr.
//
// A builder makes one root object (with any children and components) in the
// scene it is given and returns it. Behaviours made by a builder wake (Awake,
// OnEnable) only after the builder returns, so they see every field the
// builder set, as a template's saved values would be.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

class Resources {
public:
    using Builder = std::function<GameObject&(Scene&)>;

    // Registers (or, with a warning, replaces) the template at `path`.
    static void Register(std::string path, Builder builder);
    [[nodiscard]] static bool Contains(std::string_view path);

    // A new object from the template, at the root of the active scene.
    static GameObject* Instantiate(std::string_view path);
    // ... as the last child of `parent`, keeping the template's local placement.
    static GameObject* Instantiate(std::string_view path, GameObject& parent);
    // ... at the root of the active scene, at this world position and rotation.
    static GameObject* Instantiate(std::string_view path, glm::vec3 position, glm::quat rotation);
};

}  // namespace engine
