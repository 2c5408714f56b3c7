// The survive-load singleton rule of the game's application-wide objects
// (application state, matchmaking client, race catalogue): the first instance
// survives every scene load; one made later (the start-up scene loaded again)
// destroys itself at once.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"

namespace engine {

// Call first thing in Awake:
//     void Awake() override {
//         if (!engine::ClaimSurvivingInstance(*this, Instance)) return;
//         ...
//     }
// If `instance` already holds another live object, destroys this one's whole
// object and returns false; otherwise marks it to survive loads, stores it in
// `instance` and returns true.
template <typename T>
bool ClaimSurvivingInstance(T& self, Ref<T>& instance) {
    if (T* current = instance.Get(); current != nullptr && current != &self) {
        Destroy(self.gameObject());
        return false;
    }
    instance = Ref<T>(&self);
    SceneManager::DontDestroyOnLoad(self.gameObject());
    return true;
}

}  // namespace engine
