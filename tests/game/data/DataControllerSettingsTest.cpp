// Settings, profile and dates of the save: defaults, the no-op writes that must not touch the
// store, the camera mode's re-read, name cleaning and date texts that do not parse.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/services/PlatformFacts.h"
#include "engine/storage/SaveDatabase.h"
#include "game/data/DataController.h"
#include "game/data/Utilities.h"
#include "tests/game/data/ManualClock.h"

namespace {

using game::CameraMode;
using game::ControlMode;
using game::DataController;

engine::ObscuredStore& Store() {
    return engine::Prefs::Obscured();
}

// [Settings that ignore writes of the value they hold]

struct NoOpWriteCase {
    std::string name;
    std::string key;
    // Nothing is stored when a case starts, so the held value is the default that the controller
    // reads. Writing it back must not turn that default into a saved choice.
    std::function<void()> setHeldValueAgain;
    std::function<void()> setNewValue;
    // Hides the differing argument lists of the events, so one test body can count raises for an
    // int event and a float event alike.
    std::function<engine::EventToken(std::function<void()>)> subscribe;
};

class NoOpWriteTest : public ::testing::TestWithParam<NoOpWriteCase> {};

TEST_P(NoOpWriteTest, SameValueWritesNothingAndRaisesNothing) {
    const auto& c = GetParam();
    int raised = 0;
    c.subscribe([&] { ++raised; });
    c.setHeldValueAgain();
    // This also covers the read inside the quality case's setter call: neither reading the
    // estimate nor writing it back may create the key.
    EXPECT_FALSE(Store().Has(c.key)) << "a no-op write reached the store";
    EXPECT_EQ(raised, 0);

    // The second half guards against a setter that ignores every write: a real change has to reach
    // the store and raise exactly one event.
    c.setNewValue();
    EXPECT_TRUE(Store().Has(c.key));
    EXPECT_EQ(raised, 1);
}

// Turns an event with any argument list into a subscribe function that takes a handler without
// arguments. The event is captured by reference, so it has to outlive the returned function, as
// the controller's static events do. The handler is copied into the subscription, so it may be a
// temporary.
template <typename... Args>
std::function<engine::EventToken(std::function<void()>)> Counting(engine::Event<Args...>& event) {
    return [&event](std::function<void()> onRaise) {
        return event.Add([onRaise](Args...) { onRaise(); });
    };
}

INSTANTIATE_TEST_SUITE_P(
    DataController, NoOpWriteTest,
    ::testing::Values(
        NoOpWriteCase{
            "Quality", "qualityLevel",
            [] { DataController::SetQualityLevel(DataController::QualityLevel()); },
            [] { DataController::SetQualityLevel((DataController::QualityLevel() + 1) % 4); },
            Counting(DataController::qualityChanged)},
        // Within one millionth of the held 1.0.
        NoOpWriteCase{"SfxVolume", "sfx", [] { DataController::SetSfxVolume(1.0f + 5e-7f); },
                      [] { DataController::SetSfxVolume(0.5f); },
                      Counting(DataController::sfxVolumeChanged)},
        NoOpWriteCase{"MusicVolume", "music", [] { DataController::SetMusicVolume(1.0f - 5e-7f); },
                      [] { DataController::SetMusicVolume(0.0f); },
                      Counting(DataController::musicVolumeChanged)},
        NoOpWriteCase{"Sensitivity", "sensitivity",
                      [] { DataController::SetSensitivity(6.0f + 3e-6f); },
                      [] { DataController::SetSensitivity(6.0f + 1e-4f); },
                      Counting(DataController::sensitivityChanged)}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(DataControllerVolume, ApproximateEqualityScalesWithTheValue) {
    struct Case {
        float held;
        float written;
        bool changes;
    };
    // At 0.5 the tolerance is 5e-7: a step of 4e-7 is ignored and one of 2e-6 is written. The tiny
    // values rule out a fixed tolerance, under which 0 and 1e-30 would count as equal; relative to
    // 1e-30 that step is a full change, while 1.0000001e-30 is not.
    for (const Case c :
         {Case{0.5f, 0.5f, false}, Case{0.5f, 0.5000004f, false}, Case{0.5f, 0.500002f, true},
          Case{0.0f, 0.0f, false}, Case{0.0f, 1e-30f, true}, Case{1e-30f, 1.0000001e-30f, false}}) {
        // Reset drops the cached volume and every subscribed handler, so it has to come before
        // both the store write and the subscription. Without it, the second case would still
        // compare against the volume cached by the first.
        engine::Process::Reset();
        ASSERT_TRUE(Store().SetFloat("sfx", c.held));
        int raised = 0;
        float raisedWith = -1.0f;
        auto token = DataController::sfxVolumeChanged.Add([&](float volume) {
            ++raised;
            raisedWith = volume;
        });
        DataController::SetSfxVolume(c.written);
        EXPECT_EQ(raised, c.changes ? 1 : 0) << c.held << " -> " << c.written;
        // An ignored write leaves the held number in the store bit for bit, even where the written
        // one differs slightly, so the comparison is exact.
        EXPECT_EQ(Store().GetFloat("sfx", -1.0f), c.changes ? c.written : c.held);
        if (c.changes) {
            EXPECT_EQ(raisedWith, c.written);
        }
        DataController::sfxVolumeChanged.Remove(token);
    }
}

// [Camera, control and acceleration modes]

TEST(DataControllerCamera, StoredNoneIsReadAgainOnEveryAccess) {
    ASSERT_TRUE(Store().SetInt("cameraMode", static_cast<int>(CameraMode::None)));
    EXPECT_EQ(DataController::CameraMode(), CameraMode::None);
    // The count is taken after the first access, so that the difference below covers just the two
    // accesses that follow.
    const auto reads = Store().ReadCount();
    EXPECT_EQ(DataController::CameraMode(), CameraMode::None);
    EXPECT_EQ(DataController::CameraMode(), CameraMode::None);
    // None means that no view has been chosen yet, so it is not kept in memory: two accesses cost
    // two storage reads.
    EXPECT_EQ(Store().ReadCount(), reads + 2);

    // Another writer stores a view: the next access picks it up, then it is held.
    ASSERT_TRUE(Store().SetInt("cameraMode", static_cast<int>(CameraMode::Back)));
    EXPECT_EQ(DataController::CameraMode(), CameraMode::Back);
    // This write goes past the controller. Back is already held in memory by now, so the
    // controller goes on reporting Back although the store says Top.
    ASSERT_TRUE(Store().SetInt("cameraMode", static_cast<int>(CameraMode::Top)));
    EXPECT_EQ(DataController::CameraMode(), CameraMode::Back);
}

TEST(DataControllerCamera, ApplicationStartReplacesNoneWithHood) {
    int raised = 0;
    auto token = DataController::cameraChanged.Add([&] { ++raised; });
    // What the application state does at its first start.
    if (DataController::CameraMode() == CameraMode::None) {
        DataController::SetCameraMode(CameraMode::Hood);
    }
    EXPECT_EQ(DataController::CameraMode(), CameraMode::Hood);
    // The number is written out instead of cast from the enum, because saves hold it: renumbering
    // Hood would change the meaning of existing saves.
    EXPECT_EQ(Store().GetInt("cameraMode", -1), 3);
    EXPECT_EQ(raised, 1);
    DataController::cameraChanged.Remove(token);
}

TEST(DataControllerControls, DefaultControlModeFollowsTheAccelerometer) {
    engine::PlatformFacts facts;
    facts.HasAccelerometer = true;
    engine::PlatformFacts::Set(facts);
    EXPECT_EQ(DataController::ControlMode(), ControlMode::GYRO);
    facts.HasAccelerometer = false;
    engine::PlatformFacts::Set(facts);
    EXPECT_EQ(DataController::ControlMode(), ControlMode::JOYSTICK) << "the mode is not cached";
    // The default is worked out from the device on each access. Had the first read stored GYRO,
    // the second would not have followed the changed facts.
    EXPECT_FALSE(Store().Has("controlMode"));
}

TEST(DataControllerControls, ModesAreReadFromTheStoreOnEveryAccess) {
    ASSERT_TRUE(Store().SetInt("controlMode", static_cast<int>(ControlMode::BUTTONS)));
    ASSERT_TRUE(Store().SetInt("accelerationMode", static_cast<int>(game::AccelerationMode::AUTO)));
    EXPECT_EQ(DataController::ControlMode(), ControlMode::BUTTONS);
    EXPECT_EQ(DataController::AccelerationMode(), game::AccelerationMode::AUTO);
    // The mode has already been read once, so this direct store write would go unnoticed if the
    // controller kept it in memory.
    ASSERT_TRUE(Store().SetInt("controlMode", static_cast<int>(ControlMode::STEERING_WHEEL)));
    EXPECT_EQ(DataController::ControlMode(), ControlMode::STEERING_WHEEL);
}

TEST(DataControllerControls, StoredNumberOfNoModeReadsAsTheDefault) {
    engine::PlatformFacts::Set(engine::PlatformFacts{});  // no accelerometer
    // None of the three numbers belongs to its enum, so each has to be replaced by the mode's
    // default instead of being cast and passed on.
    ASSERT_TRUE(Store().SetInt("controlMode", 42));
    ASSERT_TRUE(Store().SetInt("accelerationMode", -7));
    ASSERT_TRUE(Store().SetInt("cameraMode", 9));
    engine::LogCapture log;
    EXPECT_EQ(DataController::ControlMode(), ControlMode::JOYSTICK);
    EXPECT_EQ(DataController::AccelerationMode(), game::AccelerationMode::MANUEL);
    EXPECT_EQ(DataController::CameraMode(), CameraMode::None);
    // Each mode was read exactly once since the capture began, so three warnings mean one for each
    // bad number.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "names no setting"), 3u);
}

TEST(DataControllerQuality, FirstReadUsesTheDeviceEstimateWithoutStoringIt) {
    // Every figure is set low, so the estimate comes out as 0 and the later write of 2 is certain
    // to be a change.
    engine::PlatformFacts weak;
    weak.ProcessorCount = 2;
    weak.GraphicsShaderLevel = 20;
    weak.GraphicsMemoryMb = 128;
    weak.SystemMemoryMb = 512;
    weak.ScreenWidthPx = 800;
    engine::PlatformFacts::Set(weak);
    EXPECT_EQ(DataController::QualityLevel(), 0);
    // The estimate stays out of the save, so a level found there is one that was set.
    EXPECT_FALSE(Store().Has("qualityLevel"));

    int raisedWith = -1;
    auto token = DataController::qualityChanged.Add([&](int level) { raisedWith = level; });
    DataController::SetQualityLevel(2);
    EXPECT_EQ(raisedWith, 2);
    EXPECT_EQ(Store().GetInt("qualityLevel", -1), 2);
    DataController::qualityChanged.Remove(token);
}

TEST(DataControllerQuality, StoredLevelOutsideTheRangeReadsAsTheEstimate) {
    engine::PlatformFacts::Set(engine::PlatformFacts{});
    // The expected level is calculated from the same facts instead of being written as a number,
    // so this test does not depend on how the estimate is weighted.
    const int estimate = game::Utilities::CalculateDeviceQualityLevel();
    ASSERT_TRUE(Store().SetInt("qualityLevel", 7));
    EXPECT_EQ(DataController::QualityLevel(), estimate);
}

TEST(DataControllerSpeedUnit, WriteIsHeldAndRaisedWithTheNewUnit) {
    EXPECT_TRUE(DataController::SpeedUnitKmh());
    // It starts as the opposite of the expected value, so false at the end can only have come from
    // the handler.
    bool raisedWith = true;
    int raised = 0;
    auto token = DataController::speedUnitChanged.Add([&](bool kmh) {
        ++raised;
        raisedWith = kmh;
    });
    DataController::SetSpeedUnitKmh(false);
    EXPECT_FALSE(DataController::SpeedUnitKmh());
    EXPECT_FALSE(Store().GetBool("speedUnitKMH", true));
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(raisedWith);
    DataController::speedUnitChanged.Remove(token);
}

// [Profile]

TEST(DataControllerProfile, NameLosesAngleBracketsOnWrite) {
    struct Case {
        std::string written;
        std::string stored;
    };
    // Only the characters < and > are removed, not what stands between them: "<b>Rider</b>" keeps
    // its letters and its slash and becomes "bRider/b". A name made of brackets alone becomes
    // empty and is still stored, with one event.
    for (const auto& c : {Case{"<b>Rider</b>", "bRider/b"}, Case{"<<>>", ""},
                          Case{"Plain Name", "Plain Name"}, Case{"", ""}}) {
        int raised = 0;
        auto token = DataController::playerNameChanged.Add([&] { ++raised; });
        DataController::SetPlayerName(c.written);
        // The fallback "?" tells a stored empty name apart from a missing key.
        EXPECT_EQ(Store().GetString("name", "?"), c.stored) << c.written;
        EXPECT_EQ(DataController::PlayerName(), c.stored) << c.written;
        EXPECT_EQ(raised, 1);
        DataController::playerNameChanged.Remove(token);
    }
}

TEST(DataControllerProfile, StoredNameWithAngleBracketsIsCleanedOnRead) {
    ASSERT_TRUE(Store().SetString("name", "Ri<d>er"));
    // A name that reached the save without going through the setter is cleaned on read, and the
    // cleaned text is written back, as the next check shows.
    EXPECT_EQ(DataController::PlayerName(), "Rider");
    EXPECT_EQ(Store().GetString("name", "?"), "Rider");
}

TEST(DataControllerProfile, CountryAndCarModelAreReportedToAnalytics) {
    engine::LogCapture log;
    std::string modelSeen;
    std::string storedWhenRaised;
    auto token = DataController::carChanged.Add([&](std::string model) {
        modelSeen = model;
        // Reading the model inside the handler shows that the new one is already in place when the
        // event is raised, so a listener may use either its argument or the controller.
        storedWhenRaised = DataController::LastSelectedCarModel();
    });

    DataController::SetPlayerCountry("DE");
    DataController::SetLastSelectedCarModel("Falco 600");

    EXPECT_EQ(DataController::PlayerCountry(), "DE");
    EXPECT_EQ(DataController::LastSelectedCarModel(), "Falco 600");
    EXPECT_TRUE(log.Contains("analytics: user property playerCountry=DE"));
    EXPECT_TRUE(log.Contains("analytics: user property lastSelectedCarModel=Falco 600"));
    EXPECT_EQ(modelSeen, "Falco 600");
    EXPECT_EQ(storedWhenRaised, "Falco 600");
    DataController::carChanged.Remove(token);
}

// [Dates]

TEST(DataControllerDates, FreshNextLoginBonusDateIsTodayAndStored) {
    // 23:30 UTC is already the next day two hours east: the date is the local one.
    testsupport::ManualClock clock({2025, 3, 6, 23, 30, 0}, 2 * 3600);
    engine::LogCapture log;
    // 23:30 UTC plus two hours is 01:30 on March 7; the result keeps that date and drops the time
    // of day.
    EXPECT_EQ(DataController::NextLoginBonusDate(), (engine::DateTime{2025, 3, 7, 0, 0, 0}));
    EXPECT_EQ(Store().GetString("nextLoginBonusDate", ""), "03/07/2025");
    // The line is logged when no date has been stored yet, so it also shows that the default came
    // from the missing-key path.
    EXPECT_EQ(log.Count(engine::LogLevel::Debug, "day:null"), 1u);
}

TEST(DataControllerDates, TextThatDoesNotParseReadsAsLongPast) {
    // Month 13 and February 30 have the right shape but name no day; the others differ from
    // MM/dd/yyyy in order, in missing leading zeros or by a trailing time. The parser has to take
    // the whole text or nothing.
    for (const char* text :
         {"garbage", "13/01/2025", "02/30/2024", "2025-03-07", "3/7/2025", "03/07/2025 18:05:09"}) {
        ASSERT_TRUE(Store().SetString("nextLoginBonusDate", text));
        EXPECT_EQ(DataController::NextLoginBonusDate(), engine::DateTime::MinValue()) << text;
        EXPECT_EQ(Store().GetString("nextLoginBonusDate", ""), text) << "the text is left as it is";
    }
}

TEST(DataControllerDates, DatesAreStoredInTheFixedTextForms) {
    const engine::DateTime moment{2025, 3, 7, 18, 5, 9};
    DataController::SetNextLoginBonusDate(moment);
    DataController::SetNextFreemiumCaseWithAdDate(moment);
    EXPECT_EQ(Store().GetString("nextLoginBonusDate", ""), "03/07/2025");
    // This date keeps its time of day, while the login bonus stores the day alone. The key is
    // spelled differently from the method name and has to stay so, or saved dates would no longer
    // be found.
    EXPECT_EQ(Store().GetString("nextFremiumCaseWithAdDate", ""), "03/07/2025 18:05:09");
    EXPECT_EQ(DataController::NextLoginBonusDate(), moment.Date());
}

TEST(DataControllerDates, CurrentTimestampIsTheLocalWallClockWithoutZoneConversion) {
    const engine::DateTime utc{2025, 3, 7, 18, 5, 9};
    testsupport::ManualClock clock(utc, 3600);
    // The local clock reading is counted as if it were UTC, so an offset of one hour makes the
    // stamp 3600 larger than the true epoch seconds.
    EXPECT_EQ(DataController::CurrentTimestamp(), utc.SecondsSinceEpoch() + 3600);
    EXPECT_EQ(game::Utilities::CurrentTimestamp(), DataController::CurrentTimestamp());
}

TEST(DataControllerDates, InstallTimestampIsRegisteredOnceInUtc) {
    // The device clock keeps running, so the stored stamp is checked against readings taken just
    // before and just after it, not against one fixed number.
    const auto before = game::Utilities::DeviceUtcTimestamp();
    DataController::RegisterInstallTimestamp();
    const auto after = game::Utilities::DeviceUtcTimestamp();
    const int stored = Store().GetInt("installTimestampv2", -1);
    EXPECT_GE(stored, before);
    EXPECT_LE(stored, after);
    EXPECT_EQ(DataController::InstallTimestamp(), stored);

    // Later starts keep the first start's stamp.
    engine::Process::Reset();
    ASSERT_TRUE(Store().SetInt("installTimestampv2", 1000));
    DataController::RegisterInstallTimestamp();
    EXPECT_EQ(Store().GetInt("installTimestampv2", -1), 1000);
    EXPECT_EQ(DataController::InstallTimestamp(), 1000);
}

TEST(DataControllerDates, UnregisteredInstallTimestampReadsAsNowWithoutStoring) {
    const auto before = game::Utilities::DeviceUtcTimestamp();
    // With nothing registered, the read falls back to the present time. It must not store it, or a
    // mere read would fix the install date.
    EXPECT_GE(DataController::InstallTimestamp(), before);
    EXPECT_FALSE(Store().Has("installTimestampv2"));
}

}  // namespace

namespace {

// [Run overrides] A run's --controls, --camera and --bike ride in place of the saved choices and
// never reach the store; the player's own choice during the run ends them and is saved.
TEST(DataControllerRunOverrides, ReadInPlaceOfTheSaveUntilThePlayerChooses) {
    DataController::SetControlMode(ControlMode::GYRO);
    DataController::SetAccelerationMode(game::AccelerationMode::AUTO);
    DataController::SetCameraMode(CameraMode::Top);
    DataController::SetLastSelectedCarModel("saved_bike");
    int cameraEvents = 0;
    // Subscribed after the saved camera mode was written, so the count holds just the event raised
    // by the override.
    const auto token = DataController::cameraChanged.Add([&] { ++cameraEvents; });

    DataController::OverrideControlModeForRun(ControlMode::JOYSTICK,
                                              game::AccelerationMode::MANUEL);
    DataController::OverrideCameraModeForRun(CameraMode::Back);
    DataController::OverrideCarModelForRun("run_bike");
    EXPECT_EQ(DataController::ControlMode(), ControlMode::JOYSTICK);
    EXPECT_EQ(DataController::AccelerationMode(), game::AccelerationMode::MANUEL);
    EXPECT_EQ(DataController::CameraMode(), CameraMode::Back);
    EXPECT_EQ(DataController::LastSelectedCarModel(), "run_bike");
    EXPECT_EQ(cameraEvents, 1) << "the camera did not hear of the run's view";
    // The store is read directly here, because the controller now answers with the run's values
    // and would hide an overwritten save.
    EXPECT_EQ(Store().GetInt("controlMode", -1), static_cast<int>(ControlMode::GYRO));
    EXPECT_EQ(Store().GetInt("accelerationMode", -1),
              static_cast<int>(game::AccelerationMode::AUTO));
    EXPECT_EQ(Store().GetInt("cameraMode", -1), static_cast<int>(CameraMode::Top));
    EXPECT_EQ(Store().GetString("lastSelectedCarModel", ""), "saved_bike");

    // Choosing a view through the normal setter ends the camera override and saves the choice. The
    // control mode and model overrides stay in force until their own setters are called below.
    DataController::SetCameraMode(CameraMode::Front);
    EXPECT_EQ(DataController::CameraMode(), CameraMode::Front);
    EXPECT_EQ(Store().GetInt("cameraMode", -1), static_cast<int>(CameraMode::Front));
    // Control and acceleration are overridden in one call but end separately: after this write the
    // controls are the player's, while acceleration still reads MANUEL although the save says
    // AUTO.
    DataController::SetControlMode(ControlMode::BUTTONS);
    EXPECT_EQ(DataController::ControlMode(), ControlMode::BUTTONS);
    EXPECT_EQ(DataController::AccelerationMode(), game::AccelerationMode::MANUEL)
        << "the run's acceleration mode goes only with a new acceleration choice";
    DataController::SetLastSelectedCarModel("chosen_bike");
    EXPECT_EQ(DataController::LastSelectedCarModel(), "chosen_bike");
    DataController::cameraChanged.Remove(token);
}

}  // namespace
