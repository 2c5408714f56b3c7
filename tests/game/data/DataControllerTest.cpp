// The save as a whole: what a fresh installation reads, which writes raise which events, the
// cache's promise of one storage read per process, the saved key spellings, and a restart on
// a real save file.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Process.h"
#include "engine/services/PlatformFacts.h"
#include "engine/storage/SaveDatabase.h"
#include "game/data/DataController.h"
#include "game/data/Utilities.h"
#include "game/vehicle/GarageItem.h"
#include "tests/game/data/ManualClock.h"
#include "tests/support/TempDir.h"

namespace {

using game::CameraMode;
using game::DataController;
using game::MapType;

// Asks for the store on each use instead of keeping a reference, since the installed save can
// change within a test, as the restart test does.
engine::ObscuredStore& Store() {
    return engine::Prefs::Obscured();
}

// [Fresh installation]

TEST(DataControllerFresh, FreshInstallationReadsTheDefaults) {
    engine::PlatformFacts::Set(engine::PlatformFacts{});  // no accelerometer
    // The expected values are the game's starting balance and are written out as numbers, so a
    // changed default in the controller shows up here.
    EXPECT_EQ(DataController::Coins(), 28000);
    EXPECT_EQ(DataController::Tickets(), 1);
    EXPECT_EQ(DataController::PlayerLevel(), 1);
    EXPECT_EQ(DataController::PlayerLevelPrecise(), 1.0f);
    EXPECT_EQ(DataController::XpPercent(), 0.0f);
    EXPECT_EQ(DataController::Wins(), 0);
    EXPECT_EQ(DataController::Highscore(), 0);
    EXPECT_EQ(DataController::LaunchCount(), 0);
    EXPECT_EQ(DataController::PlayCount(), 0);
    EXPECT_EQ(DataController::MiniGameSpinCount(), 0);
    EXPECT_EQ(DataController::MultiplayerMap1WonCount(), 0);
    EXPECT_EQ(DataController::MultiplayerMap4WonCount(), 0);
    EXPECT_EQ(DataController::PlayerName(), "");
    EXPECT_EQ(DataController::PlayerCountry(), "");
    EXPECT_EQ(DataController::LastSelectedCarModel(), "");
    // The joystick is the default here because the facts set above report no accelerometer; with
    // one, the default would be GYRO.
    EXPECT_EQ(DataController::ControlMode(), game::ControlMode::JOYSTICK);
    EXPECT_EQ(DataController::AccelerationMode(), game::AccelerationMode::MANUEL);
    EXPECT_EQ(DataController::CameraMode(), CameraMode::None);
    EXPECT_TRUE(DataController::SpeedUnitKmh());
    EXPECT_EQ(DataController::SfxVolume(), 1.0f);
    EXPECT_EQ(DataController::MusicVolume(), 1.0f);
    EXPECT_EQ(DataController::Sensitivity(), 6.0f);
    EXPECT_EQ(DataController::LastClaimedDailyLoginBonusDayNumber(), 0);
    EXPECT_EQ(DataController::LastFreeStoreVisitTime(), 0);
    EXPECT_FALSE(DataController::OfferFacebookCompleted());

    // Hints start out as due, with two exceptions below: the first race from the map and the
    // online mode map tutorial start as false and are switched on later.
    EXPECT_TRUE(DataController::ShouldDisplayTutorialForGangSelect());
    EXPECT_TRUE(DataController::ShouldDisplayScenarioVideo());
    EXPECT_TRUE(DataController::ShouldDisplayTrainerForScenario());
    EXPECT_TRUE(DataController::ShouldDisplayTrainerForFirstMotoBuy());
    EXPECT_TRUE(DataController::ShouldDisplayFirstRaceFromGarage());
    EXPECT_TRUE(DataController::ShouldDisplayTrainerForMap());
    EXPECT_FALSE(DataController::ShouldDisplayFirstRaceFromMap());
    EXPECT_TRUE(DataController::ShouldDisplayTrainerForFreeMode());
    EXPECT_TRUE(DataController::ShouldDisplayTrainerForOnlineMode());
    EXPECT_FALSE(DataController::ShouldDisplayTutorialForOnlineModeMap());
    EXPECT_TRUE(DataController::ShouldDisplayTrainerForCaseOpen());
    EXPECT_TRUE(DataController::ShouldDisplayTrainerForUpgrade());
    EXPECT_TRUE(DataController::ShouldSendCaseOpenTutorialEvents());

    EXPECT_FALSE(DataController::IsCarPurchased("Falco 600"));
    EXPECT_EQ(DataController::GetLastSelectedColorForCar("Falco 600"), 0);
    EXPECT_EQ(DataController::GetNitroUpgradeLevelForCar("Falco 600"), 0);
    EXPECT_EQ(DataController::GetCustomRaceMaxDistance(MapType::Winter), 0.0f);
    EXPECT_EQ(DataController::GetLastUnlockedRaceIdForMapType(MapType::Village), 0);
    EXPECT_EQ(DataController::GetLoseRaceCountForRace(MapType::Desert, 3), 0);
    EXPECT_FALSE(DataController::GetRaceBonusState(MapType::Desert, 3));
    EXPECT_EQ(DataController::InterstitialTimeStamp(), 0);
    // No claim so far is reported as an empty optional instead of some very early date, so callers
    // can tell the two cases apart.
    EXPECT_FALSE(DataController::FreeCoinsLastClaimedTime().has_value());
    EXPECT_FALSE(DataController::LandingRaceSelectButtonShown());
}

TEST(DataControllerFresh, OnlyTheWrittenOnFirstReadValuesReachTheStore) {
    // The fixed clock makes the stored login bonus date predictable; with the real one the text
    // would depend on the day of the run.
    testsupport::ManualClock clock({2025, 3, 7, 9, 0, 0}, 0);
    // The results are dropped on purpose: these calls are made for what they leave in the store.
    DataController::Coins();
    DataController::Tickets();
    DataController::PlayerLevelPrecise();
    DataController::QualityLevel();
    DataController::SfxVolume();
    DataController::CameraMode();
    DataController::NextLoginBonusDate();
    EXPECT_EQ(Store().GetInt("coins", -1), 28000);
    EXPECT_EQ(Store().GetInt("ticketCount", -1), 1);
    EXPECT_EQ(Store().GetString("nextLoginBonusDate", ""), "03/07/2025");
    // These four have defaults too, but a read must not save them. The quality estimate, for
    // instance, can then still follow the device, and an unset camera mode can still be
    // recognised.
    for (const char* key : {"playerLevel", "qualityLevel", "sfx", "cameraMode"}) {
        EXPECT_FALSE(Store().Has(key)) << key;
    }
}

// [Events]

struct EventCase {
    std::string name;
    std::function<engine::EventToken(std::function<void()>)> subscribe;
    std::function<void()> write;
    // The exact number of raises over all the writes of the case, so an extra event fails the test
    // just as a missing one does.
    int raises;
};

// Wraps an event so that its arguments are dropped and a handler without parameters can count
// raises. The event is held by reference and must outlive the wrapper; the handler is copied into
// the subscription.
template <typename... Args>
std::function<engine::EventToken(std::function<void()>)> Counting(engine::Event<Args...>& event) {
    return [&event](std::function<void()> onRaise) {
        return event.Add([onRaise](Args...) { onRaise(); });
    };
}

class EventRuleTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(EventRuleTest, RaisesAsOftenAsTheRuleSays) {
    const auto& c = GetParam();
    int raised = 0;
    c.subscribe([&] { ++raised; });
    c.write();
    EXPECT_EQ(raised, c.raises);
}

using DC = DataController;

// The cases fall into two groups. Purses, modes, speed unit, name and model raise on every write,
// even of the same value; volumes, sensitivity and quality raise only when the value changes.
// Moving a setting to the other group changes how often its listeners run.
INSTANTIATE_TEST_SUITE_P(
    DataController, EventRuleTest,
    ::testing::Values(EventCase{"CoinsOnEveryWrite", Counting(DC::coinsChanged),
                                [] {
                                    // Adding 0 leaves the coins at 28000 and still raises, so the
                                    // two calls make two events.
                                    DC::AddCoins(0);
                                    DC::AddCoins(5);
                                },
                                2},
                      EventCase{"TicketsOnEveryWrite", Counting(DC::ticketsChanged),
                                [] {
                                    DC::AddTickets(0);
                                    // A fresh save holds one ticket, so this brings the total down
                                    // to exactly 0 without any clamping.
                                    DC::AddTickets(-1);
                                },
                                2},
                      EventCase{"LevelOnAnyXpGain", Counting(DC::levelChanged),
                                [] { DC::AddXp(1); }, 1},
                      EventCase{"LevelNotOnZeroXpAtAWholeLevel", Counting(DC::levelChanged),
                                [] { DC::AddXp(0); }, 0},
                      EventCase{"SfxOnlyOnChange", Counting(DC::sfxVolumeChanged),
                                [] {
                                    // 1.0 is the default volume, so the first write changes
                                    // nothing; 0.2 raises once, and repeating it is ignored.
                                    DC::SetSfxVolume(1.0f);
                                    DC::SetSfxVolume(0.2f);
                                    DC::SetSfxVolume(0.2f);
                                },
                                1},
                      EventCase{"MusicOnlyOnChange", Counting(DC::musicVolumeChanged),
                                [] {
                                    DC::SetMusicVolume(1.0f);
                                    DC::SetMusicVolume(0.3f);
                                },
                                1},
                      EventCase{"SensitivityOnlyOnChange", Counting(DC::sensitivityChanged),
                                [] {
                                    DC::SetSensitivity(6.0f);
                                    DC::SetSensitivity(4.0f);
                                },
                                1},
                      EventCase{"ControlOnEveryWrite", Counting(DC::controlChanged),
                                [] {
                                    DC::SetControlMode(game::ControlMode::BUTTONS);
                                    DC::SetControlMode(game::ControlMode::BUTTONS);
                                },
                                2},
                      EventCase{"AccelerationOnEveryWrite", Counting(DC::accelerationChanged),
                                [] {
                                    DC::SetAccelerationMode(game::AccelerationMode::MANUEL);
                                    DC::SetAccelerationMode(game::AccelerationMode::MANUEL);
                                },
                                2},
                      EventCase{"CameraOnEveryWrite", Counting(DC::cameraChanged),
                                [] {
                                    DC::SetCameraMode(CameraMode::Top);
                                    DC::SetCameraMode(CameraMode::Top);
                                },
                                2},
                      EventCase{"SpeedUnitOnEveryWrite", Counting(DC::speedUnitChanged),
                                [] {
                                    // Kilometres are the default, so even the first write repeats
                                    // the held value, yet both raise.
                                    DC::SetSpeedUnitKmh(true);
                                    DC::SetSpeedUnitKmh(true);
                                },
                                2},
                      EventCase{"PlayerNameOnEveryWrite", Counting(DC::playerNameChanged),
                                [] {
                                    DC::SetPlayerName("A");
                                    DC::SetPlayerName("A");
                                },
                                2},
                      EventCase{"QualityOnlyOnChange", Counting(DC::qualityChanged),
                                [] {
                                    // The count of two comes from the first and the last write. It
                                    // needs a starting estimate other than 3, or this write would
                                    // change nothing.
                                    DC::SetQualityLevel(3);
                                    DC::SetQualityLevel(3);
                                    DC::SetQualityLevel(0);
                                },
                                2},
                      EventCase{"CarOnEveryWrite", Counting(DC::carChanged),
                                [] {
                                    DC::SetLastSelectedCarModel("M");
                                    DC::SetLastSelectedCarModel("M");
                                },
                                2},
                      // Writes that have no event must not raise an unrelated one.
                      EventCase{"NoCoinsEventFromTickets", Counting(DC::coinsChanged),
                                [] { DC::AddTickets(3); }, 0}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(DataControllerEvents, ResetDropsEveryHandler) {
    int raised = 0;
    (void)DataController::coinsChanged.Add([&] { ++raised; });
    (void)DataController::carChanged.Add([&](const std::string&) { ++raised; });
    // Handlers belong to the process, not to the save. Both subscriptions above have to be gone
    // after this, so the writes that follow reach nobody.
    engine::Process::Reset();
    DataController::AddCoins(1);
    DataController::SetLastSelectedCarModel("M");
    EXPECT_EQ(raised, 0);
}

// [Purses]

TEST(DataControllerPurses, DamagedPurseStartsAgainAndSpendingStopsAtZero) {
    struct Case {
        std::string key;
        int startAmount;
        std::function<int()> read;
        std::function<void(int)> add;
    };
    const Case cases[] = {
        {"coins", 28000, [] { return DC::Coins(); }, [](int amount) { DC::AddCoins(amount); }},
        {"ticketCount", 1, [] { return DC::Tickets(); },
         [](int amount) { DC::AddTickets(amount); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The damaged total is written before the first read. Once a purse has been read it is
        // held in memory, and a direct store write would go unnoticed.
        Store().SetInt(c.key, -40);
        EXPECT_EQ(c.read(), c.startAmount);
        EXPECT_EQ(Store().GetInt(c.key, -1), c.startAmount) << "the repair is saved";
        // Spends 5 more than the purse holds: 28000 - 28005 would be -5 and has to end at 0, both
        // in memory and in the store.
        c.add(-(c.startAmount + 5));
        EXPECT_EQ(c.read(), 0);
        EXPECT_EQ(Store().GetInt(c.key, -1), 0);
    }
}

// [Cache]

struct CachedCase {
    std::string name;
    std::function<void()> storeSomething;  // so the read finds a value, not only the default
    std::function<void()> read;
};

// Covers the values that the controller keeps in memory. Control and acceleration modes do not
// belong here, since they are read from the store on every access.
class CachedReadTest : public ::testing::TestWithParam<CachedCase> {};

TEST_P(CachedReadTest, TouchesStorageAtMostOncePerProcess) {
    const auto& c = GetParam();
    c.storeSomething();
    // Taken after the preparation, so whatever the case did to the store is not counted against
    // the read.
    const auto before = Store().ReadCount();
    c.read();
    // An upper bound, not an exact count: the first read may cost one storage read, and it may
    // also cost none.
    EXPECT_LE(Store().ReadCount(), before + 1) << "first read";
    const auto afterFirst = Store().ReadCount();
    // Repeats the read to catch a value that is cached only after its second use, or a default
    // that is looked up again each time.
    for (int i = 0; i < 5; ++i) {
        c.read();
    }
    EXPECT_EQ(Store().ReadCount(), afterFirst) << "later reads must be served from memory";
}

// For cases that start with no stored value. A default has to be held in memory like a stored
// value, or each read would search the store for the missing key again.
void Nothing() {}

// The Level case calls two getters and still allows one storage read, because both derive from the
// same precise level. RepairedLevel checks that a value corrected on read is held in its corrected
// form. CameraMode stores a real view, since a stored None is read again on every access.
INSTANTIATE_TEST_SUITE_P(
    DataController, CachedReadTest,
    ::testing::Values(CachedCase{"Coins", Nothing, [] { (void)DC::Coins(); }},
                      CachedCase{"Tickets", [] { (void)Store().SetInt("ticketCount", 4); },
                                 [] { (void)DC::Tickets(); }},
                      CachedCase{"Level", [] { (void)Store().SetFloat("playerLevel", 3.5f); },
                                 [] {
                                     (void)DC::PlayerLevel();
                                     (void)DC::XpPercent();
                                 }},
                      CachedCase{"RepairedLevel",
                                 [] { (void)Store().SetFloat("playerLevel", 0.2f); },
                                 [] { (void)DC::PlayerLevelPrecise(); }},
                      CachedCase{"LaunchCount", Nothing, [] { (void)DC::LaunchCount(); }},
                      CachedCase{"PlayCount", [] { (void)Store().SetInt("playCount", 9); },
                                 [] { (void)DC::PlayCount(); }},
                      CachedCase{"InstallTimestamp", Nothing, [] { (void)DC::InstallTimestamp(); }},
                      CachedCase{"QualityLevel", Nothing, [] { (void)DC::QualityLevel(); }},
                      CachedCase{"CameraMode", [] { (void)Store().SetInt("cameraMode", 1); },
                                 [] { (void)DC::CameraMode(); }},
                      CachedCase{"SpeedUnit", [] { (void)Store().SetBool("speedUnitKMH", false); },
                                 [] { (void)DC::SpeedUnitKmh(); }},
                      CachedCase{"SfxVolume", Nothing, [] { (void)DC::SfxVolume(); }},
                      CachedCase{"MusicVolume", [] { (void)Store().SetFloat("music", 0.4f); },
                                 [] { (void)DC::MusicVolume(); }},
                      CachedCase{"Sensitivity", Nothing, [] { (void)DC::Sensitivity(); }}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(DataControllerCache, WritesAndAdditionsOfCachedValuesReadNothing) {
    // These calls fill the cache. The count below starts after them, so any further read would
    // come from the writes themselves.
    DataController::Coins();
    DataController::PlayerLevelPrecise();
    DataController::SfxVolume();
    DataController::LaunchCount();
    const auto reads = Store().ReadCount();
    // Additions work on the held total: reading it back from the store first would show up in the
    // count.
    DataController::AddCoins(-100);
    DataController::AddXp(50);
    DataController::SetSfxVolume(0.1f);
    DataController::SetLaunchCount(DataController::LaunchCount() + 1);
    EXPECT_EQ(Store().ReadCount(), reads);
    // This direct store access comes after the count has been compared, so it cannot disturb the
    // result.
    EXPECT_EQ(Store().GetInt("launchCount", -1), 1);
}

// [Saved key spellings] Other saves depend on these exact names.

struct KeyCase {
    std::string name;
    std::function<void()> write;
    std::string key;
    // Each case checks the value in its own way, since the getters differ in type and some flags
    // are read straight from the store.
    std::function<bool()> storedAsExpected;
};

class SavedKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SavedKeyTest, WritesUnderTheSavedName) {
    const auto& c = GetParam();
    c.write();
    // Stops here if the key is missing, because a setter and getter that agree on a wrong spelling
    // would still pass the value check below.
    ASSERT_TRUE(Store().Has(c.key)) << c.key;
    EXPECT_TRUE(c.storedAsExpected());
}

// The space is deliberate test material: the model goes into the key unchanged, as in
// "carPurchased_Falco 600".
const std::string Model = "Falco 600";

// Keys for a model end in an underscore and the model name; keys for a map contain the name of the
// enum value, so renaming a MapType value would cut players off from their progress. The two
// per-race keys are built differently: "Desert_3_loseRaceCount" but "Desert_race3_bonus". Each
// hint flag is written as the opposite of its default, so a getter that ignores the store fails.
INSTANTIATE_TEST_SUITE_P(
    DataController, SavedKeyTest,
    ::testing::Values(
        KeyCase{"Wins", [] { DC::SetWins(4); }, "wins",
                [] { return Store().GetInt("wins", 0) == 4 && DC::Wins() == 4; }},
        KeyCase{"MiniGameSpins", [] { DC::SetMiniGameSpinCount(2); }, "miniGameSpinCount",
                [] { return DC::MiniGameSpinCount() == 2; }},
        KeyCase{"Map3Wins", [] { DC::SetMultiplayerMap3WonCount(5); }, "multiplayerMap3WonCount",
                [] { return DC::MultiplayerMap3WonCount() == 5; }},
        KeyCase{"Purchased", [] { DC::SetCarPurchased(Model, true); }, "carPurchased_Falco 600",
                [] { return DC::IsCarPurchased(Model); }},
        KeyCase{"Color", [] { DC::SetLastSelectedColorForCar(Model, 3); },
                "carLastSelectedColor_Falco 600",
                [] { return DC::GetLastSelectedColorForCar(Model) == 3; }},
        KeyCase{"Decal", [] { DC::SetLastSelectedDecalForCar(Model, 2); },
                "carLastSelectedDecal_Falco 600",
                [] { return DC::GetLastSelectedDecalForCar(Model) == 2; }},
        KeyCase{"Tires", [] { DC::SetLastSelectedTiresForCar(Model, 1); },
                "carLastSelectedTires_Falco 600",
                [] { return DC::GetLastSelectedTiresForCar(Model) == 1; }},
        KeyCase{"MaxDistance", [] { DC::SetCustomRaceMaxDistance(MapType::Winter, 12.5f); },
                "customMaxDist_Winter",
                [] { return DC::GetCustomRaceMaxDistance(MapType::Winter) == 12.5f; }},
        KeyCase{"UnlockedRace", [] { DC::SetLastUnlockedRaceIdForMapType(MapType::City2, 4); },
                "City2_currentRace",
                [] { return DC::GetLastUnlockedRaceIdForMapType(MapType::City2) == 4; }},
        KeyCase{"LoseCount",
                [] {
                    // Added twice, so a method that merely sets the count to 1 would not pass.
                    DC::AddLoseRaceForRace(MapType::Desert, 3);
                    DC::AddLoseRaceForRace(MapType::Desert, 3);
                },
                "Desert_3_loseRaceCount",
                [] {
                    // Race 4 on the same map has to stay at 0, which shows that the race number is
                    // part of the key.
                    return DC::GetLoseRaceCountForRace(MapType::Desert, 3) == 2 &&
                           DC::GetLoseRaceCountForRace(MapType::Desert, 4) == 0;
                }},
        KeyCase{"RaceBonus", [] { DC::SetRaceBonusState(MapType::Desert, 3, true); },
                "Desert_race3_bonus", [] { return DC::GetRaceBonusState(MapType::Desert, 3); }},
        KeyCase{"FreeStoreVisit", [] { DC::SetLastFreeStoreVisitTime(1741370709); },
                "lastFreeStoreVisitTime",
                [] { return DC::LastFreeStoreVisitTime() == 1741370709; }},
        KeyCase{"FacebookOffer", [] { DC::SetOfferFacebookCompleted(true); }, "offerFBComplete",
                [] { return DC::OfferFacebookCompleted(); }},
        KeyCase{"LoginDay", [] { DC::SetLastClaimedDailyLoginBonusDayNumber(6); },
                "lastClaimedDailyLoginBonusDayNumber",
                [] { return DC::LastClaimedDailyLoginBonusDayNumber() == 6; }},
        KeyCase{"GangSelectHint", [] { DC::SetShouldDisplayTutorialForGangSelect(false); },
                "tutorialGangSelect", [] { return !DC::ShouldDisplayTutorialForGangSelect(); }},
        KeyCase{"FinalRaceHint", [] { DC::SetShouldDisplayTrainerForFinalRace(false); },
                "trainingFinalRace", [] { return !Store().GetBool("trainingFinalRace", true); }},
        KeyCase{"TheEndHint", [] { DC::SetShouldDisplayTrainerForTheEnd(false); }, "trainingTheEnd",
                [] { return !Store().GetBool("trainingTheEnd", true); }},
        KeyCase{"FirstRaceFromMapHint", [] { DC::SetShouldDisplayFirstRaceFromMap(true); },
                "firstRaceFromMap", [] { return DC::ShouldDisplayFirstRaceFromMap(); }},
        KeyCase{"UpgradeHint", [] { DC::SetShouldDisplayTrainerForUpgrade(false); },
                "trainingUpgrade", [] { return !DC::ShouldDisplayTrainerForUpgrade(); }}),
    [](const auto& testCase) { return testCase.param.name; });

// [Upgrade levels]

// The save keys are old and must stay as they are; the game's per-stat names must each reach
// their own stat's key, and only it.
TEST(DataControllerUpgrades, EachStatSavesItsLevelUnderItsOwnKey) {
    struct Case {
        game::UpgradeStat stat;
        std::string key;
        // Plain function pointers are enough because the controller's methods are static. They tie
        // each per-stat method to its stat, so a swapped pair shows up.
        void (*increase)(std::string_view);
        int (*level)(std::string_view);
    };
    // Two keys do not match the stat's name: Handling is saved as "carStrafeSpeed_" and Braking as
    // "carBrakingSpeed_". Building a key from the stat's name would lose the saved levels.
    const Case cases[] = {
        {game::UpgradeStat::MaxSpeed, "carMaxSpeed_Falco 600", &DC::IncreaseMaxSpeedUpgradeLevel,
         &DC::GetMaxSpeedUpgradeLevelForCar},
        {game::UpgradeStat::Braking, "carBrakingSpeed_Falco 600",
         &DC::IncreaseBrakingSpeedUpgradeLevel, &DC::GetBrakingUpgradeLevelForCar},
        {game::UpgradeStat::Handling, "carStrafeSpeed_Falco 600",
         &DC::IncreaseStrafeSpeedUpgradeLevel, &DC::GetHandlingUpgradeLevelForCar},
        {game::UpgradeStat::Acceleration, "carAcceleration_Falco 600",
         &DC::IncreaseAccelerationUpgradeLevel, &DC::GetAccelerationUpgradeLevelForCar},
        {game::UpgradeStat::Nitro, "carNitro_Falco 600", &DC::IncreaseNitroUpgradeLevel,
         &DC::GetNitroUpgradeLevelForCar},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.key);
        EXPECT_EQ(DC::GetUpgradeLevelForCar(c.stat, Model), 0);
        // Raises the level once by the stat's own method and once by the general one. A stored 2
        // means that both reached the same key; if they used different keys, this one would hold
        // 1.
        c.increase(Model);
        DC::IncreaseUpgradeLevel(c.stat, Model);
        EXPECT_EQ(Store().GetInt(c.key, 0), 2);
        EXPECT_EQ(c.level(Model), 2);
        EXPECT_EQ(DC::GetUpgradeLevelForCar(c.stat, Model), 2);
        // Only the keys of later cases are checked, because the earlier ones were rightly written
        // by the passes before this one.
        for (std::size_t j = i + 1; j < std::size(cases); ++j) {
            EXPECT_FALSE(Store().Has(cases[j].key)) << "written too";
        }
    }
    // Levels belong to one model, so raising those of "Falco 600" leaves any other model at 0.
    EXPECT_EQ(DC::GetMaxSpeedUpgradeLevelForCar("another model"), 0);
}

// [Maximum-keeping writes and counters]

TEST(DataControllerRecords, SmallerValuesNeverLowerARecord) {
    struct Case {
        std::string name;
        std::function<void(int)> write;
        std::function<int()> read;
    };
    const std::vector<Case> cases{
        {"Highscore", [](int v) { DC::SetHighscore(v); }, [] { return DC::Highscore(); }},
        {"UnlockedRace", [](int v) { DC::SetLastUnlockedRaceIdForMapType(MapType::Village, v); },
         [] { return DC::GetLastUnlockedRaceIdForMapType(MapType::Village); }}};
    for (const auto& c : cases) {
        // 500 sets the record, 300 has to be ignored, and the 800 written later has to replace it.
        // The last step rules out a setter that keeps the first value forever.
        c.write(500);
        c.write(300);
        EXPECT_EQ(c.read(), 500) << c.name;
        c.write(800);
        EXPECT_EQ(c.read(), 800) << c.name;
    }
}

// [Garage items]

TEST(DataControllerGarage, FirstItemOfEveryKindIsOwnedWithNothingStored) {
    game::CarColor color;
    game::CarDecal decal;
    game::CarTire tire;
    // The list goes through the base class pointer, so one loop covers colors, decals and tires;
    // the controller tells them apart by the item itself.
    for (game::GarageItem* item : std::initializer_list<game::GarageItem*>{&color, &decal, &tire}) {
        // Index 0 is the item each model comes with. It counts as owned without a saved entry, so
        // new models need no preparation in the save.
        item->index = 0;
        EXPECT_TRUE(DataController::IsGarageItemPurchased(Model, *item)) << item->Type();
        item->index = 2;
        EXPECT_FALSE(DataController::IsGarageItemPurchased(Model, *item)) << item->Type();
    }
    // Ownership of index 0 is a rule in the query, so asking for it must not create the list.
    EXPECT_FALSE(Store().Has("carItems_Falco 600_color"));
}

TEST(DataControllerGarage, BoughtItemIsOwnedForItsModelAndKindOnly) {
    game::CarColor color;
    color.index = 2;
    DataController::SetGarageItemPurchased(Model, color);
    color.index = 5;
    DataController::SetGarageItemPurchased(Model, color);
    // Purchases of one kind share a single list under one key, and the second purchase adds to it
    // instead of replacing the first.
    EXPECT_EQ(Store().GetIntList("carItems_Falco 600_color"), (std::vector<std::int32_t>{2, 5}));

    color.index = 2;
    EXPECT_TRUE(DataController::IsGarageItemPurchased(Model, color));
    EXPECT_FALSE(DataController::IsGarageItemPurchased("Other", color));
    game::CarTire tire;
    tire.index = 2;
    // The tire has the same index as the bought color, so a lookup that ignored the kind would
    // wrongly report it as owned.
    EXPECT_FALSE(DataController::IsGarageItemPurchased(Model, tire));
}

// [Keys other screens own]

TEST(DataControllerDailyGift, LastClaimRoundTripsInTheTickEncoding) {
    const engine::DateTime claimed{2025, 3, 7, 18, 5, 9};
    DataController::SetFreeCoinsLastClaimedTime(claimed);
    // Converted to unsigned before shifting. A kind of 2 sets the highest bit, which makes the
    // signed number negative, and a signed right shift would give -2 instead of 2.
    const auto binary = static_cast<std::uint64_t>(Store().GetLong("freeCoinsLastClaimedTime", 0));
    EXPECT_EQ(binary >> 62, 2u) << "local kind in the top two bits";
    // The mask keeps the lower 62 bits, which hold the ticks of the claimed time exactly as given,
    // without any shift to another time zone.
    EXPECT_EQ(static_cast<std::int64_t>(binary & ((std::uint64_t{1} << 62) - 1)), claimed.Ticks());
    EXPECT_EQ(DataController::FreeCoinsLastClaimedTime(), claimed);
}

TEST(DataControllerDailyGift, ProgressIsKeptPerDayAndYesterdaysKeyIsDropped) {
    testsupport::ManualClock clock({2025, 3, 7, 9, 0, 0}, 0);
    EXPECT_EQ(DataController::FreeCoinsProgress(), 0);
    DataController::SetFreeCoinsProgress(3);
    EXPECT_EQ(DataController::FreeCoinsProgress(), 3);
    EXPECT_EQ(Store().GetInt("freeCoinsProgress_03/07/2025", -1), 3);
    // The name of the last written key is remembered in a key of its own. This is how a later
    // write finds the old day's entry, whose date it could not otherwise know.
    EXPECT_EQ(Store().GetString("lastSavedFreeCoinsProgressPrefsKey", ""),
              "freeCoinsProgress_03/07/2025");

    // Moves the clock on by exactly one day, from 9:00 on March 7 to 9:00 on March 8, so the key
    // built from the date changes.
    clock.AdvanceSeconds(24 * 3600);
    EXPECT_EQ(DataController::FreeCoinsProgress(), 0) << "a new day starts at 0";
    DataController::SetFreeCoinsProgress(1);
    // The first write of the new day removes the old entry, so the save does not gain a key for
    // every day played.
    EXPECT_FALSE(Store().Has("freeCoinsProgress_03/07/2025"));
    EXPECT_EQ(Store().GetInt("freeCoinsProgress_03/08/2025", -1), 1);
}

TEST(DataControllerDailyGift, ProgressReadsClampedAndForeignRecordsDeleteNothing) {
    testsupport::ManualClock clock({2025, 3, 7, 9, 0, 0}, 0);
    // Written past the controller, as is the -4 below, and both are noticed. Progress is therefore
    // read from the store each time and limited to 0 to 999 on the way out.
    ASSERT_TRUE(Store().SetInt("freeCoinsProgress_03/07/2025", 5000));
    EXPECT_EQ(DataController::FreeCoinsProgress(), 999);
    ASSERT_TRUE(Store().SetInt("freeCoinsProgress_03/07/2025", -4));
    EXPECT_EQ(DataController::FreeCoinsProgress(), 0);

    // The record now names a key that is not a progress key. Deleting whatever it names would cost
    // the player their coins.
    ASSERT_TRUE(Store().SetString("lastSavedFreeCoinsProgressPrefsKey", "coins"));
    // Adding nothing still writes the total, so the coins key exists and its survival below means
    // something.
    DataController::AddCoins(0);
    DataController::SetFreeCoinsProgress(1);
    EXPECT_TRUE(Store().Has("coins"));
}

TEST(DataControllerOneOffs, InterstitialTimeStampIsSetOnce) {
    testsupport::ManualClock clock({2025, 3, 7, 9, 0, 0}, 0);
    const int first = DataController::CurrentTimestamp();
    DataController::StoreInterstitialTimeStampOnce();
    // Ten minutes pass, so a second stamp would differ by 600 and could not go unnoticed.
    clock.AdvanceSeconds(600);
    DataController::StoreInterstitialTimeStampOnce();
    EXPECT_EQ(DataController::InterstitialTimeStamp(), first);
    EXPECT_EQ(Store().GetInt("interstitialTimeStamp", 0), first);
}

TEST(DataControllerOneOffs, RaceSelectHintFlagLivesInThePlainStore) {
    DataController::SetLandingRaceSelectButtonShown();
    EXPECT_TRUE(DataController::LandingRaceSelectButtonShown());
    // This flag is kept as the number 1 in the plain store, unlike the settings above. The next
    // check makes sure that it does not end up in the obscured store as well.
    EXPECT_EQ(engine::Prefs::Plain().GetInt("Landing_RaceSelectButtonShown", 0), 1);
    EXPECT_FALSE(Store().Has("Landing_RaceSelectButtonShown"));
}

// [Restart]

TEST(DataControllerRestart, ValuesSurviveARestartOnASaveFile) {
    // Declared before both saves, so the directory is still there when each of them is closed.
    testsupport::TempDir dir;
    // Any level but the device's own estimate, which would not be written.
    const int quality = (game::Utilities::CalculateDeviceQualityLevel() + 1) % 4;
    {
        auto save = engine::SaveDatabase::Open(dir.Path());
        ASSERT_NE(save, nullptr);
        // Prefs receives a bare pointer, while the unique_ptr keeps ownership. The save must
        // therefore stay alive for as long as it is installed.
        engine::Prefs::Install(save.get());
        DataController::AddCoins(-1000);
        DataController::AddTickets(4);
        // Level 1 takes 200 xp, so 100 xp brings a new player to 1.5, the value expected after the
        // restart.
        DataController::AddXp(100);
        DataController::SetPlayerName("Night Owl");
        DataController::SetSfxVolume(0.25f);
        DataController::SetSpeedUnitKmh(false);
        DataController::SetCameraMode(CameraMode::Back);
        DataController::SetQualityLevel(quality);
        DataController::IncreaseNitroUpgradeLevel(Model);
        game::CarDecal decal;
        decal.index = 3;
        DataController::SetGarageItemPurchased(Model, decal);
        DataController::SetLastUnlockedRaceIdForMapType(MapType::Desert2, 6);
        // Comes before the closing brace, where the save is destroyed; otherwise Prefs would be
        // left with a pointer to a save that no longer exists.
        engine::Prefs::Uninstall();
    }
    // Drops all values held in memory. Without this, the checks below could be answered from the
    // cache and would say nothing about the file.
    engine::Process::Reset();

    // Opens the same directory again after the first save has been closed, as a second start of
    // the game would.
    auto save = engine::SaveDatabase::Open(dir.Path());
    ASSERT_NE(save, nullptr);
    engine::Prefs::Install(save.get());
    // 28000 - 1000 = 27000, and below it 1 + 4 = 5 tickets: the start values must not be applied
    // again on top of the saved totals.
    EXPECT_EQ(DataController::Coins(), 27000);
    EXPECT_EQ(DataController::Tickets(), 5);
    EXPECT_FLOAT_EQ(DataController::PlayerLevelPrecise(), 1.5f);
    EXPECT_EQ(DataController::PlayerName(), "Night Owl");
    EXPECT_EQ(DataController::SfxVolume(), 0.25f);
    EXPECT_FALSE(DataController::SpeedUnitKmh());
    EXPECT_EQ(DataController::CameraMode(), CameraMode::Back);
    EXPECT_EQ(DataController::QualityLevel(), quality);
    EXPECT_EQ(DataController::GetNitroUpgradeLevelForCar(Model), 1);
    game::CarDecal decal;
    decal.index = 3;
    EXPECT_TRUE(DataController::IsGarageItemPurchased(Model, decal));
    EXPECT_EQ(DataController::GetLastUnlockedRaceIdForMapType(MapType::Desert2), 6);
    engine::Prefs::Uninstall();
}

}  // namespace
