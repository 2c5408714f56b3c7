// One loaded scene: the root objects it owns (each owning its subtree). Made
// and torn down by SceneManager; game code adds objects with CreateObject or
// GameObject::Create.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Scene {
public:
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] const std::string& Name() const { return _name; }

    // Makes an active object at the root of this scene.
    GameObject& CreateObject(std::string name = "GameObject");

    [[nodiscard]] std::size_t RootCount() const { return _roots.size(); }
    [[nodiscard]] GameObject& Root(std::size_t index) const { return *_roots.at(index); }
    // The object at a '/'-separated path whose first part names a root
    // ("Canvas/Panel/Title"); inactive objects are found too.
    [[nodiscard]] GameObject* Find(std::string_view path) const;

    // The first component of type T anywhere in the scene, roots in order,
    // each depth first; for a one-time lookup (Awake, Start), not per frame.
    template <typename T>
    [[nodiscard]] T* FindComponent(bool includeInactive = false) const {
        for (const auto& root : _roots) {
            if (T* found = root->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <typename T>
    void FindComponents(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& root : _roots) {
            root->GetComponentsInChildren<T>(out, includeInactive);
        }
    }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class detail::DestroyQueue;

    explicit Scene(std::string name) : _name(std::move(name)) {}

    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace engine
