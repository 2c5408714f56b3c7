// The rider on the player's and the opponent's motorbike: held on the grips and footrests by our
// two-bone IK, leaned into curves from the steering, tucked at speed, dressed by the motorbike's
// suit index; hides its head for the rider's-eye views and blinks with the motorbike.
//
// Index: [Section] Template fields · Rules · Head and blinking · Read-outs
#pragma once

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.h"

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

namespace game {

class CarController;

class RiderController : public engine::Behaviour {
public:
    // [Section] Template fields (set on "Driver/Rider")
    // Tuning mode: the lean follows the body's roll instead of the steering, and the pelvis is
    // pinned to its pivot.
    bool editMode = false;
    engine::Transform* riderPelvis = nullptr;
    // Every visible part; collected from the rider's hierarchy at creation when left empty.
    std::vector<engine::MeshRenderer*> renderers;
    engine::MeshRenderer* bodyMaterial = nullptr;    // carries the suit material
    engine::MeshRenderer* helmetMaterial = nullptr;  // carries the helmet material
    // Joints the rig moves, by the rider model's names (found below the rider when left null).
    engine::Transform* spine = nullptr;
    engine::Transform* head = nullptr;
    std::array<engine::Transform*, 3> rightArm{};  // upper arm, lower arm, hand
    std::array<engine::Transform*, 3> leftArm{};
    std::array<engine::Transform*, 3> rightLeg{};  // upper leg, lower leg, foot
    std::array<engine::Transform*, 3> leftLeg{};

    // Linked at start from the motorbike above the rider (its "pelvisPos" and "spineIK").
    CarController* carController = nullptr;
    engine::Transform* pelvisPivot = nullptr;
    engine::Transform* spinePivot = nullptr;

    // [Section] Rules
    static constexpr float LeanResponse = 10.0f;     // per second: _dirFactor's approach
    static constexpr float EditLeanResponse = 5.0f;  // per second, in editMode
    static constexpr float PelvisShift = 0.005f;     // m per degree of lean factor × _dirFactor
    static constexpr float SpineShift = -0.01f;      // m per degree of lean factor × _dirFactor
    static constexpr float FullTuckKmh = 150.0f;     // fully tucked from this speed on
    static constexpr float TuckDepth = 0.6f;         // m the spine moves forward, fully tucked
    static constexpr float SpineResponse = 10.0f;    // per second: the spine pivot's approach
    static constexpr float SpineWeight = 0.3f;       // how far the back bends to the spine pivot

    // How far (m) the spine pivot moves along its forward: clamp01(speed ÷ 150) × k ×
    // clamp01(1 − 3 × front lift duration) × 0.6.
    [[nodiscard]] static float TuckFold(float speedKmh, float riderFoldFactor,
                                        float frontLiftDuration);
    // The spine pivot's target (local to the motorbike) from its rest, the lean, the fold and its
    // forward direction.
    [[nodiscard]] static glm::vec3 SpineTarget(glm::vec3 rest, float xRotationFactor,
                                               float dirFactor, float fold, glm::vec3 forward);
    // The roll of the body (degrees, any range) folded into −90..90 and divided by 10: the lean
    // target in editMode.
    [[nodiscard]] static float EditLeanTarget(float rollDegrees);

    // [Section] Head and blinking
    // Rider's-eye views: the head parts ("_helm", "streetbiker_head", "eye") show only when
    // visible; every other part is shown.
    void HideRider(bool hide);
    // One blink: every part flips, except that head parts stay hidden while the head is hidden.
    void ToggleRenderers();
    // End of blinking (or a forced state): every part shown or hidden, head parts as HideRider
    // left them.
    void ShowRenderers(bool shown);
    [[nodiscard]] static bool IsHeadPart(std::string_view name);

    // [Section] Read-outs (tests, tools)
    [[nodiscard]] float DirFactor() const { return _dirFactor; }
    [[nodiscard]] bool IsVisible() const { return _isVisible; }
    [[nodiscard]] glm::vec3 SpinePos() const { return _spinePos; }
    [[nodiscard]] glm::vec3 SpineBasePos() const { return _spineBasePos; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void FindJoints();
    void Link();
    void Dress();
    void SolveLimbs();
    // The rig's inputs and outputs below the motorbike: each transform on the way from the
    // motorbike to a joint or a target, with the local values it had after the last solve.
    struct RigPart {
        engine::Transform* transform = nullptr;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };
    void CollectRig();
    [[nodiscard]] bool RigUnchanged() const;
    void RememberRig();

    glm::vec3 _spinePos{0.0f};
    glm::vec3 _spineBasePos{0.0f};
    float _dirFactor = 0.0f;
    bool _isVisible = true;
    // Rest rotations of the joints the rig turns, so each frame solves from the same pose.
    std::vector<std::pair<engine::Transform*, glm::quat>> _restPose;
    std::array<engine::Transform*, 4>
        _limbTargets{};  // right hand, left hand, right foot, left foot
    engine::Transform* _lookTarget = nullptr;
    // When nothing of the rig changed since the last solve and the motorbike only moved along,
    // the solve would give the same pose again: it is skipped. Empty when a part of the rig is
    // not below the motorbike (then every frame solves).
    std::vector<RigPart> _rig;
    glm::quat _rigBikeRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _rigBikeScale{1.0f};
    bool _rigSolved = false;
};

}  // namespace game
