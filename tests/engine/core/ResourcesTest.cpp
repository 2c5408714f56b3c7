// Object templates by path: instantiation, unknown paths, and behaviours that
// wake only after their builder has configured them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Rotations.h"
#include "engine/core/SceneManager.h"

namespace {

using engine::GameObject;
using engine::Resources;

// A traffic car whose builder sets its speed; Awake must see it.
class CarAI : public engine::Behaviour {
public:
    // BuildVan sets this only after AddComponent has returned, so an Awake run too early would
    // still read 0.
    float speedKmh = 0.0f;
    // The -1 marks a car that has not woken yet; no builder here sets a negative speed, so it
    // cannot be mistaken for a recorded one.
    float speedSeenInAwake = -1.0f;
    bool sawBody = false;

protected:
    void Awake() override {
        speedSeenInAwake = speedKmh;
        sawBody = gameObject().Find("Body") != nullptr;
    }
};

// The speed and the Body child are added after the component. An Awake run inside AddComponent
// would record 0 km/h and no body, which is what the first test rules out.
GameObject& BuildVan(engine::Scene& scene) {
    GameObject& van = scene.CreateObject("van");
    van.transform().SetLocalPosition({0, 0, 3});
    auto& ai = van.AddComponent<CarAI>();
    ai.speedKmh = 80.0f;
    GameObject::Create("Body", van);
    return van;
}

TEST(Resources, InstantiateBuildsAConfiguredObjectBeforeItWakes) {
    Resources::Register("Traffic/van", BuildVan);
    GameObject* van = Resources::Instantiate("Traffic/van");
    ASSERT_NE(van, nullptr);
    // With no parent given, the instance belongs to the active scene.
    EXPECT_EQ(&van->OwnerScene(), &engine::SceneManager::ActiveScene());
    auto* ai = van->GetComponent<CarAI>();
    ASSERT_NE(ai, nullptr);
    EXPECT_FLOAT_EQ(ai->speedSeenInAwake, 80.0f);
    EXPECT_TRUE(ai->sawBody);
    EXPECT_TRUE(ai->IsActiveAndEnabled());
}

TEST(Resources, UnknownPathLogsOneLineAndYieldsNothing) {
    engine::LogCapture capture;
    EXPECT_EQ(Resources::Instantiate("Cars/missing"), nullptr);
    GameObject& parent = GameObject::Create("Parent");
    EXPECT_EQ(Resources::Instantiate("Cars/missing", parent), nullptr);
    // One warning for each of the two overloads called, with and without a parent; the line count
    // below shows that neither logs anything else.
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "resources: no template at 'Cars/missing'"),
              2u);
    EXPECT_EQ(capture.Lines().size(), 2u);
    // A failed lookup must leave the given parent without a half-made child.
    EXPECT_EQ(parent.ChildCount(), 0u);
}

TEST(Resources, InstantiateUnderAParentKeepsTheTemplatesLocalPlacement) {
    Resources::Register("Traffic/van", BuildVan);
    GameObject& pool = GameObject::Create("Pool");
    pool.transform().SetPosition({10, 0, 0});
    GameObject* van = Resources::Instantiate("Traffic/van", pool);
    ASSERT_NE(van, nullptr);
    EXPECT_EQ(van->Parent(), &pool);
    // The van keeps its local z of 3 from the builder, while its world x is 10 + 0 from the pool:
    // the placement is read relative to the parent, not as a world position.
    EXPECT_FLOAT_EQ(van->transform().LocalPosition().z, 3.0f);
    EXPECT_FLOAT_EQ(van->transform().Position().x, 10.0f);
}

TEST(Resources, InstanceUnderAnInactiveParentWaitsToWake) {
    Resources::Register("Traffic/van", BuildVan);
    GameObject& pool = GameObject::Create("Pool");
    pool.SetActive(false);
    GameObject* van = Resources::Instantiate("Traffic/van", pool);
    ASSERT_NE(van, nullptr);
    auto* ai = van->GetComponent<CarAI>();
    // The builder has already set 80, yet the -1 is still there: under an inactive parent Awake is
    // held back until the pool is activated below.
    EXPECT_FLOAT_EQ(ai->speedSeenInAwake, -1.0f);
    pool.SetActive(true);
    EXPECT_FLOAT_EQ(ai->speedSeenInAwake, 80.0f);
}

TEST(Resources, InstantiateAtAWorldPlacement) {
    Resources::Register("Effects/muzzle", [](engine::Scene& scene) -> GameObject& {
        return scene.CreateObject("muzzle");
    });
    GameObject* flash =
        Resources::Instantiate("Effects/muzzle", {1, 2, 3}, engine::Euler(0, 90, 0));
    ASSERT_NE(flash, nullptr);
    EXPECT_FLOAT_EQ(flash->transform().Position().y, 2.0f);
    // A quarter turn about y swings forward from +z to +x; the tolerance absorbs the rounding of
    // the rotation.
    EXPECT_NEAR(flash->transform().Forward().x, 1.0f, 1e-5f);
}

TEST(Resources, TemplatesMayInstantiateOtherTemplates) {
    Resources::Register("Traffic/van", BuildVan);
    Resources::Register("Traffic/convoy", [](engine::Scene& scene) -> GameObject& {
        GameObject& convoy = scene.CreateObject("convoy");
        for (int i = 0; i < 2; ++i) {
            // The inner builder has already set 80, and this overwrites it with 60 and then 61. If
            // each van woke at the end of its own Instantiate, both would have recorded 80.
            Resources::Instantiate("Traffic/van", convoy)->GetComponent<CarAI>()->speedKmh =
                60.0f + i;
        }
        return convoy;
    });
    GameObject* convoy = Resources::Instantiate("Traffic/convoy");
    ASSERT_NE(convoy, nullptr);
    std::vector<CarAI*> cars = convoy->GetComponentsInChildren<CarAI>();
    ASSERT_EQ(cars.size(), 2u);
    EXPECT_FLOAT_EQ(cars[0]->speedSeenInAwake, 60.0f)
        << "the outer builder's changes are in place too";
    EXPECT_FLOAT_EQ(cars[1]->speedSeenInAwake, 61.0f);
}

TEST(Resources, RegisteringAPathAgainReplacesItWithAWarning) {
    engine::LogCapture capture;
    Resources::Register("Effects/Rain",
                        [](engine::Scene& s) -> GameObject& { return s.CreateObject("Old"); });
    Resources::Register("Effects/Rain",
                        [](engine::Scene& s) -> GameObject& { return s.CreateObject("New"); });
    // The second template wins, and the replacement is reported once.
    EXPECT_EQ(Resources::Instantiate("Effects/Rain")->Name(), "New");
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "'Effects/Rain' registered again"), 1u);
}

}  // namespace
