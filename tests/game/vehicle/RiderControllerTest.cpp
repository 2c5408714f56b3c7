// The rider on a shipped motorbike in a headless ride: tuck and lean rules, the limbs on the
// grips and footrests, the suit, the head hidden for the rider's-eye views and kept hidden
// through blinking, and the nitro flames.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "content/catalogue/MotorbikeCatalogue.h"
#include "content/prefabs/RiderPrefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/controls/InputController.h"
#include "game/data/DataController.h"
#include "game/run/GameController.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Dashboard.h"
#include "game/vehicle/RiderController.h"
#include "tests/support/RideFixture.h"

namespace {

using game::RiderController;

// The expected folds follow 0.6 m * min(speed / 150, 1) * foldFactor * max(1 - 3 * frontLift, 0).
// For 240 km/h and a factor of 0.8 that is 0.6 * 1 * 0.8 = 0.48, and for a lift of 1/6 at 150 km/h
// it is 0.6 * 0.5 = 0.3. A lift of 0.9 must stop at zero, because a negative fold would push the
// back to the rear.
TEST(RiderControllerTest, TuckGrowsWithSpeedAndVanishesWithTheFrontLift) {
    struct Case {
        float speedKmh;
        float foldFactor;
        float frontLift;
        float fold;  // m
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f, 0.0f},
        {75.0f, 1.0f, 0.0f, 0.3f},
        {150.0f, 1.0f, 0.0f, 0.6f},   // fully tucked from 150 km/h
        {240.0f, 0.8f, 0.0f, 0.48f},  // and no further above it
        {150.0f, 1.0f, 1.0f / 6.0f, 0.3f},
        {150.0f, 1.0f, 1.0f / 3.0f, 0.0f},  // a third of the way up: upright
        {200.0f, 1.0f, 0.9f, 0.0f},
        {150.0f, 0.0f, 0.0f, 0.0f},  // a motorbike ridden upright
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.speedKmh << " km/h, k " << c.foldFactor << ", lift " << c.frontLift);
        EXPECT_NEAR(RiderController::TuckFold(c.speedKmh, c.foldFactor, c.frontLift), c.fold,
                    1e-5f);
    }
}

TEST(RiderControllerTest, SpineTargetLeansAgainstTheCurveAndTucksAlongTheForward) {
    // The rest position has a height and a depth of its own, so the checks also show that lean and
    // tuck are added to it and do not replace it.
    const glm::vec3 rest{0.0f, 1.0f, -0.1f};
    const glm::vec3 level{0.0f, 0.0f, 1.0f};
    // Full right steering with a lean factor of 20: the back moves 0.2 m to the left.
    EXPECT_NEAR(RiderController::SpineTarget(rest, 20.0f, 1.0f, 0.0f, level).x, -0.2f, 1e-6f);
    // Half left steering gives half the shift to the other side: 20 * -0.5 * -0.01 = 0.1 m.
    EXPECT_NEAR(RiderController::SpineTarget(rest, 20.0f, -0.5f, 0.0f, level).x, 0.1f, 1e-6f);
    // With no steering and a level forward the whole 0.6 m goes into z: -0.1 + 0.6 = 0.5, and the
    // height stays at 1.
    const glm::vec3 tucked = RiderController::SpineTarget(rest, 20.0f, 0.0f, 0.6f, level);
    EXPECT_NEAR(tucked.y, 1.0f, 1e-6f);
    EXPECT_NEAR(tucked.z, 0.5f, 1e-6f);
    // A pivot pitched up (front lift) moves the back up as well as forward.
    const glm::vec3 pitched = glm::normalize(glm::vec3(0.0f, 0.5f, 1.0f));
    // The normalised forward has y of about 0.447, so the back rises by 0.6 * 0.447, about 0.27 m.
    // The forward must have unit length, or the fold would no longer be a distance in metres.
    const glm::vec3 lifted = RiderController::SpineTarget(rest, 20.0f, 0.0f, 0.6f, pitched);
    EXPECT_NEAR(lifted.y, 1.0f + 0.6f * pitched.y, 1e-6f);
}

// The roll is first brought into the range of -180 to 180 degrees and a tenth of it becomes the
// lean, held within 9 either way. So 350 counts as -10 and gives -1, 735 counts as 15 and gives
// 1.5, and 270 counts as -90 and gives -9.
TEST(RiderControllerTest, EditModeLeanFoldsTheBodyRoll) {
    const std::pair<float, float> cases[] = {
        {0.0f, 0.0f},   {10.0f, 1.0f},   {350.0f, -1.0f},        {-20.0f, -2.0f},
        {120.0f, 9.0f}, {270.0f, -9.0f}, {720.0f + 15.0f, 1.5f},
    };
    for (const auto& [roll, lean] : cases) {
        EXPECT_NEAR(RiderController::EditLeanTarget(roll), lean, 1e-4f) << roll;
    }
}

// Searches depth first, starting with the object itself, and returns the first match, so a name
// used twice below the object yields the earlier one. The result is null when nothing matches.
const engine::GameObject* FindBelow(const engine::GameObject& object, std::string_view name) {
    if (object.Name() == name) {
        return &object;
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        if (const engine::GameObject* found = FindBelow(object.Child(i), name)) {
            return found;
        }
    }
    return nullptr;
}

class RiderRide : public testing::Test {
protected:
    // The rider prefab is registered before the ride is built, and the bike is fetched only once
    // the ride is in game. Fatal assertions cannot be used in a constructor, so a missing bike
    // leaves rider null, and the tests have to check the pointers they use.
    RiderRide() {
        content::RegisterRiderPrefab();
        testsupport::RideOptions options;
        options.traffic = false;
        ride.emplace(options);
        ride->StepUntilInGame();
        bike = ride->Bike();
        rider = bike != nullptr ? bike->Rider() : nullptr;
    }

    // Splits the rider's renderers by the name of their object: the head parts for true, the rest
    // of the body for false. It reads through rider, which must not be null.
    [[nodiscard]] std::vector<engine::MeshRenderer*> Parts(bool head) const {
        std::vector<engine::MeshRenderer*> parts;
        for (engine::MeshRenderer* renderer : rider->renderers) {
            if (RiderController::IsHeadPart(renderer->gameObject().Name()) == head) {
                parts.push_back(renderer);
            }
        }
        return parts;
    }

    // Optional so that its construction can wait until the constructor body has registered the
    // prefab. The two pointers below refer to objects of this ride and do not own them.
    std::optional<testsupport::RideFixture> ride;
    game::CarController* bike = nullptr;
    RiderController* rider = nullptr;
};

// Every limb of the rider on `bike` ends on its target, with the template's bone lengths; and,
// unless leaning, the pelvis sits on its pivot.
void ExpectLimbsOnTheirTargets(const game::CarController& bike, const RiderController& rider,
                               bool leaning = false) {
    // A fatal assertion leaves only this function, not the test that called it, so the caller goes
    // on with its next step after a failure here.
    ASSERT_NE(rider.pelvisPivot, nullptr);
    ASSERT_NE(rider.spinePivot, nullptr);
    struct Limb {
        // Refers to the rider's own joint array, ordered root, middle, end. The checks below rely
        // on that order.
        const std::array<engine::Transform*, 3>& joints;
        const char* target;
    };
    const Limb limbs[] = {{rider.rightArm, "rightHandIK"},
                          {rider.leftArm, "leftHandIK"},
                          {rider.rightLeg, "rightFootIK"},
                          {rider.leftLeg, "leftFootIK"}};
    for (const Limb& limb : limbs) {
        SCOPED_TRACE(limb.target);
        for (engine::Transform* joint : limb.joints) {
            ASSERT_NE(joint, nullptr);
        }
        // The targets are looked up by name below the motorbike, so renaming one of these objects
        // in a bike's hierarchy fails here.
        const engine::GameObject* target = FindBelow(bike.gameObject(), limb.target);
        ASSERT_NE(target, nullptr);
        // The template's bone lengths, shown at the motorbike's scale.
        const float scale = bike.transform().LossyScale().x;
        // A joint's local position is its offset from its parent joint, so its length is the
        // length of the bone above it. Taking only the x scale is enough as long as the motorbike
        // is scaled evenly on all axes.
        const float upper = glm::length(limb.joints[1]->LocalPosition()) * scale;
        const float lower = glm::length(limb.joints[2]->LocalPosition()) * scale;
        const glm::vec3 root = limb.joints[0]->Position();
        const glm::vec3 mid = limb.joints[1]->Position();
        const glm::vec3 end = limb.joints[2]->Position();
        EXPECT_NEAR(glm::length(mid - root), upper, 1e-3f);
        EXPECT_NEAR(glm::length(end - mid), lower, 1e-3f);
        // The bone lengths alone would also hold for a limb pointing elsewhere; this check ties
        // its end to the grip or footrest, within 1 cm.
        EXPECT_LT(glm::length(end - target->transform().Position()), 0.01f);
    }
    // Steering moves the pelvis sideways off its pivot on purpose, so this holds only for an
    // upright rider. Local positions keep the motorbike's own movement out of the comparison.
    if (!leaning) {
        EXPECT_NEAR(
            glm::length(rider.riderPelvis->LocalPosition() - rider.pelvisPivot->LocalPosition()),
            0.0f, 0.01f);
    }
}

TEST_F(RiderRide, SitsOnTheMotorbikeWithHandsOnTheGripsAndFeetOnTheFootrests) {
    ASSERT_NE(rider, nullptr);
    ASSERT_EQ(rider->carController, bike);
    // Half a second of riding, so that the limbs are checked on a moving motorbike and not in the
    // pose they were created in.
    ride->Step(30);
    ExpectLimbsOnTheirTargets(*bike, *rider);
}

// The one rider template fits every motorbike of the catalogue.
TEST(RiderOnEveryBike, ReachesTheGripsAndFootrestsOfEveryCatalogueMotorbike) {
    const auto catalogue = content::MotorbikeCatalogue::Load();
    ASSERT_TRUE(catalogue);
    for (const game::CarData& data : catalogue.Value()) {
        SCOPED_TRACE(data.model);
        // The reset comes first and the prefab is registered after it, before the ride that needs
        // it is built. The ride is local to the loop body, so it is gone before the next round
        // resets the process.
        engine::Process::Reset();
        content::RegisterRiderPrefab();
        testsupport::RideOptions options;
        options.traffic = false;
        options.bike = data.model;
        testsupport::RideFixture ride(options);
        ride.StepUntilInGame();
        ride.Step(30);
        ASSERT_NE(ride.Bike(), nullptr);
        ASSERT_NE(ride.Bike()->Rider(), nullptr);
        ExpectLimbsOnTheirTargets(*ride.Bike(), *ride.Bike()->Rider());
    }
}

TEST_F(RiderRide, LeansIntoTheSteeringAndShiftsThePelvis) {
    ASSERT_NE(rider, nullptr);
    // The test holds the steering itself.
    ASSERT_NE(game::InputController::Instance(), nullptr);
    // A running input component could write its own reading over the angle set below. The angle is
    // static, so it can still be set with the component switched off.
    game::InputController::Instance()->SetEnabled(false);
    game::InputController::steeringAngle = 1.0f;
    ride->Step(90);
    // With the steering held the lean settles on the motorbike's steering.
    EXPECT_NEAR(rider->DirFactor(), bike->SteeringAngle, 0.05f);
    // The comparison above would also pass if both values had stayed at zero; this makes sure the
    // rider really leans.
    EXPECT_GT(rider->DirFactor(), 0.5f);
    const float f = bike->GetCarData().xRotationFactor;
    // Pelvis and back move to opposite sides, the back twice as far. With a factor of 20 and full
    // lean the pelvis moves 0.1 m one way and the spine target 0.2 m the other.
    EXPECT_NEAR(rider->riderPelvis->LocalPosition().x,
                rider->pelvisPivot->LocalPosition().x + f * rider->DirFactor() * 0.005f, 1e-4f);
    EXPECT_NEAR(rider->SpinePos().x, f * rider->DirFactor() * -0.01f, 0.01f);
    // Leaning, the limbs still reach the grips and footrests the body carries.
    ExpectLimbsOnTheirTargets(*bike, *rider, true);

    game::InputController::steeringAngle = 0.0f;
    // Two seconds, to give the lean time to run back to zero before the upright checks, which
    // include the pelvis again.
    ride->Step(120);
    EXPECT_NEAR(rider->DirFactor(), 0.0f, 0.05f);
    // Upright again, and then riding straight on, where the rig stands still on the motorbike.
    ExpectLimbsOnTheirTargets(*bike, *rider);
    ride->Step(600);
    ExpectLimbsOnTheirTargets(*bike, *rider);
}

TEST_F(RiderRide, TucksTheSpinePivotBySpeed) {
    ASSERT_NE(rider, nullptr);
    ride->Step(60);
    const game::CarData& data = bike->GetCarData();
    // The expected fold is computed from the motorbike's live values with the same function, so
    // what is checked is that the ride feeds it the right speed, factor and lift. The formula
    // itself has its own test above.
    const float fold = RiderController::TuckFold(bike->CurrentSpeed, data.riderFoldFactor,
                                                 bike->FrontLiftDuration);
    // With a fold of zero the next check would pass for a rider who never tucks, so the motorbike
    // must have picked up speed by now.
    EXPECT_GT(fold, 0.0f);
    EXPECT_NEAR(rider->SpinePos().z,
                rider->SpineBasePos().z + fold * rider->spinePivot->Forward().z, 0.02f);
    // The pivot itself follows its target.
    EXPECT_NEAR(rider->spinePivot->LocalPosition().z, rider->SpinePos().z, 0.05f);
}

TEST_F(RiderRide, WearsTheSuitOfItsMotorbike) {
    ASSERT_NE(rider, nullptr);
    ASSERT_NE(rider->bodyMaterial, nullptr);
    ASSERT_NE(rider->helmetMaterial, nullptr);
    // Suit and helmet share one index taken from the motorbike's data: an index of 2 asks for
    // body_v2 and helmet_v2. Despite their names, bodyMaterial and helmetMaterial are reached
    // through to a material, so they have to be checked for null first.
    const std::string index = std::to_string(bike->GetCarData().suitIndex);
    const std::string* suit = rider->bodyMaterial->material()->GetTexture("_MainTex");
    const std::string* helmet = rider->helmetMaterial->material()->GetTexture("_MainTex");
    ASSERT_NE(suit, nullptr);
    ASSERT_NE(helmet, nullptr);
    EXPECT_EQ(*suit, "Driver/Textures/body_v" + index);
    EXPECT_EQ(*helmet, "Driver/Textures/helmet_v" + index);
}

TEST_F(RiderRide, HidesOnlyTheHeadForTheRidersEyeViewsAndKeepsItHiddenThroughBlinking) {
    ASSERT_NE(rider, nullptr);
    // The helper below returns true for an empty list, so without these two checks a rider with no
    // head parts, or no body parts, would pass everything that follows.
    ASSERT_FALSE(Parts(true).empty());
    ASSERT_FALSE(Parts(false).empty());
    const auto all = [](const std::vector<engine::MeshRenderer*>& parts, bool shown) {
        for (const engine::MeshRenderer* part : parts) {
            if (part->enabled() != shown) {
                return false;
            }
        }
        return true;
    };

    bike->HideRider(true);
    // Not visible here means that the head is hidden: the body is still drawn, as the next checks
    // show.
    EXPECT_FALSE(rider->IsVisible());
    EXPECT_TRUE(all(Parts(true), false));
    EXPECT_TRUE(all(Parts(false), true));
    EXPECT_TRUE(bike->dashboardTransform->gameObject().ActiveSelf());

    // One blink flips the body but not the hidden head; the next flips it back.
    rider->ToggleRenderers();
    // Blinking flips what is shown, so a plain flip of all renderers would bring the head back
    // into the rider's own view at this point.
    EXPECT_TRUE(all(Parts(true), false));
    EXPECT_TRUE(all(Parts(false), false));
    rider->ToggleRenderers();
    EXPECT_TRUE(all(Parts(true), false));
    EXPECT_TRUE(all(Parts(false), true));

    // The motorbike's own blinking after a realignment ends with the rider shown, head hidden.
    bike->MakeInvulnerable();
    // The wait has to outlast the blinking. An odd number of flips would leave the body switched
    // off, so its end must set the renderers outright or come out even.
    ride->StepSeconds(1.5f);
    EXPECT_TRUE(all(Parts(true), false));
    EXPECT_TRUE(all(Parts(false), true));

    // Leaving the view brings the head back and switches the dashboard off again, so nothing of
    // the hidden state may linger.
    bike->HideRider(false);
    EXPECT_TRUE(all(Parts(true), true));
    EXPECT_TRUE(all(Parts(false), true));
    EXPECT_FALSE(bike->dashboardTransform->gameObject().ActiveSelf());
}

TEST_F(RiderRide, DashboardInstrumentsReadTheMotorbikeOnceShownFromTheRidersEyes) {
    ASSERT_NE(bike->dashboardTransform, nullptr);
    engine::GameObject& dashboard = bike->dashboardTransform->gameObject();
    content::AddDashboardInstruments(dashboard);
    // Kilometres per hour, because the number shown is compared directly with CurrentSpeed below.
    // In mph the two would differ by more than a third.
    game::DataController::SetSpeedUnitKmh(true);
    bike->HideRider(true);
    // Twelve steps are 0.2 s, enough for the instruments to start and for a digital text to be
    // refreshed at least once.
    ride->Step(12);
    // A wrong path gives "missing" instead of a null access. For the speed, std::stoi then throws
    // and the test fails.
    const auto text = [&dashboard](const char* path) {
        engine::GameObject* object = dashboard.Find(path);
        return object != nullptr ? object->GetComponent<game::DashboardText>()->text
                                 : std::string("missing");
    };
    // The speed shown lags the motorbike by at most one refresh, 0.1 s.
    const int shown = std::stoi(text("speedometer/speedometer_text"));
    // The margin of 5 km/h has to cover both the rounding up and the speed gained since the last
    // refresh.
    EXPECT_NEAR(static_cast<float>(shown), bike->CurrentSpeed, 5.0f);
    EXPECT_EQ(text("gear_display/gear_display_text"), std::to_string(bike->CurrentGear));
    // The point at index 1 means a single digit before it, as in "0.05", so the distance ridden
    // must still be below ten kilometres.
    EXPECT_EQ(text("distance_display/distance_display_text").find('.'), std::size_t{1});
    engine::GameObject* fill = dashboard.Find("rpm_bar/rpm_fill");
    ASSERT_NE(fill, nullptr);
    // The fill is the share of the highest revolutions: half of MaxRpm gives an x scale of 0.5.
    EXPECT_NEAR(fill->transform().LocalScale().x, bike->CurrentRpm / game::CarController::MaxRpm,
                0.1f);
}

TEST_F(RiderRide, ExhaustFlamesBurnExactlyWhileNitroDoes) {
    ASSERT_NE(bike, nullptr);
    ASSERT_FALSE(bike->ExhaustFlames().empty());
    // True only if all flames are in the wanted state, so a single one out of step fails. An empty
    // list would pass either way, which is why the flames are checked first.
    const auto burning = [this](bool on) {
        for (const engine::ParticleSystem* flame : bike->ExhaustFlames()) {
            if (flame->isPlaying() != on) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(burning(false));
    // Less than the second ridden below, so the nitro runs out while the button is still held.
    game::GameController::NitroTimeLeft = 0.5f;
    ride->Game().NitroPressed();
    ride->Step();
    EXPECT_TRUE(burning(true));
    // Held until the nitro runs out: the flames go out with it.
    ride->StepSeconds(1.0f);
    EXPECT_FALSE(game::GameController::IsNitroActive);
    EXPECT_TRUE(burning(false));

    // More than the few steps that follow can use up, so the flames can only go out because of the
    // release. The first press was never released, so it is ended here before the new one.
    game::GameController::NitroTimeLeft = 2.0f;
    ride->Game().NitroReleased();
    ride->Game().NitroPressed();
    ride->Step();
    EXPECT_TRUE(burning(true));
    ride->Game().NitroReleased();
    ride->Step();
    EXPECT_TRUE(burning(false));
}

}  // namespace
