// GameObject hierarchy, activity and component list (see GameObject.h).
//
// [Section] Creation
// [Section] Activity
// [Section] Hierarchy
// [Section] Components
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/internal/DestroyQueue.h"
#include "engine/core/internal/RoutineScheduler.h"

namespace engine {
namespace {

// Hands the owning pointer to the caller and closes the gap, so the list never keeps a null entry
// and the remaining objects keep their order. Dropping the result destroys the object.
std::unique_ptr<GameObject> TakeFrom(std::vector<std::unique_ptr<GameObject>>& owners,
                                     const GameObject* object) {
    const auto it = std::find_if(
        owners.begin(), owners.end(),
        [object](const std::unique_ptr<GameObject>& owned) { return owned.get() == object; });
    assert(it != owners.end() && "object: missing from its owner's list");
    // Moved out before the erase: erasing a slot that still owned the object would delete it.
    std::unique_ptr<GameObject> taken = std::move(*it);
    owners.erase(it);
    return taken;
}

// A zero parent scale leaves no local scale giving the wanted world scale;
// that axis keeps its current local scale.
float DivideScale(float world, float parent, float current) {
    // A world scale of 6 under a parent scale of 2 gives a local scale of 3.
    return parent != 0.0f ? world / parent : current;
}

}  // namespace

// [Section] Creation

GameObject::GameObject(Scene& scene, std::string name) : _name(std::move(name)), _scene(&scene) {}

GameObject::~GameObject() {
    // Children first, then components newest first, so nothing outlives what
    // it was built on.
    while (!_children.empty()) {
        _children.pop_back();
    }
    // Left to member destruction, _components would go before _children, because members are
    // destroyed in reverse order of declaration.
    while (!_components.empty()) {
        _components.pop_back();
    }
}

GameObject& GameObject::Create(std::string name) {
    return SceneManager::ActiveScene().CreateObject(std::move(name));
}

GameObject& GameObject::Create(std::string name, GameObject& parent) {
    // The constructor is private, so std::make_unique could not call it.
    auto owned = std::unique_ptr<GameObject>(new GameObject(*parent._scene, std::move(name)));
    GameObject& object = *owned;
    object._parent = &parent;
    // A new object has _activeSelf set, so the parent's state alone decides. It has no components
    // yet, so there is no behaviour to notify.
    object._activeInHierarchy = parent._activeInHierarchy;
    parent._children.push_back(std::move(owned));
    if (parent._destroying) {
        Destroy(object);
    }
    return object;
}

// [Section] Activity

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    // Under an inactive parent the hierarchy flag stays false, so only _activeSelf changes and no
    // behaviour is called.
    RefreshActivity();
}

void GameObject::RefreshActivity() {
    // First every flag below changes, so callbacks see the final state of the
    // whole subtree; then the behaviours hear of it, parent before children.
    struct Flags {
        static bool Update(GameObject& object) {
            const bool active = object._activeSelf &&
                                (object._parent == nullptr || object._parent->_activeInHierarchy);
            // An unchanged flag ends the descent: a child's state depends only on its own
            // _activeSelf and this flag, so nothing further down can differ.
            if (active == object._activeInHierarchy) {
                return false;
            }
            object._activeInHierarchy = active;
            for (const auto& child : object._children) {
                Update(*child);
            }
            return true;
        }
    };
    if (Flags::Update(*this)) {
        SyncBehavioursAfterActivityChange();
    }
}

// Expects the hierarchy flags of the whole subtree to be final already. The size is read again on
// each pass, so a component added by a callback is visited too.
void GameObject::SyncBehavioursAfterActivityChange() {
    // Indexes, not iterators: callbacks may add components and children.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component& component = *_components[i];
        if (!component._isBehaviour) {
            continue;
        }
        auto& behaviour = static_cast<Behaviour&>(component);
        behaviour.SyncLifecycle();
        // Reads the flag after SyncLifecycle, so routines stop only once the behaviour has been
        // synced.
        if (!_activeInHierarchy && behaviour._routineCount > 0) {
            detail::RoutineScheduler::StopAllOf(behaviour);
        }
    }
    for (std::size_t i = 0; i < _children.size(); ++i) {
        GameObject& child = *_children[i];
        // An inactive child's subtree was inactive before and still is.
        if (child._activeSelf) {
            child.SyncBehavioursAfterActivityChange();
        }
    }
}

// [Section] Hierarchy

namespace {

std::size_t IndexIn(const std::vector<std::unique_ptr<GameObject>>& list,
                    const GameObject& object) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == &object) {
            return i;
        }
    }
    // Not found looks the same as first place, so callers must pass the list that really holds the
    // object.
    return 0;
}

// `to` is the place in the finished list. Moving 0 to 2 in A B C D first leaves B C D, then
// inserts at 2 for B C A D. The list must not be empty, or size() - 1 wraps round.
void MoveTo(std::vector<std::unique_ptr<GameObject>>& list, std::size_t from, std::size_t to) {
    // SetAsLastSibling passes the largest size_t and relies on this clamp.
    to = std::min(to, list.size() - 1);
    if (from == to) {
        return;
    }
    auto moving = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(moving));
}

}  // namespace

std::size_t GameObject::SiblingIndex() const {
    return _parent != nullptr ? IndexIn(_parent->_children, *this) : IndexIn(_scene->_roots, *this);
}

void GameObject::SetSiblingIndex(std::size_t index) {
    auto& list = _parent != nullptr ? _parent->_children : _scene->_roots;
    MoveTo(list, IndexIn(list, *this), index);
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
    // Starts at the object itself, which is how SetParent also refuses to put an object under
    // itself.
    for (const GameObject* object = this; object != nullptr; object = object->_parent) {
        if (object == &ancestor) {
            return true;
        }
    }
    return false;
}

void GameObject::SetSceneOfSubtree(Scene& scene) {
    _scene = &scene;
    for (const auto& child : _children) {
        child->SetSceneOfSubtree(scene);
    }
}

// _parent and _scene pick the list to search, so this has to run before either is changed.
std::unique_ptr<GameObject> GameObject::Detach() {
    return TakeFrom(_parent != nullptr ? _parent->_children : _scene->_roots, this);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == _parent) {
        return;
    }
    // Such a move would make the subtree own itself, cut off from every scene.
    if (parent != nullptr && parent->IsChildOf(*this)) {
        Log::Error("object: cannot put '{}' under '{}', which is inside it", _name, parent->_name);
        return;
    }
    // World values are read while the old parent still applies; after the move they would come
    // from the new one.
    const glm::vec3 worldPosition = _transform.Position();
    const glm::quat worldRotation = _transform.Rotation();
    const glm::vec3 worldScale = _transform.LossyScale();

    std::unique_ptr<GameObject> self = Detach();
    _parent = parent;
    if (parent != nullptr) {
        // Only a new parent can change the scene; moving to the root stays in the current one.
        if (parent->_scene != _scene) {
            SetSceneOfSubtree(*parent->_scene);
        }
        parent->_children.push_back(std::move(self));
    } else {
        _scene->_roots.push_back(std::move(self));
    }
    _transform.MarkStale();

    if (worldPositionStays) {
        _transform.SetPosition(worldPosition);
        _transform.SetRotation(worldRotation);
        const glm::vec3 parentScale =
            parent != nullptr ? parent->_transform.LossyScale() : glm::vec3(1.0f);
        const glm::vec3 local = _transform.LocalScale();
        _transform.SetLocalScale({DivideScale(worldScale.x, parentScale.x, local.x),
                                  DivideScale(worldScale.y, parentScale.y, local.y),
                                  DivideScale(worldScale.z, parentScale.z, local.z)});
    }
    // An object already being destroyed is not handed to the queue a second time.
    if (parent != nullptr && parent->_destroying && !_destroying) {
        Destroy(*this);
    }
    // Comes last, so callbacks see the new parent, scene and transform.
    RefreshActivity();
}

GameObject* GameObject::Find(std::string_view path) const {
    if (path.empty()) {
        return nullptr;
    }
    const GameObject* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // For "Panel/Title" the first pass takes "Panel" and leaves "Title"; the second finds no
        // slash and leaves an empty path, which ends the loop.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || (slash != std::string_view::npos && path.empty())) {
            return nullptr;  // "a//b", "/a" or "a/": not a path of names
        }
        const GameObject* next = nullptr;
        for (const auto& child : current->_children) {
            if (child->_name == part) {
                // There is no backtracking: if the first "Panel" has no "Title", a second "Panel"
                // is not tried.
                next = child.get();
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
    }
    return const_cast<GameObject*>(current);
}

// [Section] Components

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& added = *component;
    _components.push_back(std::move(component));
    // Set before Attached() runs, so a component added to an object being destroyed is already
    // marked by then.
    if (_destroying) {
        added._destroying = true;
    }
    added.Attached();
}

// Components and children are walked with iterators, so `visit` must not add or remove either.
bool GameObject::VisitComponentsInChildren(bool includeInactive, bool (*visit)(Component&, void*),
                                           void* context) const {
    if (!includeInactive && !_activeInHierarchy) {
        // Skips the whole subtree, since nothing below an inactive object is active in the
        // hierarchy. Returning true lets the walk go on with the siblings.
        return true;
    }
    for (const auto& component : _components) {
        if (!visit(*component, context)) {
            return false;
        }
    }
    for (const auto& child : _children) {
        if (!child->VisitComponentsInChildren(includeInactive, visit, context)) {
            return false;
        }
    }
    return true;
}

void Destroy(GameObject& object) {
    detail::DestroyQueue::Destroy(object);
}

void Destroy(Component& component) {
    detail::DestroyQueue::Destroy(component);
}

}  // namespace engine
