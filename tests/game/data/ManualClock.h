// A device clock for the save's tests: it stands still until a test moves it, so dates and
// time stamps read by DataController are known in advance.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/DateTime.h"
#include "engine/services/TrustedClock.h"

namespace testsupport {

class ManualClock {
public:
    ManualClock(const engine::DateTime& utc, std::int64_t localOffsetSeconds)
        : _time(std::make_shared<Time>(Time{utc.SecondsSinceEpoch(), localOffsetSeconds, 0})) {
        auto time = _time;
        engine::TrustedClock::SetSource({[time] { return time->utcSeconds; },
                                         [time] { return time->offsetSeconds; },
                                         [time] { return time->monotonicMs; }});
    }

    void AdvanceSeconds(std::int64_t seconds) {
        _time->utcSeconds += seconds;
        _time->monotonicMs += seconds * 1000;
    }

private:
    struct Time {
        std::int64_t utcSeconds;
        std::int64_t offsetSeconds;
        std::int64_t monotonicMs;
    };
    std::shared_ptr<Time> _time;
};

}  // namespace testsupport
