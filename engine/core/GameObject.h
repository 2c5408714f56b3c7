// A thing in a scene: a name, an active flag, a layer, a tag, a Transform and
// a list of components, placed in a parent/child hierarchy.
//
// Activity: an object is active in the hierarchy when it and every ancestor
// are active. Turning that off gives each live behaviour below OnDisable, stops
// their routines and keeps them out of Update; turning it back on gives Awake
// (first time only) and OnEnable again. Start runs only once per behaviour.
//
// Lifetime: the scene owns root objects, an object owns its children and its
// components. Destroy() is deferred to the end of the frame (see frame.h).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class SceneManager;
namespace detail {
class DestroyQueue;
}

class GameObject final : public Object {
public:
    // Creates an active object at the root of the active scene.
    static GameObject& Create(std::string name = "GameObject");
    // Creates an active object as the last child of `parent`, in its scene, at
    // the parent's origin (zero local position, no rotation, unit scale).
    static GameObject& Create(std::string name, GameObject& parent);

    ~GameObject() override;

    [[nodiscard]] const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    [[nodiscard]] bool ActiveSelf() const { return _activeSelf; }
    [[nodiscard]] bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    // Free for the game's use (render and contact layers); 0 by default.
    [[nodiscard]] int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    // Empty means untagged.
    [[nodiscard]] const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    [[nodiscard]] bool CompareTag(std::string_view tag) const { return _tag == tag; }

    [[nodiscard]] Transform& transform() { return _transform; }
    [[nodiscard]] const Transform& transform() const { return _transform; }
    [[nodiscard]] Scene& OwnerScene() const { return *_scene; }
    [[nodiscard]] bool IsBeingDestroyed() const { return _destroying; }

    // [Section] Hierarchy
    [[nodiscard]] GameObject* Parent() const { return _parent; }
    [[nodiscard]] std::size_t ChildCount() const { return _children.size(); }
    [[nodiscard]] GameObject& Child(std::size_t index) const { return *_children.at(index); }
    // The place among the parent's children (or the scene's roots); interface elements draw in
    // this order, later ones on top. An index past the end moves to the end.
    [[nodiscard]] std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(static_cast<std::size_t>(-1)); }
    // True for this object itself too.
    [[nodiscard]] bool IsChildOf(const GameObject& ancestor) const;
    // Moves under `parent` (last child) or, with nullptr, to the root of the
    // scene it is in. worldPositionStays keeps the world position, rotation
    // and scale; otherwise the local values are kept. A parent in another scene
    // takes the object into that scene. Parenting under itself or one of its
    // own descendants is refused with an error line.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    // The descendant at a '/'-separated path of child names ("Panel/Title"),
    // the first child of each name winning; inactive objects are found too.
    // nullptr for an empty or unmatched path.
    [[nodiscard]] GameObject* Find(std::string_view path) const;

    // [Section] Components
    // Makes a T (constructed from args) on this object. If the object is active
    // in the hierarchy, a behaviour's Awake and OnEnable run before this
    // returns; otherwise Awake waits until the object is first active. (Inside
    // a scene or template builder they wait until the builder returns, so
    // Awake sees the fields the builder set.) Start runs before its first Update.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args);

    // The first component of type T (or derived from it), or nullptr.
    template <typename T>
    [[nodiscard]] T* GetComponent() const;
    template <typename T>
    void GetComponents(std::vector<T*>& out) const;
    // Searches this object, then its descendants depth first. Inactive objects
    // are skipped unless includeInactive.
    template <typename T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    // Appends every match, this object first, depth first; reuse `out` to
    // avoid allocating.
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <typename T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Searches this object, then its ancestors.
    template <typename T>
    [[nodiscard]] T* GetComponentInParent() const;

    [[nodiscard]] std::size_t ComponentCount() const { return _components.size(); }
    [[nodiscard]] Component& ComponentAt(std::size_t index) const { return *_components.at(index); }

private:
    friend class Scene;
    friend class SceneManager;
    friend class Transform;
    friend class detail::DestroyQueue;

    GameObject(Scene& scene, std::string name);

    void Attach(std::unique_ptr<Component> component);
    // Visits components depth first; stops when `visit` returns false.
    // Returns false if stopped.
    bool VisitComponentsInChildren(bool includeInactive, bool (*visit)(Component&, void*),
                                   void* context) const;
    void RefreshActivity();
    void SyncBehavioursAfterActivityChange();
    void SetSceneOfSubtree(Scene& scene);
    // Takes this object out of its parent's (or scene's) list.
    std::unique_ptr<GameObject> Detach();

    std::string _name;
    std::string _tag;
    Scene* _scene;
    GameObject* _parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    Transform _transform{*this};
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroying = false;
};

// Destroys the object with its children and components at the end of the
// frame: OnDisable of every live behaviour, then OnDestroy of every behaviour
// that had its Awake, then their routines and delayed calls stop. Until then
// the object still resolves through handles and reports IsBeingDestroyed(),
// but its behaviours get no more Update, LateUpdate or routine steps.
void Destroy(GameObject& object);
// Destroys one component the same way.
void Destroy(Component& component);

// [Section] Template definitions

template <typename T, typename... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>,
                  "AddComponent needs a type derived from Component");
    std::unique_ptr<T> component;
    {
        detail::ComponentOwnerScope owner(*this);
        component = std::make_unique<T>(std::forward<Args>(args)...);
    }
    T& added = *component;
    Attach(std::move(component));
    return added;
}

template <typename T>
T* GameObject::GetComponent() const {
    for (const auto& component : _components) {
        if (auto* match = dynamic_cast<T*>(component.get())) {
            return match;
        }
    }
    return nullptr;
}

template <typename T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& component : _components) {
        if (auto* match = dynamic_cast<T*>(component.get())) {
            out.push_back(match);
        }
    }
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitComponentsInChildren(
        includeInactive,
        [](Component& component, void* context) {
            auto*& result = *static_cast<T**>(context);
            result = dynamic_cast<T*>(&component);
            return result == nullptr;
        },
        &found);
    return found;
}

template <typename T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    VisitComponentsInChildren(
        includeInactive,
        [](Component& component, void* context) {
            if (auto* match = dynamic_cast<T*>(&component)) {
                static_cast<std::vector<T*>*>(context)->push_back(match);
            }
            return true;
        },
        &out);
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* object = this; object != nullptr; object = object->_parent) {
        if (T* match = object->GetComponent<T>()) {
            return match;
        }
    }
    return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

}  // namespace engine
