// The rider's rig: lean and tuck in Update (after the motorbike has steered or not, the order
// does not matter: both read this frame's steering), the limbs solved in LateUpdate once every
// part of the motorbike has moved.
//
// Index: [Section] Rules · Creation and link · Per-frame · Rig · Head and blinking
#include "game/vehicle/RiderController.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Rotations.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/CarData.h"
#include "game/vehicle/TwoBoneIk.h"

namespace game {
namespace {

// Poses the rider on the motorbike and switches the visibility of its parts. Awake fills the
// fields the template left empty; Start links the motorbike and its targets, then records the rest
// pose and the rig. Each frame Update eases _dirFactor toward the lean target and moves the pelvis
// and spine pivot from it; LateUpdate then turns spine, head and limbs toward their targets,
// unless the rig still holds the values remembered from the last solve. The visibility methods
// share _isVisible, so a blink does not bring back a hidden head.
constexpr const char* BodyTexturePrefix = "Driver/Textures/body_v";
constexpr const char* HelmetTexturePrefix = "Driver/Textures/helmet_v";
constexpr const char* MainTextureSlot = "_MainTex";
constexpr const char* SuitMaterialName = "rider_suit";
constexpr const char* HelmetMaterialName = "rider_helmet";
// Metres the bend hint sits beyond an elbow's or a knee's rest place: elbows out to the side,
// knees forward, as a rider holds them on a sport motorbike.
constexpr float ElbowOut = 0.3f;
constexpr float KneeForward = 0.3f;

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// The first object of this name at or below `object`, depth first.
engine::GameObject* FindDeep(engine::GameObject& object, std::string_view name) {
    if (object.Name() == name) {
        return &object;
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        if (engine::GameObject* found = FindDeep(object.Child(i), name)) {
            return found;
        }
    }
    return nullptr;
}

engine::Transform* FindTransform(engine::GameObject& object, std::string_view name) {
    engine::GameObject* found = FindDeep(object, name);
    return found != nullptr ? &found->transform() : nullptr;
}

engine::MeshRenderer* FindByMaterial(const std::vector<engine::MeshRenderer*>& renderers,
                                     std::string_view materialName) {
    for (engine::MeshRenderer* renderer : renderers) {
        // Renderers without a material are passed over; the name must match exactly, and the first
        // match is taken.
        if (renderer->material() != nullptr && renderer->material()->Name() == materialName) {
            return renderer;
        }
    }
    return nullptr;
}

void DressWith(engine::MeshRenderer* part, const char* prefix, int suitIndex) {
    if (part == nullptr || part->material() == nullptr) {
        return;
    }
    // The index is appended to the prefix as it is: suit 2 gives "Driver/Textures/body_v2" and
    // "Driver/Textures/helmet_v2".
    part->material()->SetTexture(MainTextureSlot, prefix + std::to_string(suitIndex));
}

}  // namespace

// [Section] Rules

float RiderController::TuckFold(float speedKmh, float riderFoldFactor, float frontLiftDuration) {
    // At 75 km/h b is 0.5; with a fold factor of 1 and a front lift duration of 0.1 the result is
    // 0.5 × 1 × 0.7 × 0.6 = 0.21 m. Above 150 km/h b stays at 1, and a negative speed gives no
    // tuck.
    const float b = Clamp01(speedKmh / FullTuckKmh);
    // No tuck once the front lift is a third of the way up.
    return b * riderFoldFactor * Clamp01(1.0f - 3.0f * frontLiftDuration) * TuckDepth;
}

glm::vec3 RiderController::SpineTarget(glm::vec3 rest, float xRotationFactor, float dirFactor,
                                       float fold, glm::vec3 forward) {
    // The sideways place comes from the lean alone: rest.x and forward.x do not enter. A factor of
    // 2 with a _dirFactor of 5 gives 2 × 5 × −0.01 = −0.1 m.
    return {xRotationFactor * dirFactor * SpineShift, rest.y + fold * forward.y,
            rest.z + fold * forward.z};
}

float RiderController::EditLeanTarget(float rollDegrees) {
    // Euler angles come in 0..360: a roll of 350 is −10.
    float roll = std::fmod(rollDegrees, 360.0f);
    // fmod keeps the sign, so both directions need folding: 200 becomes −160 and −200 becomes 160.
    if (roll > 180.0f) {
        roll -= 360.0f;
    } else if (roll <= -180.0f) {
        roll += 360.0f;
    }
    // The result stays within −9..9: a roll of −10 gives −1, and a roll of 120 is held at 90 and
    // gives 9.
    return std::clamp(roll, -90.0f, 90.0f) / 10.0f;
}

// [Section] Creation and link

void RiderController::Awake() {
    // The list must be filled before the two material lookups below, which search it.
    if (renderers.empty()) {
        gameObject().GetComponentsInChildren(renderers, true);
    }
    if (bodyMaterial == nullptr) {
        bodyMaterial = FindByMaterial(renderers, SuitMaterialName);
    }
    if (helmetMaterial == nullptr) {
        helmetMaterial = FindByMaterial(renderers, HelmetMaterialName);
    }
    FindJoints();
}

void RiderController::FindJoints() {
    engine::GameObject& root = gameObject();
    // A joint already set by the template is kept; only null ones are looked up, and a name that
    // is not found leaves the joint null.
    const auto find = [&root](engine::Transform*& joint, std::string_view name) {
        if (joint == nullptr) {
            joint = FindTransform(root, name);
        }
    };
    find(riderPelvis, "pelvis");
    find(spine, "spine");
    find(head, "head");
    const std::array<const char*, 3> rightArmNames{"upperArm_R", "lowerArm_R", "hand_R"};
    const std::array<const char*, 3> leftArmNames{"upperArm_L", "lowerArm_L", "hand_L"};
    const std::array<const char*, 3> rightLegNames{"upperLeg_R", "lowerLeg_R", "foot_R"};
    const std::array<const char*, 3> leftLegNames{"upperLeg_L", "lowerLeg_L", "foot_L"};
    // Each limb is stored from its root to its end; SolveLimbs relies on this order when it passes
    // the three joints to the IK.
    for (std::size_t i = 0; i < 3; ++i) {
        find(rightArm[i], rightArmNames[i]);
        find(leftArm[i], leftArmNames[i]);
        find(rightLeg[i], rightLegNames[i]);
        find(leftLeg[i], leftLegNames[i]);
    }
}

void RiderController::Start() {
    // Everything below depends on the link: the pivots, the suit index and the targets that
    // CollectRig walks up from.
    Link();
    if (carController == nullptr) {
        engine::Log::Warning("rider: no motorbike above {}; the rider stands still",
                             gameObject().Name());
        return;
    }
    if (spinePivot != nullptr) {
        // The rest place is read before Update first moves the pivot; later tuck targets are
        // measured from it, so the tuck does not add up from frame to frame.
        _spineBasePos = spinePivot->LocalPosition();
        _spinePos = _spineBasePos;
    }
    if (riderPelvis != nullptr && pelvisPivot != nullptr) {
        // Outside editMode this is the one place the pelvis takes the pivot's rotation; Update
        // then sets only its local position.
        riderPelvis->SetPositionAndRotation(pelvisPivot->Position(), pelvisPivot->Rotation());
    }
    Dress();

    // The pose the template was built in is the pose every frame's solve starts from.
    _restPose.clear();
    for (engine::Transform* joint : {spine, head}) {
        if (joint != nullptr) {
            _restPose.emplace_back(joint, joint->LocalRotation());
        }
    }
    for (const auto* limb : {&rightArm, &leftArm, &rightLeg, &leftLeg}) {
        for (engine::Transform* joint : *limb) {
            // Missing joints are left out here, so SolveLimbs can restore the whole list without
            // checking for null.
            if (joint != nullptr) {
                _restPose.emplace_back(joint, joint->LocalRotation());
            }
        }
    }
    CollectRig();
}

// Climbs from each joint, pivot and target to the motorbike and lists each transform on the way
// once. A change at any level between the motorbike and an end can then be noticed, not just a
// change of the end itself.
void RiderController::CollectRig() {
    _rig.clear();
    _rigSolved = false;
    const engine::Transform* bike = &carController->transform();
    std::vector<engine::Transform*> ends{spine, head, spinePivot, _lookTarget};
    for (const auto* limb : {&rightArm, &leftArm, &rightLeg, &leftLeg}) {
        ends.insert(ends.end(), limb->begin(), limb->end());
    }
    ends.insert(ends.end(), _limbTargets.begin(), _limbTargets.end());
    for (engine::Transform* end : ends) {
        engine::Transform* part = end;
        while (part != nullptr && part != bike) {
            // The ends share ancestors, so a transform may be reached several times; it is listed
            // once but the climb goes on.
            const bool known = std::any_of(
                _rig.begin(), _rig.end(), [part](const RigPart& p) { return p.transform == part; });
            if (!known) {
                _rig.push_back({part});
            }
            part = part->Parent();
        }
        // The climb ran past the scene root without meeting the motorbike. The empty list makes
        // RigUnchanged answer false from then on.
        if (end != nullptr && part == nullptr) {
            _rig.clear();  // part of the rig hangs outside the motorbike: solve every frame
            return;
        }
    }
}

bool RiderController::RigUnchanged() const {
    if (!_rigSolved || _rig.empty()) {
        return false;
    }
    // Bit for bit: a pose solved from the same local values and the same turn of the motorbike.
    const auto same = [](const auto& a, const auto& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    const engine::Transform& bike = carController->transform();
    // The motorbike's position is deliberately not compared: moving without turning carries rider
    // and targets along together.
    if (!same(bike.Rotation(), _rigBikeRotation) || !same(bike.LossyScale(), _rigBikeScale)) {
        return false;
    }
    // The list holds joints as well as targets, so a joint turned from elsewhere after the last
    // solve also forces a new one.
    return std::all_of(_rig.begin(), _rig.end(), [&same](const RigPart& p) {
        return same(p.transform->LocalPosition(), p.position) &&
               same(p.transform->LocalRotation(), p.rotation) &&
               same(p.transform->LocalScale(), p.scale);
    });
}

// Has to run after the last joint is written. Values taken earlier would differ from the solved
// pose, and the next frame would solve again for nothing.
void RiderController::RememberRig() {
    for (RigPart& p : _rig) {
        p.position = p.transform->LocalPosition();
        p.rotation = p.transform->LocalRotation();
        p.scale = p.transform->LocalScale();
    }
    _rigBikeRotation = carController->transform().Rotation();
    _rigBikeScale = carController->transform().LossyScale();
    _rigSolved = true;
}

void RiderController::Link() {
    // A motorbike set beforehand is kept; otherwise the nearest match is sought upward from the
    // rider.
    if (carController == nullptr) {
        carController = gameObject().GetComponentInParent<CarController>();
    }
    if (carController == nullptr) {
        return;
    }
    engine::GameObject& bike = carController->gameObject();
    // The pelvis pivot is searched below the body, or below the whole motorbike when no body is
    // set; the other points are searched below the whole motorbike.
    engine::GameObject& body =
        carController->bodyTransform != nullptr ? carController->bodyTransform->gameObject() : bike;
    if (pelvisPivot == nullptr) {
        pelvisPivot = FindTransform(body, "pelvisPos");
    }
    if (spinePivot == nullptr) {
        spinePivot = FindTransform(bike, "spineIK");
    }
    // The order must match `limbs` and `pushes` in SolveLimbs, which pair the entries by index. A
    // name that is not found leaves null, and that limb is then not solved.
    _limbTargets = {FindTransform(bike, "rightHandIK"), FindTransform(bike, "leftHandIK"),
                    FindTransform(bike, "rightFootIK"), FindTransform(bike, "leftFootIK")};
    _lookTarget = FindTransform(bike, "lookIK");
}

void RiderController::Dress() {
    const int suitIndex = carController->GetCarData().suitIndex;
    DressWith(bodyMaterial, BodyTexturePrefix, suitIndex);
    DressWith(helmetMaterial, HelmetTexturePrefix, suitIndex);
}

// [Section] Per-frame

void RiderController::Update() {
    if (carController == nullptr) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    const CarData& data = carController->GetCarData();
    const float f = data.xRotationFactor;

    // 1. Lean
    float target = carController->SteeringAngle;
    float response = LeanResponse;
    if (editMode) {
        const engine::Transform* body = carController->bodyTransform;
        // Without a body there is no roll to read, so the lean eases back to zero.
        target = body != nullptr ? EditLeanTarget(body->LocalEulerAngles().z) : 0.0f;
        response = EditLeanResponse;
    }
    // Covers a share of the remaining distance: at 0.02 s and a response of 10 that is 0.2 of it.
    // The clamp makes a frame longer than 0.1 s land on the target instead of overshooting it.
    _dirFactor += (target - _dirFactor) * Clamp01(dt * response);

    // 2. Pelvis: the rider sits under the body at its origin, so the pivot's local place is the
    // pelvis's too.
    if (riderPelvis != nullptr && pelvisPivot != nullptr) {
        // The shift has the opposite sign to the spine's: a factor of 2 with a _dirFactor of 5
        // moves the pelvis +0.05 m and the spine pivot's target −0.1 m.
        riderPelvis->SetLocalPosition(pelvisPivot->LocalPosition() +
                                      glm::vec3(f * _dirFactor * PelvisShift, 0.0f, 0.0f));
        // The full pivot pose replaces the shifted place just set, and the return leaves out the
        // tuck, as the branch below does when a pelvis or pivot is missing.
        if (editMode) {
            riderPelvis->SetPositionAndRotation(pelvisPivot->Position(), pelvisPivot->Rotation());
            return;
        }
    } else if (editMode) {
        return;
    }

    // 3. Tuck
    if (spinePivot != nullptr) {
        const float fold = TuckFold(carController->CurrentSpeed, data.riderFoldFactor,
                                    carController->FrontLiftDuration);
        _spinePos = SpineTarget(_spineBasePos, f, _dirFactor, fold, spinePivot->Forward());
        const glm::vec3 local = spinePivot->LocalPosition();
        // _spinePos is the target, not where the pivot is; the pivot closes in on it from its
        // present place by the same clamped share as the lean.
        spinePivot->SetLocalPosition(local + (_spinePos - local) * Clamp01(dt * SpineResponse));
    }
}

void RiderController::LateUpdate() {
    if (carController != nullptr) {
        SolveLimbs();
    }
}

// [Section] Rig

void RiderController::SolveLimbs() {
    // Riding straight on at a steady pace the rig stands still on the motorbike: its pose then
    // only moves along with it, through the hierarchy.
    if (RigUnchanged()) {
        return;
    }
    // The turns below are applied on top of the current rotations, so without this reset the back
    // would bend further with every solve.
    for (const auto& [joint, rotation] : _restPose) {
        joint->SetLocalRotation(rotation);
    }

    // The back bends part of the way toward the spine pivot.
    if (spine != nullptr && spinePivot != nullptr && head != nullptr) {
        const glm::vec3 up = head->Position() - spine->Position();
        const glm::vec3 toPivot = spinePivot->Position() - spine->Position();
        // Vectors this short give no usable direction to turn from or to, so the back keeps its
        // rest rotation.
        if (glm::length(up) > 1e-4f && glm::length(toPivot) > 1e-4f) {
            // Takes 0.3 of the full turn: a pivot 20 degrees away from the line to the head bends
            // the back by 6 degrees.
            const glm::quat bend = engine::Slerp(engine::IdentityRotation(),
                                                 engine::FromToRotation(up, toPivot), SpineWeight);
            spine->SetRotation(glm::normalize(bend * spine->Rotation()));
        }
    }
    // The head looks down the road.
    if (head != nullptr && _lookTarget != nullptr) {
        // Read after the back has bent, because that turn moves a head that hangs below the spine.
        const glm::vec3 toTarget = _lookTarget->Position() - head->Position();
        if (glm::length(toTarget) > 1e-4f) {
            head->SetRotation(glm::normalize(engine::FromToRotation(head->Forward(), toTarget) *
                                             head->Rotation()));
        }
    }

    const engine::Transform& bike = carController->transform();
    const glm::vec3 right = bike.Right();
    const glm::vec3 forward = bike.Forward();
    const std::array<std::array<engine::Transform*, 3>*, 4> limbs{&rightArm, &leftArm, &rightLeg,
                                                                  &leftLeg};
    // Sideways for the arms, mirrored left and right, and forward for both legs. The motorbike's
    // own axes are used, so the hints lean and turn with it.
    const std::array<glm::vec3, 4> pushes{right * ElbowOut, -right * ElbowOut,
                                          forward * KneeForward, forward * KneeForward};
    for (std::size_t i = 0; i < limbs.size(); ++i) {
        const std::array<engine::Transform*, 3>& limb = *limbs[i];
        engine::Transform* target = _limbTargets[i];
        // A limb that lacks its target or one of its joints keeps the rest pose just restored; the
        // others are still solved.
        if (target == nullptr || limb[0] == nullptr || limb[1] == nullptr || limb[2] == nullptr) {
            continue;
        }
        // Measured from the elbow or knee in its rest pose, so the hint does not depend on the
        // previous frame's solution.
        const glm::vec3 hint = limb[1]->Position() + pushes[i];
        TwoBoneIk::Solve(*limb[0], *limb[1], *limb[2], target->Position(), hint);
        // Hands and feet take the grip's and the footrest's orientation.
        limb[2]->SetRotation(target->Rotation());
    }
    RememberRig();
}

// [Section] Head and blinking

bool RiderController::IsHeadPart(std::string_view name) {
    // The test finds these texts anywhere in the name and minds upper and lower case.
    return name.find("_helm") != std::string_view::npos ||
           name.find("streetbiker_head") != std::string_view::npos ||
           name.find("eye") != std::string_view::npos;
}

void RiderController::HideRider(bool hide) {
    _isVisible = !hide;
    for (engine::MeshRenderer* renderer : renderers) {
        // Parts other than the head are switched on whichever way `hide` goes, so a call during a
        // blink also ends the dark phase for them.
        renderer->SetEnabled(IsHeadPart(renderer->gameObject().Name()) ? _isVisible : true);
    }
}

void RiderController::ToggleRenderers() {
    for (engine::MeshRenderer* renderer : renderers) {
        if (!_isVisible && IsHeadPart(renderer->gameObject().Name())) {
            renderer->SetEnabled(false);
        } else {
            // Each part flips its own state, so parts that differ stay different; ShowRenderers
            // brings them back into step.
            renderer->SetEnabled(!renderer->enabled());
        }
    }
}

void RiderController::ShowRenderers(bool shown) {
    for (engine::MeshRenderer* renderer : renderers) {
        const bool headPart = IsHeadPart(renderer->gameObject().Name());
        // A head part needs both `shown` and _isVisible, so ending a blink in a rider's-eye view
        // leaves the head hidden.
        renderer->SetEnabled(shown && (!headPart || _isVisible));
    }
}

}  // namespace game
