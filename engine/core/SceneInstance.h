// The one instance of a controller that the rest of the game reaches through its class: one per
// scene (the HUD, the camera, the run controller) or one per process (the survive-load objects).
#pragma once

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"

namespace engine {

// Held as a class-wide member and claimed in Awake:
//     static inline engine::SceneInstance<CameraController> _instance;
//     static CameraController* Instance() { return _instance.Get(); }
//     void Awake() override { _instance.Claim(*this); ... }
// It reads as null once its object is destroyed (a scene load tears the scene's instances down),
// so nothing has to clear it.
template <typename T>
class SceneInstance {
public:
    // The claimed instance. When nobody has claimed it (a panel that was never shown has not
    // woken), the first T in the loaded scenes, inactive ones included: searched for once per
    // scene load, so a caller that runs every frame never walks the scene.
    [[nodiscard]] T* Get() {
        if (T* claimed = _instance.Get()) {
            return claimed;
        }
        const std::uint64_t load = SceneManager::LoadCount();
        if (_searchedAtLoad != load) {
            _searchedAtLoad = load;
            _instance = SceneManager::FindComponent<T>(true);
        }
        return _instance.Get();
    }

    // One per scene: the one that wakes last is the instance.
    void Claim(T& self) { _instance = Ref<T>(&self); }

    // One per process, surviving every scene load: call first thing in Awake,
    //     if (!_instance.ClaimSurviving(*this)) return;
    // If another live instance holds it, destroys this one's whole object and returns false;
    // otherwise marks it to survive loads, claims it and returns true.
    bool ClaimSurviving(T& self) {
        if (T* current = _instance.Get(); current != nullptr && current != &self) {
            Destroy(self.gameObject());
            return false;
        }
        _instance = Ref<T>(&self);
        SceneManager::DontDestroyOnLoad(self.gameObject());
        return true;
    }

    // Forgets the instance and the search (the class's process reset).
    void Reset() {
        _instance.Reset();
        _searchedAtLoad = 0;
    }

private:
    Ref<T> _instance;
    std::uint64_t _searchedAtLoad = 0;  // SceneManager::LoadCount() of the last search; 0: none
};

}  // namespace engine
