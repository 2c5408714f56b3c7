// The device quality estimate and the default control mode, scored from the platform facts,
// and list items made from a template under a parent.
#include <gtest/gtest.h>

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/services/PlatformFacts.h"
#include "game/data/Utilities.h"

namespace {

using game::Utilities;

// Feeds hand-written platform facts to the scoring functions and a hand-registered template to
// AddChild, then compares the results with fixed expectations. The facts go through
// engine::PlatformFacts::Set, which is shared static state, so a case has to set them before it
// asks Utilities for an answer. The AddChild tests share a fixture that registers the template
// under a path and builds the parent list in the active scene. Template and parent differ in
// position, scale and layer, so a result shows which of the two it came from.
struct DeviceCase {
    std::string name;
    int cores;
    int shaderLevel;
    int graphicsMemoryMb;
    int systemMemoryMb;
    int screenWidthPx;
    int expectedLevel;
};

class DeviceQualityTest : public ::testing::TestWithParam<DeviceCase> {};

// ScoreFive, for example, earns one point each for 4 cores, shader level 34 (not above 34), 220 MB
// of graphics memory, 1024 MB of memory (not above 1024) and 1280 pixels: 5 points, so level 1.
TEST_P(DeviceQualityTest, ScoresTheDevice) {
    const auto& c = GetParam();
    engine::PlatformFacts facts;
    facts.ProcessorCount = c.cores;
    facts.GraphicsShaderLevel = c.shaderLevel;
    facts.GraphicsMemoryMb = c.graphicsMemoryMb;
    facts.SystemMemoryMb = c.systemMemoryMb;
    facts.ScreenWidthPx = c.screenWidthPx;
    engine::PlatformFacts::Set(facts);
    EXPECT_EQ(Utilities::CalculateDeviceQualityLevel(), c.expectedLevel);
}

// Each row sits on a threshold: one point for more than 3 cores, shader level 30 and more, above
// 34, 220 MB of graphics memory, more than 512 and more than 1024 MB of memory, and a screen
// 1280 and 1920 pixels wide. Scores 0-3 give level 0, 4-5 level 1, 6-7 level 2, 8 level 3.
INSTANTIATE_TEST_SUITE_P(Utilities, DeviceQualityTest,
                         ::testing::Values(DeviceCase{"NothingPasses", 3, 29, 219, 512, 1279, 0},
                                           DeviceCase{"ScoreThree", 3, 30, 220, 513, 1279, 0},
                                           DeviceCase{"ScoreFour", 4, 30, 220, 513, 1279, 1},
                                           DeviceCase{"ScoreFive", 4, 34, 220, 1024, 1280, 1},
                                           DeviceCase{"ScoreSix", 4, 35, 219, 1025, 1280, 2},
                                           DeviceCase{"ScoreSeven", 4, 35, 220, 1025, 1919, 2},
                                           DeviceCase{"EverythingPasses", 4, 35, 220, 1025, 1920,
                                                      3}),
                         [](const auto& testCase) { return testCase.param.name; });

TEST(Utilities, DefaultControlModeIsTiltOnlyWithAnAccelerometer) {
    engine::PlatformFacts facts;
    facts.HasAccelerometer = true;
    engine::PlatformFacts::Set(facts);
    EXPECT_EQ(Utilities::DefaultControlMode(), game::ControlMode::GYRO);
    facts.HasAccelerometer = false;
    // The facts are set again after the change, so the second expectation holds whether or not Set
    // keeps its own copy.
    engine::PlatformFacts::Set(facts);
    EXPECT_EQ(Utilities::DefaultControlMode(), game::ControlMode::JOYSTICK);
}

// [AddChild]

constexpr const char* ItemTemplate = "Garage/ItemButton";
// Must differ from the list's layer 5, or the tests could not tell a layer taken from the parent
// from one kept from the template.
constexpr int TemplateLayer = 7;

class AddChildTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A template placed off its origin, scaled, turned and on its own layer, with a child.
        engine::Resources::Register(ItemTemplate, [](engine::Scene& scene) -> engine::GameObject& {
            auto& item = scene.CreateObject("ItemButton");
            item.transform().SetLocalPosition({5.0f, 1.0f, 0.0f});
            item.transform().SetLocalScale({2.0f, 2.0f, 2.0f});
            item.transform().SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
            item.SetLayer(TemplateLayer);
            engine::GameObject::Create("Icon", item);
            return item;
        });
        _list = &engine::SceneManager::ActiveScene().CreateObject("ItemList");
        // With the list at x = 10 and scaled by 3, an item that kept its template's local x of 5
        // would land at 10 + 3 * 5 = 25 instead of 10.
        _list->transform().SetPosition({10.0f, 0.0f, 0.0f});
        _list->transform().SetLocalScale({3.0f, 3.0f, 3.0f});
        _list->SetLayer(5);
        // One child is already there, so "last" differs from "first", and a failed AddChild must
        // leave the count at 1.
        engine::GameObject::Create("Header", *_list);
    }

    engine::GameObject* _list = nullptr;
};

TEST_F(AddChildTest, ItemSitsAtTheParentsOriginOnItsLayer) {
    engine::GameObject* item = Utilities::AddChild(_list, ItemTemplate);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Parent(), _list);
    EXPECT_EQ(&_list->Child(_list->ChildCount() - 1), item) << "appended as the last child";
    EXPECT_EQ(item->transform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(item->transform().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(item->Layer(), 5);
    // The template's own child has to come along with the copy.
    EXPECT_NE(item->Find("Icon"), nullptr);
    const glm::vec3 world = item->transform().Position();
    EXPECT_NEAR(world.x, 10.0f, 1e-5f);
    EXPECT_NEAR(world.y, 0.0f, 1e-5f);
}

TEST_F(AddChildTest, UnknownTemplateMakesNothing) {
    // The capture has to exist before the call whose warning it counts.
    engine::LogCapture log;
    EXPECT_EQ(Utilities::AddChild(_list, "Garage/NoSuchItem"), nullptr);
    EXPECT_EQ(_list->ChildCount(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

// A null parent is valid input: nothing is reset, so the position and layer set by the template
// remain.
TEST_F(AddChildTest, WithoutAParentTheItemKeepsItsTemplatePlacement) {
    engine::GameObject* item = Utilities::AddChild(nullptr, ItemTemplate);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Parent(), nullptr);
    EXPECT_EQ(item->transform().LocalPosition(), glm::vec3(5.0f, 1.0f, 0.0f));
    EXPECT_EQ(item->Layer(), TemplateLayer);
}

}  // namespace
