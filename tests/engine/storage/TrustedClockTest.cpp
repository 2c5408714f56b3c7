// The trusted clock against a device clock the test controls: turning the
// device clock back, within a run or between runs, never moves time back; a
// forward jump is taken as it is.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/services/Settings.h"
#include "engine/services/TrustedClock.h"
#include "engine/storage/SaveDatabase.h"
#include "tests/engine/storage/SaveTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using engine::DateTime;
using engine::TrustedClock;

constexpr std::int64_t Start = 1741370709;  // 03/07/2025 18:05:09 UTC
constexpr std::int64_t Day = 86400;

// The device as the clock sees it: its wall clock can be set to anything,
// its monotonic clock only runs forward (and restarts at each boot).
struct FakeDevice {
    std::int64_t utcSeconds = Start;
    std::int64_t offsetSeconds = 3600;
    std::int64_t monotonicMs = 5000;

    void Wait(std::int64_t seconds) {
        utcSeconds += seconds;
        monotonicMs += seconds * 1000;
    }
    void Install() {
        TrustedClock::SetSource({[this] { return utcSeconds; }, [this] { return offsetSeconds; },
                                 [this] { return monotonicMs; }});
    }
};

std::int64_t NowSeconds() {
    return TrustedClock::NowUtc().SecondsSinceEpoch();
}

class TrustedClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        _database = engine::SaveDatabase::Open(_dir.Path());
        ASSERT_TRUE(_database);
        TrustedClock::SetStore(&_database->Obscured());
        _device.Install();
    }

    // A new process on the same device and save: memory is gone, the
    // monotonic clock restarted with the boot.
    void Restart() {
        engine::Process::Reset();
        _database.reset();
        _database = engine::SaveDatabase::Open(_dir.Path());
        TrustedClock::SetStore(&_database->Obscured());
        _device.monotonicMs = 0;
        _device.Install();
    }

    testsupport::TempDir _dir;
    std::unique_ptr<engine::SaveDatabase> _database;
    FakeDevice _device;
};

TEST_F(TrustedClockTest, FollowsADeviceClockThatRunsNormally) {
    EXPECT_EQ(TrustedClock::NowUtc(), DateTime::FromSecondsSinceEpoch(Start));
    _device.Wait(10);
    EXPECT_EQ(NowSeconds(), Start + 10);
    _device.Wait(2 * Day);
    EXPECT_EQ(NowSeconds(), Start + 10 + 2 * Day);
}

TEST_F(TrustedClockTest, ClockTurnedBackDuringARunKeepsCountingFromTheLastReading) {
    _device.Wait(100);
    EXPECT_EQ(NowSeconds(), Start + 100);
    _device.utcSeconds -= Day;
    EXPECT_EQ(NowSeconds(), Start + 100);
    _device.Wait(5);
    EXPECT_EQ(NowSeconds(), Start + 105) << "the monotonic clock carries time on";
    _device.monotonicMs += 1500;
    EXPECT_EQ(NowSeconds(), Start + 106);
    _device.monotonicMs += 500;
    EXPECT_EQ(NowSeconds(), Start + 107) << "fractions of a second add up between readings";
}

TEST_F(TrustedClockTest, ClockTurnedBackBetweenRunsNeverReadsEarlier) {
    _device.Wait(100);
    EXPECT_EQ(NowSeconds(), Start + 100);
    Restart();
    _device.utcSeconds = Start - Day;
    EXPECT_EQ(NowSeconds(), Start + 100);
    _device.Wait(3);
    EXPECT_EQ(NowSeconds(), Start + 103);
    Restart();
    _device.utcSeconds = Start - 2 * Day;
    EXPECT_EQ(NowSeconds(), Start + 103);
}

TEST_F(TrustedClockTest, ForwardJumpIsAcceptedAndWindingBackAfterItGainsNothing) {
    _device.utcSeconds += 2 * Day;
    EXPECT_EQ(NowSeconds(), Start + 2 * Day);
    _device.utcSeconds = Start;
    _device.monotonicMs += 60000;
    EXPECT_EQ(NowSeconds(), Start + 2 * Day + 60);
    Restart();
    EXPECT_EQ(NowSeconds(), Start + 2 * Day + 60);
}

TEST_F(TrustedClockTest, AMonotonicClockThatStepsBackDoesNotMoveTimeBack) {
    _device.Wait(50);
    EXPECT_EQ(NowSeconds(), Start + 50);
    _device.utcSeconds -= 50;
    _device.monotonicMs -= 40000;
    EXPECT_EQ(NowSeconds(), Start + 50);
    _device.monotonicMs += 2000;
    EXPECT_EQ(NowSeconds(), Start + 52);
}

TEST_F(TrustedClockTest, LocalTimeAddsTheDeviceOffset) {
    _device.utcSeconds = DateTime{2025, 3, 7, 23, 30, 0}.SecondsSinceEpoch();
    _device.offsetSeconds = 3600;
    EXPECT_EQ(TrustedClock::NowLocal(), (DateTime{2025, 3, 8, 0, 30, 0}));
    EXPECT_EQ(TrustedClock::TodayLocal(), (DateTime{2025, 3, 8}));
    _device.offsetSeconds = -5 * 3600;
    EXPECT_EQ(TrustedClock::TodayLocal(), (DateTime{2025, 3, 7}));
}

TEST_F(TrustedClockTest, TheMarkIsWrittenOnlyWhenANewSecondIsRead) {
    NowSeconds();
    const auto wal = _dir / "save.db-wal";
    const auto sizeAfterFirst = std::filesystem::file_size(wal);
    for (int i = 0; i < 100; ++i) {
        _device.monotonicMs += 5;
        NowSeconds();
    }
    EXPECT_EQ(std::filesystem::file_size(wal), sizeAfterFirst)
        << "reads within one second write nothing";
    _device.Wait(1);
    NowSeconds();
    EXPECT_GT(std::filesystem::file_size(wal), sizeAfterFirst);
    EXPECT_EQ(_database->Obscured().GetLong("trustedClockHighWater", 0), Start + 1);
}

TEST_F(TrustedClockTest, ADamagedMarkFallsBackToTheDeviceClock) {
    _device.Wait(Day);
    NowSeconds();
    _database.reset();
    {
        savetest::RawDatabase raw(_dir / "save.db");
        raw.Execute(
            "UPDATE obscured_values SET sealed = zeroblob(24) WHERE key = 'trustedClockHighWater'");
    }
    engine::LogCapture log;
    Restart();
    _device.utcSeconds = Start;
    EXPECT_EQ(NowSeconds(), Start);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "trustedClockHighWater"), 1U);
}

TEST_F(TrustedClockTest, AMarkOutsideTheCalendarIsIgnored) {
    // Only a hand-made import can put one there.
    _database->Obscured().SetLong("trustedClockHighWater", 1'000'000'000'000'000);
    engine::LogCapture log;
    Restart();
    EXPECT_EQ(NowSeconds(), Start);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "trustedClockHighWater"), 1U);
}

TEST(TrustedClock, UsesPrefsAndTheDeviceClockByDefault) {
    // The device clock as the trusted clock reads it: time() runs on the coarse clock, which can
    // stand a tick behind it just after a second begins.
    const auto deviceSeconds = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    const std::int64_t before = deviceSeconds();
    const std::int64_t now = NowSeconds();
    const std::int64_t after = deviceSeconds();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
    EXPECT_EQ(engine::Prefs::Obscured().GetLong("trustedClockHighWater", 0), now);
}

}  // namespace

namespace {

// The settings that fix an end-to-end run's day, and the ones that leave the device's clock.
TEST_F(TrustedClockTest, TheStartSettingFixesTheRunsDayAndZone) {
    struct Case {
        const char* settings;
        bool fixed;
        std::int64_t offsetSeconds;
    };
    // The device's own clock first: a fixed start later than it then becomes the mark.
    const Case cases[] = {
        {"", false, 0},
        {"[clock]\nutc_offset_minutes = 120\n", false, 0},
        {"[clock]\nstart_utc = 1773133200\nutc_offset_minutes = 120\n", true, 7200},
        {"[clock]\nstart_utc = 1773133200\n", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        engine::Settings settings;
        ASSERT_TRUE(settings.LoadString(c.settings));
        _device.Install();
        TrustedClock::ApplySettings(settings);
        const std::int64_t now = NowSeconds();
        if (c.fixed) {
            EXPECT_GE(now, 1773133200);
            EXPECT_LE(now, 1773133200 + 5);
            EXPECT_EQ(TrustedClock::NowLocal().SecondsSinceEpoch() - now, c.offsetSeconds);
        } else {
            EXPECT_EQ(now, Start);
        }
    }
}

}  // namespace
