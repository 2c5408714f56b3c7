// The application-wide state object: one instance for the whole process, start-up steps run
// once, and catalogue look-ups that always answer.
#include "game/run/ApplicationController.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Process.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/frame.h"
#include "game/data/DataController.h"

namespace game {
namespace {

// Every index starts at -1, so a number found later must have come from start-up. The three lists
// have different lengths, 2, 3 and 1, so that mixing them up would show.
CarData Bike(std::string model) {
    CarData car;
    car.model = std::move(model);
    car.availableColors.resize(2);
    car.availableDecals.resize(3);
    car.availableTires.resize(1);
    for (auto& color : car.availableColors) {
        color.index = -1;
    }
    for (auto& decal : car.availableDecals) {
        decal.index = -1;
    }
    car.availableTires[0].index = -1;
    car.Index = -1;
    return car;
}

// From a code such as NO this makes the name "Country NO" and the flag path "Flags/NO", so a
// country can be recognised by its code alone.
CountryData Country(std::string code) {
    return {"Country " + code, code, "Flags/" + code};
}

// A start-up scene holding one ApplicationController, as the content's builder makes it.
void RegisterStartupScene() {
    // The catalogues are filled inside the builder, so they are in place by the time start-up
    // numbers them.
    engine::SceneManager::RegisterScene("startup", [](engine::Scene& scene) {
        auto& controller =
            scene.CreateObject("ApplicationController").AddComponent<ApplicationController>();
        controller.cars = {Bike("alpha"), Bike("beta"), Bike("gamma")};
        controller.countries = {Country("NO"), Country("US"), Country("JP")};
    });
    // The menu scene has no controller of its own, so one found after loading it must be the
    // survivor from the start-up scene.
    engine::SceneManager::RegisterScene("mainmenu",
                                        [](engine::Scene& scene) { scene.CreateObject("Menu"); });
}

void StepFrames(int count) {
    for (int i = 0; i < count; ++i) {
        engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
    }
}

// Looks in two places, since the first instance outlives its scene while a newly built copy
// belongs to the active one. Both searches add to the same list, so a copy that failed to remove
// itself would make the count 2.
int ControllerCount() {
    std::vector<ApplicationController*> found;
    engine::SceneManager::ActiveScene().FindComponents(found, true);
    engine::SceneManager::SurvivingScene().FindComponents(found, true);
    return static_cast<int>(found.size());
}

class ApplicationControllerTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterStartupScene();
        engine::SceneManager::LoadScene("startup");
        StepFrames(2);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // instance without checking for null.
        ASSERT_NE(ApplicationController::Instance(), nullptr);
    }
};

TEST_F(ApplicationControllerTest, StartupRunsOncePerProcessAndTheFirstInstanceSurvives) {
    ApplicationController* first = ApplicationController::Instance();
    EXPECT_EQ(DataController::LaunchCount(), 1);

    engine::SceneManager::LoadScene("mainmenu");
    StepFrames(2);
    EXPECT_EQ(ApplicationController::Instance(), first);

    // The start-up scene again, as after returning to it: its new copy removes itself.
    engine::SceneManager::LoadScene("startup");
    // The new copy is built, finds the first instance in place and has to be gone again before the
    // count is taken.
    StepFrames(3);
    EXPECT_EQ(ApplicationController::Instance(), first);
    EXPECT_EQ(ControllerCount(), 1);
    // The launch was counted when the process started; returning to the start-up scene is not a
    // new launch.
    EXPECT_EQ(DataController::LaunchCount(), 1);
    EXPECT_EQ(first->cars.size(), 3u);
}

TEST_F(ApplicationControllerTest, StartupNumbersTheCatalogueAndRegistersTheInstall) {
    const auto& cars = ApplicationController::Instance()->cars;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        EXPECT_EQ(cars[i].Index, static_cast<int>(i));
    }
    // Colours, decals and tyres are numbered from 0 within each bike. If the numbers ran on across
    // bikes, this colour would be 3 and the decal below 8.
    EXPECT_EQ(cars[1].availableColors[1].index, 1);
    EXPECT_EQ(cars[2].availableDecals[2].index, 2);
    EXPECT_EQ(cars[0].availableTires[0].index, 0);
    EXPECT_GT(DataController::InstallTimestamp(), 0);
}

// No test code sets a mode beforehand, so this is what start-up makes of a save that has none.
TEST_F(ApplicationControllerTest, SavedCameraModeNoneBecomesHood) {
    EXPECT_EQ(DataController::CameraMode(), CameraMode::Hood);
}

// This test does without the fixture because the mode has to be chosen before the start-up scene
// loads, and the fixture's SetUp would already have loaded it.
TEST(ApplicationControllerStartup, ChosenCameraModeIsKept) {
    DataController::SetCameraMode(CameraMode::Back);
    RegisterStartupScene();
    engine::SceneManager::LoadScene("startup");
    StepFrames(2);
    EXPECT_EQ(DataController::CameraMode(), CameraMode::Back);
}

TEST(ApplicationControllerStartup, ANewProcessStartsWithFirstValuesAndNoForwarding) {
    // Each value is set to something other than its first one, so the checks after the reset
    // cannot pass by chance.
    ApplicationController::CurrentGameType = GameType::Multiplayer;
    ApplicationController::CurrentMapType = MapType::Desert2;
    ApplicationController::CurrentTimeOfDay = TimeOfDay::Night;
    ApplicationController::ShouldForwardToGarage = true;
    ApplicationController::ShouldForwardToRooms = true;
    ApplicationController::PlayerCarPhoto = {7};
    engine::Process::Reset();
    EXPECT_EQ(ApplicationController::CurrentGameType, GameType::Racing);
    EXPECT_EQ(ApplicationController::CurrentMapType, MapType::Village);
    EXPECT_EQ(ApplicationController::CurrentTimeOfDay, TimeOfDay::Day);
    EXPECT_FALSE(ApplicationController::ShouldForwardToGarage);
    EXPECT_FALSE(ApplicationController::ShouldForwardToRaces);
    EXPECT_FALSE(ApplicationController::ShouldForwardToMultiplayer);
    EXPECT_FALSE(ApplicationController::ShouldForwardToRooms);
    EXPECT_TRUE(ApplicationController::PlayerCarPhoto.IsNull());
    EXPECT_EQ(ApplicationController::Instance(), nullptr);
}

// The look-up returns a motorbike even for an empty or unknown model, so callers need no check for
// a missing one. It relies on the catalogue holding at least one entry.
TEST_F(ApplicationControllerTest, GetCarWithModelFallsBackToTheFirstMotorbike) {
    struct Case {
        const char* model;
        const char* expected;
    };
    const Case cases[] = {
        {"beta", "beta"}, {"gamma", "gamma"}, {"alpha", "alpha"},
        {"", "alpha"},    {"delta", "alpha"}, {"Beta", "alpha"},  // exact, case-sensitive
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplicationController::GetCarWithModel(c.model).model, c.expected) << c.model;
    }
}

TEST_F(ApplicationControllerTest, GetCountryFromCodeFallsBackToUsThenTheFirst) {
    struct Case {
        std::vector<std::string> codes;
        const char* lookedUp;
        const char* expected;
    };
    // An unknown code gives US even when NO stands first in the list; only a list without US falls
    // back to its first entry. Codes are matched exactly, so "jp" does not find JP.
    const Case cases[] = {
        {{"NO", "US", "JP"}, "JP", "JP"}, {{"NO", "US", "JP"}, "XX", "US"},
        {{"NO", "US", "JP"}, "", "US"},   {{"NO", "US", "JP"}, "jp", "US"},
        {{"NO", "JP"}, "XX", "NO"},       {{"US"}, "US", "US"},
    };
    ApplicationController& controller = *ApplicationController::Instance();
    for (const Case& c : cases) {
        // The live controller's list is replaced for each case. It is never left empty for a
        // look-up, because the last fallback needs a first entry to return.
        controller.countries.clear();
        for (const auto& code : c.codes) {
            controller.countries.push_back(Country(code));
        }
        EXPECT_EQ(controller.GetCountryFromCode(c.lookedUp).code, c.expected) << c.lookedUp;
    }
}

}  // namespace
}  // namespace game
