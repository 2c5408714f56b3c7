// A part of a GameObject (a renderer, a controller, a label). The object owns
// its components; a component is made only through GameObject::AddComponent
// and lives until it or its object is destroyed.
#pragma once

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
namespace detail {
class DestroyQueue;
}

class Component : public Object {
public:
    // The owner is already set while a component's constructor runs.
    [[nodiscard]] GameObject& gameObject() const { return *_gameObject; }
    [[nodiscard]] Transform& transform() const;

    // True from Destroy(component) (or Destroy of its object) until it is
    // removed at the end of the frame.
    [[nodiscard]] bool IsBeingDestroyed() const { return _destroying; }

    template <typename T>
    [[nodiscard]] T* GetComponent() const;

protected:
    Component();

private:
    friend class GameObject;
    friend class Behaviour;
    friend class detail::DestroyQueue;

    // Called once the component sits in its object's list.
    virtual void Attached() {}

    GameObject* _gameObject;
    bool _destroying = false;
    bool _isBehaviour = false;  // set by Behaviour, so lifecycle walks need no cast
};

namespace detail {

// Tells Component's constructor which object it is being added to.
class ComponentOwnerScope {
public:
    explicit ComponentOwnerScope(GameObject& owner);
    ~ComponentOwnerScope();
    ComponentOwnerScope(const ComponentOwnerScope&) = delete;
    ComponentOwnerScope& operator=(const ComponentOwnerScope&) = delete;

private:
    GameObject* _previous;
};

}  // namespace detail

}  // namespace engine
