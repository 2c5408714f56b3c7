// Components learn their owner while being constructed, so a constructor can
// already reach gameObject() and transform().
#include "engine/core/Component.h"

#include <cassert>

#include "engine/core/GameObject.h"

namespace engine {
namespace {

// The object AddComponent is constructing a component for (main thread only).
GameObject* g_constructingOwner = nullptr;

}  // namespace

Component::Component() : _gameObject(g_constructingOwner) {
    assert(_gameObject != nullptr && "component: made outside GameObject::AddComponent");
}

Transform& Component::transform() const {
    return _gameObject->transform();
}

namespace detail {

ComponentOwnerScope::ComponentOwnerScope(GameObject& owner) : _previous(g_constructingOwner) {
    g_constructingOwner = &owner;
}

ComponentOwnerScope::~ComponentOwnerScope() {
    g_constructingOwner = _previous;
}

}  // namespace detail
}  // namespace engine
