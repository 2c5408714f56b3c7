// A scene's root objects (see Scene.h).
#include "engine/core/Scene.h"

namespace engine {

// Owns the scene's root objects: adds them, looks them up by path and destroys them one at a time
// from the back, so the newest root goes first.
Scene::~Scene() {
    while (!_roots.empty()) {
        _roots.pop_back();
    }
}

GameObject& Scene::CreateObject(std::string name) {
    _roots.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    return *_roots.back();
}

GameObject* Scene::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    if (rootName.empty()) {
        return nullptr;
    }
    for (const auto& root : _roots) {
        if (root->Name() != rootName) {
            continue;
        }
        if (slash == std::string_view::npos) {
            return root.get();
        }
        // The first root with a matching name decides: "Canvas/Panel" hands "Panel" to it, and
        // later namesakes are not tried.
        return root->Find(path.substr(slash + 1));
    }
    return nullptr;
}

}  // namespace engine
