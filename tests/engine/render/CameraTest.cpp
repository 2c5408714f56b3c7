// Camera projection: where world points land on the viewport.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace {

struct ViewportCase {
    glm::vec3 world;
    glm::vec3 expected;  // x, y on the viewport, z distance in front
};

TEST(Camera, WorldToViewportPointFollowsTheGameAxes) {
    auto& object = engine::GameObject::Create("Camera");
    auto& camera = object.AddComponent<engine::Camera>();
    camera.fieldOfView = 90.0f;
    // At the origin looking down +z: +x is to the right, +y up.
    const ViewportCase cases[] = {
        {{0, 0, 10}, {0.5f, 0.5f, 10}},   {{10, 0, 10}, {1.0f, 0.5f, 10}},
        {{-10, 0, 10}, {0.0f, 0.5f, 10}}, {{0, 10, 10}, {0.5f, 1.0f, 10}},
        {{0, 0, -5}, {0.5f, 0.5f, -5}},
    };
    for (const auto& c : cases) {
        const glm::vec3 p = camera.WorldToViewportPoint(c.world, 1.0f);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
    }
}

TEST(Camera, MainIsTheLowestDepthScreenCamera) {
    auto& a = engine::GameObject::Create("A").AddComponent<engine::Camera>();
    auto& b = engine::GameObject::Create("B").AddComponent<engine::Camera>();
    auto& mirror = engine::GameObject::Create("Mirror").AddComponent<engine::Camera>();
    a.depth = 1.0f;
    b.depth = 0.0f;
    mirror.depth = -100.0f;
    mirror.targetTexture = std::make_shared<engine::RenderTexture>();
    EXPECT_EQ(engine::Camera::Main(), &b);
    b.gameObject().SetActive(false);
    EXPECT_EQ(engine::Camera::Main(), &a);
}

}  // namespace
