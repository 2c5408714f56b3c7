// Engine-internal: destructions asked for with Destroy(), applied at the safe
// point of the frame, and the teardown of a whole scene. Not for game code.
#pragma once

namespace engine {
class Behaviour;
class Component;
class GameObject;
class Scene;
}  // namespace engine

namespace engine::detail {

class DestroyQueue {
public:
    static void Destroy(GameObject& object);
    static void Destroy(Component& component);

    // Runs the queue (and whatever the callbacks add to it) to the end.
    static void ApplyPending();
    [[nodiscard]] static bool HasPending();

    // Destroys every object of the scene now, callbacks included.
    static void DestroySceneObjects(Scene& scene);

    // Forgets the queue without destroying anything (process reset).
    static void Clear();

private:
    static void MarkSubtree(GameObject& object);
    static void DestroyObjectNow(GameObject& root);
    static void DestroyComponentNow(Component& component);
    // OnDisable if live, then OnDestroy if it ever woke.
    static void NotifyDestroyed(Behaviour& behaviour);
    static void StopTimedWork(Behaviour& behaviour);
};

}  // namespace engine::detail
