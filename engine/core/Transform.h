// Where an object sits: local position, rotation and scale relative to its
// parent, with the world values derived and cached. Every GameObject has one.
//
// Caching: the local-to-world matrix, world rotation and world (lossy) scale
// are recomputed on first read after a change to this transform or to any
// ancestor; a change marks the whole subtree stale. A read of the world
// position or rotation alone works out only that value (with the bits the
// whole matrix would give it), so a moved object whose matrix nobody reads
// (headless traffic) never builds it. Axes: x right, y up, z forward;
// distances in metres, angles in degrees.
#pragma once

#include <cstddef>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    [[nodiscard]] GameObject& gameObject() const { return *_owner; }
    // The parent's transform, or nullptr at a scene root.
    [[nodiscard]] Transform* Parent() const;
    [[nodiscard]] std::size_t ChildCount() const;
    [[nodiscard]] Transform& Child(std::size_t index) const;
    // Same as GameObject::SetParent.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    // [Section] Local placement
    [[nodiscard]] glm::vec3 LocalPosition() const { return _localPosition; }
    [[nodiscard]] glm::quat LocalRotation() const { return _localRotation; }
    [[nodiscard]] glm::vec3 LocalScale() const { return _localScale; }
    [[nodiscard]] glm::vec3 LocalEulerAngles() const;
    void SetLocalPosition(glm::vec3 position);
    void SetLocalRotation(glm::quat rotation);
    void SetLocalScale(glm::vec3 scale);
    void SetLocalEulerAngles(glm::vec3 degrees);

    // [Section] World placement
    [[nodiscard]] glm::vec3 Position() const {
        if (_stale && !_positionKnown) {
            RefreshPosition();
        }
        return _worldPosition;
    }
    [[nodiscard]] glm::quat Rotation() const {
        if (_stale && !_rotationKnown) {
            RefreshRotation();
        }
        return _worldRotation;
    }
    [[nodiscard]] glm::vec3 EulerAngles() const;
    // World scale as the product of the local scales up the chain; exact only
    // without rotated non-uniform scale above (which would shear).
    [[nodiscard]] glm::vec3 LossyScale() const;
    void SetPosition(glm::vec3 position);
    void SetRotation(glm::quat rotation);
    void SetEulerAngles(glm::vec3 degrees);
    void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);

    [[nodiscard]] glm::vec3 Forward() const;
    [[nodiscard]] glm::vec3 Right() const;
    [[nodiscard]] glm::vec3 Up() const;

    // Turns so that Forward() points at the target, with Up() as close to
    // `worldUp` as possible. A target at this position changes nothing.
    void LookAt(glm::vec3 worldTarget, glm::vec3 worldUp = {0.0f, 1.0f, 0.0f});
    void LookAt(const Transform& target, glm::vec3 worldUp = {0.0f, 1.0f, 0.0f});
    // Moves by `delta`, along this transform's own axes (Self) or the world's.
    void Translate(glm::vec3 delta, Space relativeTo = Space::Self);
    // Turns by Euler angles, about this transform's own axes (Self) or the world's.
    void Rotate(glm::vec3 eulerDegrees, Space relativeTo = Space::Self);

    // [Section] Conversions between local and world space
    [[nodiscard]] const glm::mat4& LocalToWorldMatrix() const;
    [[nodiscard]] glm::mat4 WorldToLocalMatrix() const;
    // Points take position, rotation and scale into account.
    [[nodiscard]] glm::vec3 TransformPoint(glm::vec3 localPoint) const;
    [[nodiscard]] glm::vec3 InverseTransformPoint(glm::vec3 worldPoint) const;
    // Directions take rotation only (length kept).
    [[nodiscard]] glm::vec3 TransformDirection(glm::vec3 localDirection) const;
    [[nodiscard]] glm::vec3 InverseTransformDirection(glm::vec3 worldDirection) const;
    // Vectors take rotation and scale, not position.
    [[nodiscard]] glm::vec3 TransformVector(glm::vec3 localVector) const;
    [[nodiscard]] glm::vec3 InverseTransformVector(glm::vec3 worldVector) const;

private:
    friend class GameObject;

    void MarkStale();
    void Refresh() const;
    // The world position, or rotation and scale, alone while the matrix is stale. The parent is
    // refreshed whole first, so a transform with such a value has a fresh parent, and the
    // parent's next change reaches it through MarkStale.
    void RefreshPosition() const;
    void RefreshRotation() const;

    GameObject* _owner;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};

    // Derived from the local values and the parent's cache; valid while !_stale, or while
    // _positionKnown (the position) or _rotationKnown (rotation and scale) when stale.
    mutable glm::mat4 _localToWorld{1.0f};
    mutable glm::vec3 _worldPosition{0.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 _lossyScale{1.0f};
    mutable bool _stale = true;
    mutable bool _positionKnown = false;
    mutable bool _rotationKnown = false;
};

}  // namespace engine
