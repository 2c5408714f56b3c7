// Transform placement and its cached world values (see Transform.h).
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Rotations.h"

namespace engine {
namespace {

// Turns local placement into world values on demand. The setters store local values and mark the
// subtree stale; a later read brings the parent chain up to date first, then combines its cached
// values with the local ones. World setters work the other way, turning the wanted world value
// into the parent's space and passing it to the local setters, so the same marking applies. The
// conversions and the moving and turning helpers are built on these reads and setters.
glm::mat4 LocalMatrix(glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    glm::mat4 m = glm::mat4_cast(rotation);
    // Scaling the columns gives rotation × scale, so a point is scaled along the local axes first,
    // then turned, then moved by the last column.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

}  // namespace

Transform* Transform::Parent() const {
    GameObject* parent = _owner->Parent();
    return parent != nullptr ? &parent->transform() : nullptr;
}

std::size_t Transform::ChildCount() const {
    return _owner->ChildCount();
}

Transform& Transform::Child(std::size_t index) const {
    return _owner->Child(index).transform();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    _owner->SetParent(parent != nullptr ? &parent->gameObject() : nullptr, worldPositionStays);
}

// [Section] Cache

void Transform::MarkStale() {
    // A stale transform's subtree is stale already and holds no value worked out alone
    // (refreshing a child, or any of its values, always refreshes its parent first), so the
    // walk can stop there once this transform's own values are dropped.
    _positionKnown = false;
    _rotationKnown = false;
    if (_stale) {
        return;
    }
    _stale = true;
    for (const auto& child : _owner->_children) {
        child->_transform.MarkStale();
    }
}

void Transform::Refresh() const {
    if (!_stale) {
        return;
    }
    const glm::mat4 local = LocalMatrix(_localPosition, _localRotation, _localScale);
    if (const Transform* parent = Parent()) {
        // Climbs until a fresh ancestor or the root; the parent's cache must be right before the
        // products below read it.
        parent->Refresh();
        _localToWorld = parent->_localToWorld * local;
        _worldRotation = parent->_worldRotation * _localRotation;
        _lossyScale = parent->_lossyScale * _localScale;
    } else {
        _localToWorld = local;
        _worldRotation = _localRotation;
        _lossyScale = _localScale;
    }
    _worldPosition = glm::vec3(_localToWorld[3]);
    // The two known flags can stay as they are: they are read only while stale, and MarkStale
    // clears them before it sets that.
    _stale = false;
}

void Transform::RefreshPosition() const {
    if (const Transform* parent = Parent()) {
        parent->Refresh();
        // The last column of parent × local, as the matrix product works it out (the local
        // matrix's last column is the position and 1), so the bits are the same.
        const glm::mat4& m = parent->_localToWorld;
        _worldPosition = glm::vec3(m[0] * _localPosition.x + m[1] * _localPosition.y +
                                   m[2] * _localPosition.z + m[3] * 1.0f);
    } else {
        _worldPosition = _localPosition;
    }
    // _stale stays set, so a later matrix read still runs the full Refresh.
    _positionKnown = true;
}

void Transform::RefreshRotation() const {
    if (const Transform* parent = Parent()) {
        parent->Refresh();
        _worldRotation = parent->_worldRotation * _localRotation;
        _lossyScale = parent->_lossyScale * _localScale;
    } else {
        _worldRotation = _localRotation;
        _lossyScale = _localScale;
    }
    _rotationKnown = true;
}

// [Section] Local placement

void Transform::SetLocalPosition(glm::vec3 position) {
    _localPosition = position;
    MarkStale();
}

void Transform::SetLocalRotation(glm::quat rotation) {
    // Kept at unit length, since the matrix from mat4_cast and the products down the chain are
    // pure rotations only then.
    _localRotation = glm::normalize(rotation);
    MarkStale();
}

void Transform::SetLocalScale(glm::vec3 scale) {
    _localScale = scale;
    MarkStale();
}

glm::vec3 Transform::LocalEulerAngles() const {
    return engine::EulerAngles(_localRotation);
}

void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    SetLocalRotation(Euler(degrees));
}

// [Section] World placement

glm::vec3 Transform::EulerAngles() const {
    return engine::EulerAngles(Rotation());
}

glm::vec3 Transform::LossyScale() const {
    if (_stale && !_rotationKnown) {
        RefreshRotation();
    }
    return _lossyScale;
}

void Transform::SetPosition(glm::vec3 position) {
    if (const Transform* parent = Parent()) {
        // With a parent at (10, 0, 0), unrotated and scaled by 2, a world position of (14, 0, 0)
        // becomes a local (2, 0, 0). The parent's matrix must have an inverse, so no scale of 0
        // above.
        SetLocalPosition(parent->InverseTransformPoint(position));
    } else {
        SetLocalPosition(position);
    }
}

void Transform::SetRotation(glm::quat rotation) {
    if (const Transform* parent = Parent()) {
        // World rotation is parent × local, so the parent's part is taken off on the left;
        // quaternion products do not commute.
        SetLocalRotation(glm::inverse(parent->Rotation()) * rotation);
    } else {
        SetLocalRotation(rotation);
    }
}

void Transform::SetEulerAngles(glm::vec3 degrees) {
    SetRotation(Euler(degrees));
}

void Transform::SetPositionAndRotation(glm::vec3 position, glm::quat rotation) {
    // The order is free, as neither call reads what the other sets; the second MarkStale stops at
    // this transform, already stale.
    SetPosition(position);
    SetRotation(rotation);
}

glm::vec3 Transform::Forward() const {
    return Rotation() * WorldForward;
}
glm::vec3 Transform::Right() const {
    return Rotation() * WorldRight;
}
glm::vec3 Transform::Up() const {
    return Rotation() * WorldUp;
}

void Transform::LookAt(glm::vec3 worldTarget, glm::vec3 worldUp) {
    const glm::vec3 direction = worldTarget - Position();
    if (glm::dot(direction, direction) == 0.0f) {
        return;
    }
    SetRotation(LookRotation(direction, worldUp));
}

void Transform::LookAt(const Transform& target, glm::vec3 worldUp) {
    LookAt(target.Position(), worldUp);
}

void Transform::Translate(glm::vec3 delta, Space relativeTo) {
    // A Self delta is turned but not scaled: 1 along z moves 1 m in the world even when the object
    // is scaled by 2.
    SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(glm::vec3 eulerDegrees, Space relativeTo) {
    const glm::quat turn = Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // On the right the turn acts in the object's own axes and needs no parent; on the left,
        // below, it acts in the world's.
        SetLocalRotation(_localRotation * turn);
    } else {
        SetRotation(turn * Rotation());
    }
}

// [Section] Conversions

const glm::mat4& Transform::LocalToWorldMatrix() const {
    // Callers get a reference into the cache, so a later refresh changes what they see; copy it to
    // keep it.
    Refresh();
    return _localToWorld;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

glm::vec3 Transform::TransformPoint(glm::vec3 localPoint) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(localPoint, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 worldPoint) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(worldPoint, 1.0f));
}

glm::vec3 Transform::TransformDirection(glm::vec3 localDirection) const {
    return Rotation() * localDirection;
}

glm::vec3 Transform::InverseTransformDirection(glm::vec3 worldDirection) const {
    return glm::inverse(Rotation()) * worldDirection;
}

glm::vec3 Transform::TransformVector(glm::vec3 localVector) const {
    // The 0 in w leaves out the matrix's position column, which the 1 in TransformPoint adds.
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(localVector, 0.0f));
}

glm::vec3 Transform::InverseTransformVector(glm::vec3 worldVector) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(worldVector, 0.0f));
}

}  // namespace engine
