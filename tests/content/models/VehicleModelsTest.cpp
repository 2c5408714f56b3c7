// The motorbike and traffic models on the shipped catalogues: every template wears a mesh on each
// named part, wheels stand on the road and turn about their axles, the bikes differ from each
// other, the rider can reach each bike's grips and footrests, and stays within the triangle
// budget the renderer was promised.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "content/catalogue/MotorbikeCatalogue.h"
#include "content/catalogue/TrafficCatalogue.h"
#include "content/models/MotorbikeModels.h"
#include "content/models/RiderModel.h"
#include "content/models/TrafficModels.h"
#include "content/prefabs/MotorbikePrefabs.h"
#include "content/prefabs/TrafficPrefabs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/run/ApplicationController.h"
#include "game/traffic/AIController.h"
#include "game/vehicle/CarController.h"

namespace {

using game::CarController;

// Triangle budgets: what the renderer's draw-call and frame-time figures assume.
constexpr std::size_t BikeTriangles = 1500;
constexpr std::size_t CarTriangles = 800;
constexpr std::size_t LongVehicleTriangles = 1200;
constexpr std::size_t RiderTriangles = 400;  // a rival's posed rider, one mesh

engine::GameObject* FindDeep(engine::GameObject& root, const std::string& name) {
    if (root.Name() == name) {
        return &root;
    }
    for (std::size_t i = 0; i < root.transform().ChildCount(); ++i) {
        if (engine::GameObject* found = FindDeep(root.transform().Child(i).gameObject(), name)) {
            return found;
        }
    }
    return nullptr;
}

const engine::Mesh* MeshOf(engine::GameObject& root, const std::string& name) {
    engine::GameObject* part = FindDeep(root, name);
    if (part == nullptr) {
        return nullptr;
    }
    auto* renderer = part->GetComponent<engine::MeshRenderer>();
    return renderer != nullptr && renderer->mesh != nullptr && !renderer->mesh->indices.empty()
               ? renderer->mesh.get()
               : nullptr;
}

// The vehicle's own triangles: the player's rider (its own template, "Rider") is left out.
std::size_t Triangles(engine::GameObject& root) {
    if (root.Name() == "Rider") {
        return 0;
    }
    std::size_t triangles = 0;
    if (auto* renderer = root.GetComponent<engine::MeshRenderer>(); renderer && renderer->mesh) {
        triangles += renderer->mesh->indices.size() / 3;
    }
    for (std::size_t i = 0; i < root.transform().ChildCount(); ++i) {
        triangles += Triangles(root.transform().Child(i).gameObject());
    }
    return triangles;
}

// A wheel turns about its object's x axis: its mesh is centred there and round, and its lowest
// point touches the road (world y 0, within 2 cm).
void ExpectWheelOnTheRoad(engine::GameObject& wheel) {
    SCOPED_TRACE(wheel.Name());
    auto* renderer = wheel.GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->mesh, nullptr);
    const engine::Bounds& bounds = renderer->mesh->GetBounds();
    EXPECT_NEAR(bounds.Center().y, 0.0f, 1e-3f);
    EXPECT_NEAR(bounds.Center().z, 0.0f, 1e-3f);
    EXPECT_NEAR(bounds.Size().y, bounds.Size().z, bounds.Size().y * 0.05f);
    const glm::mat4& toWorld = wheel.transform().LocalToWorldMatrix();
    float lowest = 1e9f;
    for (const glm::vec3& p : renderer->mesh->positions) {
        lowest = std::min(lowest, glm::vec3(toWorld * glm::vec4(p, 1.0f)).y);
    }
    EXPECT_NEAR(lowest, 0.0f, 0.02f);
}

class MotorbikeModels : public testing::Test {
protected:
    void SetUp() override {
        auto catalogue = content::MotorbikeCatalogue::Load();
        ASSERT_TRUE(catalogue) << catalogue.Error();
        app = &engine::GameObject::Create("ApplicationController")
                   .AddComponent<game::ApplicationController>();
        app->cars = std::move(catalogue).Value();
        content::RegisterMotorbikePrefabs();
    }

    game::ApplicationController* app = nullptr;
};

TEST_F(MotorbikeModels, EveryBikeWearsAMeshOnEachNamedPart) {
    for (const game::CarData& data : app->cars) {
        SCOPED_TRACE(data.model);
        CarController* car = CarController::InstantiatePlayer(data.model);
        ASSERT_NE(car, nullptr);
        engine::GameObject& root = car->gameObject();
        for (const char* part :
             {"shadow", "tire_front", "tire_rear", "body", "frame", "seat", "steering", "dashboard",
              "far_lights", "light_ground", "stop_middle", "mirror_left", "mirror_right"}) {
            EXPECT_NE(MeshOf(root, part), nullptr) << part;
        }
        for (const char* point : {"pelvisPos", "rightFootIK", "leftFootIK", "rightHandIK",
                                  "leftHandIK", "spineIK", "lookIK"}) {
            EXPECT_NE(FindDeep(root, point), nullptr) << point;
        }
        // The paint and tire materials the garage colours are the ones the body and wheels wear.
        EXPECT_EQ(FindDeep(root, "body")->GetComponent<engine::MeshRenderer>()->material(),
                  car->bodyColorMat.get());
        EXPECT_EQ(FindDeep(root, "tire_front")->GetComponent<engine::MeshRenderer>()->material(),
                  car->tireColorMat.get());
        EXPECT_NE(car->headlight->GetComponent<engine::Light>(), nullptr);
        EXPECT_GT(FindDeep(root, "stop_middle")
                      ->GetComponent<engine::MeshRenderer>()
                      ->material()
                      ->GetFloat("_IsBright"),
                  0.0f);
        for (engine::Transform* outlet : car->muzzleContainers) {
            EXPECT_NE(MeshOf(outlet->gameObject(), "exhaust_pipe"), nullptr);
        }
        for (engine::Transform* tire : car->tires) {
            ExpectWheelOnTheRoad(tire->gameObject());
        }
        EXPECT_LE(Triangles(root), BikeTriangles);
        engine::Destroy(root);
    }
}

TEST_F(MotorbikeModels, EveryCatalogueBikeHasALookOfItsOwn) {
    std::set<content::BikeStyle> styles;
    std::vector<std::vector<glm::vec3>> paints;
    for (const game::CarData& data : app->cars) {
        styles.insert(content::MotorbikeStyle(data.model));
        paints.push_back(content::BuildMotorbikeModel(data).paint->positions);
    }
    EXPECT_EQ(styles.size(), app->cars.size());
    for (std::size_t i = 0; i < paints.size(); ++i) {
        for (std::size_t j = i + 1; j < paints.size(); ++j) {
            EXPECT_NE(paints[i], paints[j]) << app->cars[i].model << " / " << app->cars[j].model;
        }
    }
    // A model the table does not know still gets a look, the same one every time.
    game::CarData stranger;
    stranger.model = "unlisted_250";
    EXPECT_EQ(content::MotorbikeStyle(stranger.model), content::MotorbikeStyle("unlisted_250"));
    EXPECT_FALSE(content::BuildMotorbikeModel(stranger).paint->indices.empty());
}

// The rider's legs must reach the footrests and its arms the grips from the seat, or the
// two-bone rig stretches them straight and the hands float off the bars.
TEST_F(MotorbikeModels, TheRiderReachesEveryBikesGripsAndFootrests) {
    const float legReach = content::RiderUpperLeg + content::RiderLowerLeg;
    const float torso = content::RiderSpineLength + content::RiderChestLength;
    const float armReach = content::RiderUpperArm + content::RiderLowerArm;
    for (const game::CarData& data : app->cars) {
        SCOPED_TRACE(data.model);
        const content::MotorbikeModel model = content::BuildMotorbikeModel(data);
        const glm::vec3 hip = model.seat + glm::vec3(content::RiderHipHalfWidth, 0.0f, 0.0f);
        EXPECT_LT(glm::distance(hip, model.rightFootrest), legReach * 0.95f);
        EXPECT_GT(model.rightFootrest.y, -model.bodyOrigin.y + 0.1f) << "footrest in the road";
        const glm::vec3 grip = model.steering + model.rightGrip;
        const glm::vec3 shoulder =
            model.seat + glm::vec3(content::RiderShoulderHalfWidth, torso * 0.87f, torso * 0.5f);
        EXPECT_LT(glm::distance(shoulder, grip), armReach * 0.95f);
        EXPECT_GT(grip.z, model.seat.z) << "grips ahead of the seat";
    }
}

TEST(TrafficModels, EveryKindWearsAMeshOnEachNamedPartWithinItsBudget) {
    auto kinds = content::TrafficCatalogue::Load();
    ASSERT_TRUE(kinds) << kinds.Error();
    content::RegisterTrafficPrefabs(kinds.Value());
    std::vector<std::vector<glm::vec3>> bodies;
    for (const content::TrafficKind& kind : kinds.Value()) {
        SCOPED_TRACE(kind.name);
        engine::GameObject* object = engine::Resources::Instantiate("Traffic/" + kind.name);
        ASSERT_NE(object, nullptr);
        auto* ai = object->GetComponent<game::AIController>();
        ASSERT_NE(ai, nullptr);
        for (const char* part :
             {"body", "shadow", "stop_left", "stop_right", "stop_shine", "far_flare"}) {
            EXPECT_NE(MeshOf(*object, part), nullptr) << part;
        }
        ASSERT_FALSE(ai->tireTransforms.empty());
        for (engine::Transform* tire : ai->tireTransforms) {
            ExpectWheelOnTheRoad(tire->gameObject());
        }
        if (ai->blinkerLeft != nullptr) {
            EXPECT_FALSE(ai->blinkerLeft->mesh->indices.empty());
            EXPECT_FALSE(ai->blinkerRight->mesh->indices.empty());
        }
        if (kind.type == game::AIType::Police) {
            for (const char* lamp : {"siren_red", "siren_blue"}) {
                ASSERT_NE(MeshOf(*object, lamp), nullptr) << lamp;
                EXPECT_NE(FindDeep(*object, lamp)->GetComponent<engine::Light>(), nullptr);
            }
        }
        if (kind.type == game::AIType::Racer) {
            // A rival rides a motorbike: two wheels in line and the bike's frame and bars.
            EXPECT_EQ(ai->tireTransforms.size(), 2u);
            EXPECT_NE(MeshOf(*object, "frame"), nullptr);
            EXPECT_NE(MeshOf(*object, "steering"), nullptr);
            EXPECT_NE(MeshOf(*object, "rider"), nullptr);
            EXPECT_LE(Triangles(*object), BikeTriangles + RiderTriangles);
        } else {
            const bool longVehicle = kind.type == game::AIType::Long;
            EXPECT_LE(Triangles(*object), longVehicle ? LongVehicleTriangles : CarTriangles);
        }
        // The body covers the kind's footprint, no more than a mirror's width beyond it.
        const engine::Bounds& bounds = MeshOf(*object, "body")->GetBounds();
        EXPECT_LE(bounds.Size().x, kind.width + 0.5f);
        EXPECT_LE(bounds.Size().z, kind.length + 0.2f);
        EXPECT_GT(bounds.Size().z, kind.length * 0.6f);
        bodies.push_back(MeshOf(*object, "body")->positions);
    }
    // Every kind that is not a rival looks its own (the rivals differ by their bike).
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        for (std::size_t j = i + 1; j < bodies.size(); ++j) {
            EXPECT_NE(bodies[i], bodies[j])
                << kinds.Value()[i].name << " / " << kinds.Value()[j].name;
        }
    }
}

TEST(TrafficModels, ShapesComeFromTheNameThenTheType) {
    struct Case {
        const char* name;
        game::AIType type;
        content::TrafficShape shape;
    };
    const Case cases[] = {
        {"pebble_hatch", game::AIType::Normal, content::TrafficShape::Hatch},
        {"mason_panel_van", game::AIType::Normal, content::TrafficShape::PanelVan},
        {"parcel_van", game::AIType::Normal, content::TrafficShape::Van},
        {"ferro_tanker", game::AIType::Long, content::TrafficShape::Tanker},
        {"patrol_pursuit", game::AIType::Police, content::TrafficShape::Coupe},
        {"mystery_long", game::AIType::Long, content::TrafficShape::BoxTruck},
        {"mystery_fast", game::AIType::Sport, content::TrafficShape::Coupe},
        {"mystery", game::AIType::Normal, content::TrafficShape::Saloon},
        {"rival_van", game::AIType::Racer, content::TrafficShape::Motorbike},
    };
    for (const Case& c : cases) {
        content::TrafficKind kind;
        kind.name = c.name;
        kind.type = c.type;
        EXPECT_EQ(content::TrafficShapeFor(kind), c.shape) << c.name;
    }
}

}  // namespace
