// The base of everything the scene holds (objects and their components), and
// the checked handles that let game code keep a reference that reads as null
// once its target is destroyed instead of dangling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

// Names one engine object: `index` is its slot + 1, `generation` counts the
// slot's reuse. {0, 0} is null. A handle is only a name; ask
// Object::Find (or use Ref<T>) to learn whether the object still lives.
struct ObjectHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    [[nodiscard]] bool IsNull() const { return index == 0; }
    friend bool operator==(ObjectHandle, ObjectHandle) = default;
};

// GameObject and Component derive from this. Objects are neither copied nor
// moved: handles and the engine's lists name them by address.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    [[nodiscard]] ObjectHandle Handle() const { return _handle; }

    // The live object with this handle, or nullptr once it has been destroyed.
    // Destruction is deferred to the end of the frame: until then the object
    // still resolves (and reports IsBeingDestroyed()).
    [[nodiscard]] static Object* Find(ObjectHandle handle);
    [[nodiscard]] static bool IsAlive(ObjectHandle handle) { return Find(handle) != nullptr; }

protected:
    Object();

private:
    ObjectHandle _handle;
};

// A checked reference to a GameObject or a component: Get() yields nullptr once
// the target is destroyed, so a despawned object held somewhere reads as gone.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: a null Ref converts from nullptr like a pointer
    Ref(T* target)
        : _handle(target != nullptr ? target->Handle() : ObjectHandle{}),
          _target(target) {}          // NOLINT
    Ref(T& target) : Ref(&target) {}  // NOLINT

    template <typename U>
    requires(std::is_convertible_v<U*, T*>) Ref(const Ref<U>& other)
        : Ref(other.Get()) {}  // NOLINT

    [[nodiscard]] T* Get() const { return Object::IsAlive(_handle) ? _target : nullptr; }
    [[nodiscard]] ObjectHandle Handle() const { return _handle; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() { *this = Ref(); }

    // Two Refs are equal when they reach the same live object, or none:
    // every Ref to a destroyed object equals nullptr and every other dead Ref.
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

private:
    ObjectHandle _handle;
    T* _target = nullptr;
};

}  // namespace engine
