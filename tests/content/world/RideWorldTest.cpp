// The one ride set-up: what it writes into the save, how a career race gets its rivals, and a
// ride that cannot load names what is at fault.
#include "content/scenes/RideWorld.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/services/Localization.h"
#include "game/career/RacingController.h"
#include "game/data/DataController.h"
#include "game/run/ApplicationController.h"
#include "game/run/SceneNames.h"

namespace content {
namespace {

using game::DataController;

// A model that is not in the catalogue must come back as an error result, not as a half-built
// ride. The message has to carry both the name that was asked for, in quotes, and a model that
// does exist, so a mistyped name can be put right from the message alone.
TEST(RideWorld, AnUnknownBikeFailsNamingItAndTheCatalogueModels) {
    RideWorldOptions options;
    options.bike = "no_such_bike";
    const auto world = LoadRideWorld(options);
    ASSERT_FALSE(world);
    EXPECT_NE(world.Error().find("'no_such_bike'"), std::string::npos) << world.Error();
    EXPECT_NE(world.Error().find("kestrel_300"), std::string::npos) << world.Error();
}

TEST(RideWorld, WritesTheRideSettingsIntoTheSaveAndLeavesUnsetOnes) {
    RideWorldOptions options;
    options.bike = "kestrel_300";
    options.save.controls = game::ControlMode::GYRO;  // a touch mode: automatic gas
    options.save.ownsBike = true;
    options.save.upgradeLevels[static_cast<std::size_t>(game::UpgradeStat::Nitro)] = 2;
    // The hook gets the bike's catalogue record by reference. The change is read back below
    // through GetCarWithModel, so it has to land in the record the game itself looks up and not in
    // a copy.
    options.tuneBike = [](game::CarData& car) { car.maxSpeed = 123.0f; };
    // Read before the load, since the load writes the save. No volume is set in the options, so
    // the same value must be there afterwards.
    const float sfxBefore = DataController::SfxVolume();
    const auto world = LoadRideWorld(options);
    ASSERT_TRUE(world) << world.Error();

    EXPECT_EQ(world.Value().bike, "kestrel_300");
    EXPECT_EQ(DataController::LastSelectedCarModel(), "kestrel_300");
    EXPECT_EQ(DataController::ControlMode(), game::ControlMode::GYRO);
    EXPECT_EQ(DataController::AccelerationMode(), game::AccelerationMode::AUTO);
    EXPECT_TRUE(DataController::IsCarPurchased("kestrel_300"));
    EXPECT_EQ(DataController::GetNitroUpgradeLevelForCar("kestrel_300"), 2);
    EXPECT_EQ(DataController::SfxVolume(), sfxBefore);
    EXPECT_EQ(game::ApplicationController::GetCarWithModel("kestrel_300").maxSpeed, 123.0f);
    EXPECT_FALSE(engine::Localization::Languages().empty()) << "the language tables are loaded";
    // Mode, map and time of day are left unset above, so this also pins the defaults: a free ride
    // in the village by day.
    EXPECT_EQ(world.Value().sceneName,
              game::RaceSceneName(game::GameType::FreeRide, game::MapType::Village,
                                  game::TimeOfDay::Day));
}

TEST(RideWorld, CareerRivalsBecomeTheRaceRacersInOrder) {
    RideWorldOptions options;
    options.mode = game::GameType::Racing;
    options.traffic = false;
    options.race.distance = 900.0f;
    // The order counts: entry 0 must become the first racer and entry 1 the second, as the loop
    // below checks.
    options.rivals = {"rival_street", "rival_boss"};
    const auto world = LoadRideWorld(options);
    ASSERT_TRUE(world) << world.Error();

    const game::RacingController* racing = game::RacingController::Instance();
    ASSERT_NE(racing, nullptr);
    EXPECT_EQ(racing->currentRace.distance, 900.0f);
    ASSERT_EQ(racing->currentRace.racers.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // Racer labels for rivals start at 1, so index 0 maps to label 1 and index 1 to label 2.
        const auto label = static_cast<game::RacerLabels>(static_cast<int>(i) + 1);
        EXPECT_EQ(racing->currentRace.racers[i], label) << i;
        // The row is looked up by label, so its vehicle name ties the label back to the rival
        // given at the same index.
        const game::RacerData* row = racing->GetRacerDataFromName(label);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->vehicleName, options.rivals[i]) << i;
        EXPECT_FALSE(row->avatar.name.empty()) << "the catalogue's rival keeps its looks";
    }
    EXPECT_NE(world.Value().sceneName, "") << "traffic off: a scene built for the ride";
    EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), world.Value().sceneName);
}

}  // namespace
}  // namespace content
