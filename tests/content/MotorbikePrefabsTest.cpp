// The motorbike templates of the shipped catalogue: every bike has one, with the parts the
// motorbike moves, its exhaust effects, lift curves that run 0 → 1, its paint, and a footprint
// from the catalogue.
#include "content/prefabs/MotorbikePrefabs.h"

#include <string>

#include <gtest/gtest.h>

#include "content/catalogue/MotorbikeCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/run/ApplicationController.h"
#include "game/vehicle/CarController.h"

namespace {

using game::ApplicationController;
using game::CarController;

// Each test runs on a controller holding the shipped catalogue, with the templates registered from
// it. Tests take their expected values from app->cars and get their bikes from CarController, so
// data and built object are compared end to end.
class MotorbikePrefabs : public testing::Test {
protected:
    void SetUp() override {
        auto catalogue = content::MotorbikeCatalogue::Load();
        // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on to
        // use app while it is still null.
        ASSERT_TRUE(catalogue) << catalogue.Error();
        app = &engine::GameObject::Create("ApplicationController")
                   .AddComponent<ApplicationController>();
        app->cars = std::move(catalogue).Value();
        content::RegisterMotorbikePrefabs();
    }

    // Points at the component on the object created in SetUp; the fixture does not own it and
    // never deletes it.
    ApplicationController* app = nullptr;
};

TEST_F(MotorbikePrefabs, EveryCatalogueBikeHasATemplateWithTheMovingParts) {
    // With an empty list the loop below would pass without having checked a single bike.
    ASSERT_FALSE(app->cars.empty());
    for (const game::CarData& data : app->cars) {
        SCOPED_TRACE(data.model);
        ASSERT_TRUE(engine::Resources::Contains("Cars/" + data.model));
        CarController* car = CarController::InstantiatePlayer(data.model);
        ASSERT_NE(car, nullptr);
        // An unknown model falls back to the first bike instead of giving null, so only the model
        // name proves that the right template was used.
        EXPECT_EQ(car->model, data.model);
        for (engine::Transform* part :
             {car->pivotOrbit, car->camPivot, car->headPivot, car->bodyTransform,
              car->steeringTransform, car->dashboardTransform, car->shadowGameTransform}) {
            EXPECT_NE(part, nullptr);
        }
        EXPECT_NE(car->headlight, nullptr);
        EXPECT_NE(car->stoplight, nullptr);
        EXPECT_NE(car->mirrors, nullptr);
        ASSERT_EQ(car->tires.size(), 2u);
        // Without an outlet the two counts below would match as 0 and 0, and the bike would pass
        // with no exhaust effects at all.
        ASSERT_FALSE(car->muzzleContainers.empty());
        // One flash and one flame at each exhaust outlet.
        EXPECT_EQ(car->MuzzleFlashes().size(), car->muzzleContainers.size());
        EXPECT_EQ(car->ExhaustFlames().size(), car->muzzleContainers.size());
        EXPECT_FALSE(car->Renderers().empty());
        EXPECT_FALSE(car->dashboardTransform->gameObject()
                         .ActiveSelf());  // shown only with the rider hidden

        // Lift read on 0..1, down curve on 1..0: both from the wheel down to the top.
        EXPECT_FLOAT_EQ(car->frontLiftCurve.Evaluate(0.0f), 0.0f);
        EXPECT_FLOAT_EQ(car->frontLiftCurve.Evaluate(1.0f), 1.0f);
        EXPECT_FLOAT_EQ(car->frontLiftDownCurve.Evaluate(1.0f), 1.0f);
        EXPECT_FLOAT_EQ(car->frontLiftDownCurve.Evaluate(0.0f), 0.0f);

        // The catalogue holds full width in size.x and full length in size.y, while the controller
        // keeps halves: a width of 0.8 must come out as 0.4.
        EXPECT_FLOAT_EQ(car->HalfWidth, data.size.x * 0.5f);
        EXPECT_FLOAT_EQ(car->HalfLength, data.size.y * 0.5f);
        // The half sizes above are compared with the catalogue's size as it stands, without this
        // scale factor.
        EXPECT_FLOAT_EQ(car->transform().LocalScale().x, 1.1f);
        // A player's bike wears the last selected colour and tyre; an opponent's paint comes from
        // the indexes passed in.
        EXPECT_EQ(car->bodyColorMat->color, data.LastSelectedColor().mainColor);
        EXPECT_EQ(car->tireColorMat->color, data.LastSelectedTire().mainColor);
        engine::Destroy(car->gameObject());
    }
}

// Two bikes of one model are built, then only the first is given a decal; a material shared
// between them would show it on both.
TEST_F(MotorbikePrefabs, EachMotorbikeIsPaintedOnItsOwnMaterials) {
    const std::string& model = app->cars.front().model;
    CarController* first = CarController::InstantiatePlayer(model);
    CarController* second = CarController::InstantiatePlayer(model);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Compares addresses, not colours: the two bikes look alike here and must still hold separate
    // material objects.
    EXPECT_NE(first->bodyColorMat.get(), second->bodyColorMat.get());

    game::CarDecal decal;
    decal.folder = "stripes";
    first->SetDecal(decal);
    EXPECT_TRUE(first->bodyColorMat->IsKeywordEnabled("_HASDECAL"));
    // The texture name is read through this pointer on the next line, so a missing one has to end
    // the test here.
    ASSERT_NE(first->bodyColorMat->GetTexture("_DecalTex"), nullptr);
    EXPECT_EQ(*first->bodyColorMat->GetTexture("_DecalTex"), "Decals/stripes/decal");
    EXPECT_FALSE(second->bodyColorMat->IsKeywordEnabled("_HASDECAL"));
    // Folder "0" stands for no decal: setting it must switch the keyword off again on a bike that
    // already wears one.
    decal.folder = "0";
    first->SetDecal(decal);
    EXPECT_FALSE(first->bodyColorMat->IsKeywordEnabled("_HASDECAL"));
}

TEST_F(MotorbikePrefabs, OpponentTakesThePaintAtItsIndexesAndFallsBackToTheFirst) {
    const game::CarData& data = app->cars.front();
    // Colour 1 is read straight from the list below, which needs at least two entries.
    ASSERT_GE(data.availableColors.size(), 2u);
    // Index 1 is a real choice and must give the second colour, while the tyre index is out of
    // range and must come out as entry 0.
    CarController* opponent = CarController::InstantiateOpponent(data.model, 1, 99, -1);
    ASSERT_NE(opponent, nullptr);
    EXPECT_EQ(opponent->carType, game::CarType::Opponent);
    EXPECT_EQ(opponent->bodyColorMat->color, data.availableColors[1].mainColor);
    EXPECT_EQ(opponent->tireColorMat->color, data.availableTires[0].mainColor);
}

TEST_F(MotorbikePrefabs, HeadlightIsOnOnlyAtNight) {
    for (const game::TimeOfDay time :
         {game::TimeOfDay::Day, game::TimeOfDay::Evening, game::TimeOfDay::Night}) {
        // The time of day is a static value, and it is set before the bike is built because the
        // headlight is checked right after, with no frame run in between.
        ApplicationController::CurrentTimeOfDay = time;
        CarController* car = CarController::InstantiatePlayer(app->cars.front().model);
        ASSERT_NE(car, nullptr);
        // One comparison covers both directions: lit at night, and unlit by day and in the
        // evening.
        EXPECT_EQ(car->headlight->GetComponent<engine::Light>()->enabled(),
                  time == game::TimeOfDay::Night);
    }
}

TEST_F(MotorbikePrefabs, RegisteringAgainKeepsTheTemplatesWithoutWarnings) {
    engine::LogCapture log;
    // SetUp has registered the templates once already, so this is the second time; the capture
    // opened just before it is there to count what this call logs.
    content::RegisterMotorbikePrefabs();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    EXPECT_TRUE(engine::Resources::Contains("Effects/muzzle"));
    EXPECT_TRUE(engine::Resources::Contains("Effects/exhaust"));
}

TEST_F(MotorbikePrefabs, UnknownOrEmptySavedModelRidesTheFirstCatalogueBike) {
    for (const char* model : {"no_such_bike", ""}) {
        CarController* car = CarController::InstantiatePlayer(model);
        ASSERT_NE(car, nullptr) << model;
        EXPECT_EQ(car->model, app->cars.front().model);
    }
}

}  // namespace
