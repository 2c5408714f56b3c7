// The device's clock as a test sets it: wall time, local zone and monotonic time each moved by
// hand, so the trusted clock can be shown a day passing, a device clock wound back, or a restart.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/DateTime.h"
#include "engine/services/TrustedClock.h"

namespace testsupport {

class TestClock {
public:
    // Starts at `localTime` in a zone `offsetHours` from UTC and installs itself.
    TestClock(const engine::DateTime& localTime, int offsetHours)
        : _time(std::make_shared<Time>()) {
        _time->offsetSeconds = std::int64_t{offsetHours} * 3600;
        _time->utcSeconds = localTime.SecondsSinceEpoch() - _time->offsetSeconds;
        Install();
    }

    // Hands this clock to the trusted clock again (after a process reset put the device back).
    void Install() const {
        auto time = _time;
        engine::TrustedClock::SetSource({[time] { return time->utcSeconds; },
                                         [time] { return time->offsetSeconds; },
                                         [time] { return time->monotonicMs; }});
    }

    // Real time passing: the wall and the monotonic clock move together.
    void Advance(std::int64_t seconds) const {
        _time->utcSeconds += seconds;
        _time->monotonicMs += seconds * 1000;
    }
    void AdvanceDays(int days) const { Advance(std::int64_t{days} * 86400); }

    // The player moving the device's clock: only the wall time changes.
    void SetWallLocal(const engine::DateTime& localTime) const {
        _time->utcSeconds = localTime.SecondsSinceEpoch() - _time->offsetSeconds;
    }
    void ShiftWall(std::int64_t seconds) const { _time->utcSeconds += seconds; }

    // A new boot: the monotonic clock starts again from nothing.
    void Reboot() const { _time->monotonicMs = 0; }

    [[nodiscard]] engine::DateTime WallLocal() const {
        return engine::DateTime::FromSecondsSinceEpoch(_time->utcSeconds + _time->offsetSeconds);
    }

private:
    struct Time {
        std::int64_t utcSeconds = 0;
        std::int64_t offsetSeconds = 0;
        std::int64_t monotonicMs = 0;
    };
    std::shared_ptr<Time> _time;
};

}  // namespace testsupport
