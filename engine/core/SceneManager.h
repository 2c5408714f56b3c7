// Scenes by name: the game registers a builder per scene ("mainmenu", the race
// scenes) and loads one at a time. Objects marked DontDestroyOnLoad live in a
// scene of their own that no load tears down.
//
// When a load happens: asked for during a frame, at that frame's safe point
// (see frame.h); asked for between frames by the app or a test, at once; asked
// for by engine-run code between frames (an Awake inside AddComponent, a
// builder, a SceneLoaded handler), at the next frame's safe point, since that
// code's own object may be in the scene being torn down. Of several loads asked
// for before one happens, the last wins.
//
// Loading tears the active scene down (OnDisable, OnDestroy of its behaviours)
// and builds the new one; its behaviours wake after the builder returns and
// start in the next frame. Objects that destroy themselves on waking (a second
// survive-load singleton) are gone before SceneLoaded is raised.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace engine {

class Frame;

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    // Registers (or, with a warning, replaces) the builder of a scene.
    static void RegisterScene(std::string name, Builder builder);
    [[nodiscard]] static bool IsRegistered(std::string_view name);

    // Loads a registered scene. An unknown name logs one warning and keeps
    // the current scene.
    static void LoadScene(std::string_view name);
    [[nodiscard]] static bool IsLoadPending();

    // The scene new objects go to. Before any load it is an empty scene named "".
    [[nodiscard]] static Scene& ActiveScene();
    // The scene of objects that survive loads; named "DontDestroyOnLoad".
    [[nodiscard]] static Scene& SurvivingScene();
    // Moves the object's root (with its whole subtree) to the surviving scene.
    static void DontDestroyOnLoad(GameObject& object);

    // The first T in the active scene, then in the surviving one.
    template <typename T>
    [[nodiscard]] static T* FindComponent(bool includeInactive = false) {
        if (T* found = ActiveScene().FindComponent<T>(includeInactive)) {
            return found;
        }
        return SurvivingScene().FindComponent<T>(includeInactive);
    }

    // Counts scene loads (and process resets), starting at 1: what a cached scene search
    // compares to know it is stale. Never goes back, even across a process reset.
    [[nodiscard]] static std::uint64_t LoadCount();

    // Raised after a scene is built and its objects are awake.
    [[nodiscard]] static Event<Scene&>& SceneLoaded();

private:
    friend class Frame;
    static void ApplyPendingLoad();
};

}  // namespace engine
