// Wall-clock time the player cannot wind back: it never reads earlier than the
// latest time it has seen (kept in the save), and within a process it advances
// by the monotonic clock, so turning the device clock back does not re-open a
// daily reward. A forward jump of the device clock is taken as it is (a real
// gap cannot be told from a cheat) and then becomes the new floor. The mark is
// stored under "trustedClockHighWater", at most once per new second read.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/DateTime.h"

namespace engine {

class ObscuredStore;
class Settings;

class TrustedClock {
public:
    // The saved key of the high-water mark (int64, UTC seconds since 1970).
    static constexpr std::string_view HighWaterKey = "trustedClockHighWater";

    // Where the device's own time comes from: seconds since 1970 (UTC) and the
    // local zone's offset in seconds. Tests install a controllable source.
    struct Source {
        std::function<std::int64_t()> utcSeconds;
        std::function<std::int64_t()> localOffsetSeconds;
        std::function<std::int64_t()> monotonicMilliseconds;
    };

    // Binds the clock to the store that keeps its high-water mark (Prefs'
    // store by default) and to a time source (the device by default).
    static void SetStore(ObscuredStore* store);
    static void SetSource(Source source);

    // A device clock that starts at `startUtcSeconds` in a zone `localOffsetSeconds` from UTC
    // and then runs with the monotonic clock: a run whose dates are known before it starts.
    static Source FixedStartSource(std::int64_t startUtcSeconds, std::int64_t localOffsetSeconds);
    // Installs that source when the settings name a start ("clock.start_utc", seconds since
    // 1970, and "clock.utc_offset_minutes", default 0); otherwise leaves the device's clock.
    // The trusted clock still never reads earlier than the save's high-water mark.
    static void ApplySettings(const Settings& settings);

    static DateTime NowUtc();
    static DateTime NowLocal();
    static DateTime TodayLocal() { return NowLocal().Date(); }

    // Forgets the process's view of time (the next read starts again from the
    // stored high-water mark); Process::Reset() calls it.
    static void ResetState();

private:
    struct State;
    static State _state;
};

}  // namespace engine
