// The small scene components around the motorbike: the in-car steering wheel placed across the
// view, the driver's arms on their locators, the steady z spin and the particles' draw order.
#include <gtest/gtest.h>

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Rotations.h"
#include "engine/core/Transform.h"
#include "engine/core/frame.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicle/DriverController.h"
#include "game/vehicle/ParticleSortingLayer.h"
#include "game/vehicle/RotateZ.h"
#include "game/vehicle/SteeringWheel.h"

namespace {

void Frame() {
    engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
}

TEST(SteeringWheelTest, SitsAtThirtyPercentOfTheViewWidthAtItsOwnHeightAndDepth) {
    for (const float aspect : {16.0f / 9.0f, 4.0f / 3.0f, 21.0f / 9.0f}) {
        engine::GameObject& view = engine::GameObject::Create("cockpit");
        view.transform().SetPosition({2.0f, 1.2f, 5.0f});
        // The view is moved and turned, so a wheel placed along the world's axes instead of the
        // view's own would miss the expected spot.
        view.transform().SetRotation(engine::Euler(10.0f, 20.0f, 0.0f));
        auto& camera = view.AddComponent<engine::Camera>();
        camera.fieldOfView = 55.0f;
        engine::GameObject& wheel = engine::GameObject::Create("wheel", view);
        wheel.transform().SetLocalPosition({0.0f, -0.3f, 0.6f});
        auto& steering = view.AddComponent<game::SteeringWheel>();
        steering.wheelTransform = &wheel.transform();

        // Called directly with the aspect, before any frame runs, so the result does not depend on
        // the size of a window.
        steering.Place(aspect);
        const glm::vec3 viewport =
            camera.WorldToViewportPoint(wheel.transform().Position(), aspect);
        // The viewport runs from 0 at the left edge to 1 at the right, so 0.3 lies left of the
        // middle. The wheel started at a local x of 0, which means that it has to move, and how
        // far depends on the aspect. WorldToViewportPoint needs the same aspect that Place was
        // given.
        EXPECT_NEAR(viewport.x, 0.3f, 1e-4f) << aspect;
        EXPECT_NEAR(wheel.transform().LocalPosition().y, -0.3f, 1e-5f);
        EXPECT_NEAR(wheel.transform().LocalPosition().z, 0.6f, 1e-5f);
        // The wheel is a child of the view and goes with it, so the next aspect starts from new
        // objects.
        engine::Destroy(view);
        Frame();
    }
}

TEST(DriverControllerTest, PutsTheArmsOnTheLocators) {
    engine::GameObject& car = engine::GameObject::Create("car");
    engine::GameObject& left = engine::GameObject::Create("locator_left", car);
    left.transform().SetPosition({-0.2f, 1.0f, 0.5f});
    left.transform().SetRotation(engine::Euler(0.0f, 0.0f, 30.0f));
    engine::GameObject& right = engine::GameObject::Create("locator_right", car);
    right.transform().SetPosition({0.2f, 1.0f, 0.5f});
    // The driver stands apart from the car and is given no locators, only its arms. The controller
    // has to find them by itself, so the names locator_left and locator_right must stay as they
    // are.
    engine::GameObject& driver = engine::GameObject::Create("driver");
    auto& controller = driver.AddComponent<game::DriverController>();
    engine::GameObject& leftArm = engine::GameObject::Create("leftArm", driver);
    engine::GameObject& rightArm = engine::GameObject::Create("rightArm", driver);
    // Assigned before the first frame, in which the controller moves the arms.
    controller.leftArmTransform = &leftArm.transform();
    controller.rightArmTransform = &rightArm.transform();
    Frame();
    EXPECT_LT(glm::length(leftArm.transform().Position() - left.transform().Position()), 1e-5f);
    EXPECT_LT(glm::length(rightArm.transform().Position() - right.transform().Position()), 1e-5f);
    // Only the left locator is turned, by 30 degrees, so this is the check that would catch an arm
    // given the position without the rotation.
    EXPECT_LT(engine::Angle(leftArm.transform().Rotation(), left.transform().Rotation()), 1e-2f);
}

TEST(RotateZTest, TurnsAtItsRateOnTheGameClock) {
    engine::GameObject& prop = engine::GameObject::Create("prop");
    prop.AddComponent<game::RotateZ>();  // 50 degrees per second
    for (int i = 0; i < 60; ++i) {
        Frame();
    }
    // Start comes before the first Update, so 59 or 60 frames turned it.
    const float z = prop.transform().LocalEulerAngles().z;
    // One frame turns the prop by 50 / 60, about 0.83 degrees, so 59 frames give about 49.17. The
    // tolerance is that one frame plus a little rounding.
    EXPECT_NEAR(z, 50.0f, 50.0f / 60.0f + 1e-3f);
    EXPECT_NEAR(prop.transform().LocalEulerAngles().x, 0.0f, 1e-3f);
}

TEST(ParticleSortingLayerTest, SetsTheDrawOrderOnTheSharedMaterial) {
    engine::GameObject& effect = engine::GameObject::Create("flame");
    // The test keeps its own pointer to the material it hands to the renderer. Reading the
    // property back through it shows that the shared material was changed; a copy made for the
    // renderer would leave this one as it was.
    auto material = std::make_shared<engine::Material>("flame");
    effect.AddComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>("flame"), material);
    // The queue is set before the first frame, so the component finds it when it writes the
    // material. The renderer is added first, since the material is reached through it.
    effect.AddComponent<game::ParticleSortingLayer>().renderQueue = 3100;
    Frame();
    EXPECT_EQ(material->GetFloat(game::ParticleSortingLayer::RenderQueueProperty), 3100.0f);
}

}  // namespace
