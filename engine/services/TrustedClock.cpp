// The trusted clock: device time that cannot be wound back, neither during a
// run (the monotonic clock carries time forward from the last reading) nor
// between runs (a high-water mark sealed in the save).
//
// now = max(high-water mark, device time, last trusted reading + monotonic
// time elapsed since it). A forward jump of the device clock is accepted as
// it is: the clock cannot tell a real gap (the device was off for a day) from
// a cheat, and refusing it would freeze legitimate players. Once accepted it
// becomes the high-water mark, so winding back afterwards gains nothing.
#include "engine/services/TrustedClock.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/services/Settings.h"
#include "engine/storage/ObscuredStore.h"
#include "engine/storage/SaveDatabase.h"

namespace engine {
namespace {

constexpr std::string_view HighWaterKey = TrustedClock::HighWaterKey;
// 9999-12-31 23:59:59 UTC, the last second the saved date texts can show; a
// mark beyond it (a hand-made import) is ignored, a device clock beyond it is
// held there.
constexpr std::int64_t LatestSeconds = 253402300799;
// After a failed write of the mark, wait this many seconds of trusted time
// before trying again, so a full disk costs one log line a minute, not one a
// second.
constexpr std::int64_t RetryAfterFailureSeconds = 60;
constexpr std::int64_t Unset = std::numeric_limits<std::int64_t>::min();

std::int64_t DeviceUtcSeconds() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::floor<std::chrono::seconds>(now).count();
}

std::int64_t DeviceLocalOffsetSeconds() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        return 0;
    }
    return local.tm_gmtoff;
}

std::int64_t DeviceMonotonicMilliseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

TrustedClock::Source DeviceSource() {
    return {DeviceUtcSeconds, DeviceLocalOffsetSeconds, DeviceMonotonicMilliseconds};
}

}  // namespace

struct TrustedClock::State {
    ObscuredStore* store = nullptr;  // null: Prefs' store
    Source source = DeviceSource();
    bool started = false;
    // The last trusted reading and the monotonic time it was taken at, in
    // milliseconds; readings in between are projected from it.
    std::int64_t anchorMs = 0;
    std::int64_t anchorMonotonicMs = 0;
    std::int64_t lastMs = 0;
    // The mark as last stored (whole UTC seconds), Unset when never stored.
    std::int64_t storedSeconds = Unset;
    std::int64_t nextWriteSeconds = Unset;
};

TrustedClock::State TrustedClock::_state;

void TrustedClock::SetStore(ObscuredStore* store) {
    _state.store = store;
    _state.started = false;
}

void TrustedClock::SetSource(Source source) {
    const Source device = DeviceSource();
    if (!source.utcSeconds) {
        source.utcSeconds = device.utcSeconds;
    }
    if (!source.localOffsetSeconds) {
        source.localOffsetSeconds = device.localOffsetSeconds;
    }
    if (!source.monotonicMilliseconds) {
        source.monotonicMilliseconds = device.monotonicMilliseconds;
    }
    _state.source = std::move(source);
    _state.started = false;
}

TrustedClock::Source TrustedClock::FixedStartSource(std::int64_t startUtcSeconds,
                                                    std::int64_t localOffsetSeconds) {
    const std::int64_t bootMs = DeviceMonotonicMilliseconds();
    return {[startUtcSeconds, bootMs] {
                return startUtcSeconds + (DeviceMonotonicMilliseconds() - bootMs) / 1000;
            },
            [localOffsetSeconds] { return localOffsetSeconds; }, DeviceMonotonicMilliseconds};
}

void TrustedClock::ApplySettings(const Settings& settings) {
    constexpr std::int64_t NotSet = -1;
    const std::int64_t start = settings.GetInt("clock.start_utc", NotSet);
    if (start == NotSet) {
        return;
    }
    if (start < 0 || start > LatestSeconds) {
        Log::Warning("settings: clock.start_utc = {} is outside 0..{}; using the device's clock",
                     start, LatestSeconds);
        return;
    }
    // Whole-minute zones from UTC-14:00 to UTC+14:00, as the world has them.
    const std::int64_t offsetMinutes =
        settings.GetIntIn("clock.utc_offset_minutes", 0, -14 * 60, 14 * 60);
    Log::Info("clock: the run starts at {} UTC, zone offset {} min", start, offsetMinutes);
    SetSource(FixedStartSource(start, offsetMinutes * 60));
}

DateTime TrustedClock::NowUtc() {
    State& s = _state;
    ObscuredStore& store = s.store != nullptr ? *s.store : Prefs::Obscured();
    const std::int64_t deviceSeconds =
        std::clamp<std::int64_t>(s.source.utcSeconds(), 0, LatestSeconds);
    const std::int64_t deviceMs = deviceSeconds * 1000;
    const std::int64_t monotonicMs = s.source.monotonicMilliseconds();

    if (!s.started) {
        s.storedSeconds = store.GetLong(HighWaterKey, Unset);
        if (s.storedSeconds != Unset && (s.storedSeconds < 0 || s.storedSeconds > LatestSeconds)) {
            Log::Warning("clock: {} lies outside 1970 to 9999; ignoring it", HighWaterKey);
            s.storedSeconds = Unset;
        }
        s.anchorMs =
            s.storedSeconds == Unset ? deviceMs : std::max(deviceMs, s.storedSeconds * 1000);
        s.anchorMonotonicMs = monotonicMs;
        s.lastMs = s.anchorMs;
        s.nextWriteSeconds = Unset;
        s.started = true;
    }

    if (monotonicMs < s.anchorMonotonicMs) {
        // A monotonic source that steps back: carry on from the last reading.
        s.anchorMs = s.lastMs;
        s.anchorMonotonicMs = monotonicMs;
    }
    std::int64_t nowMs = std::max(s.anchorMs + (monotonicMs - s.anchorMonotonicMs), s.lastMs);
    if (deviceMs > nowMs) {
        nowMs = deviceMs;
        s.anchorMs = deviceMs;
        s.anchorMonotonicMs = monotonicMs;
    }
    nowMs = std::min(nowMs, LatestSeconds * 1000);
    s.lastMs = nowMs;

    // Stored once per new whole second read, not on every read, and never
    // lowered.
    const std::int64_t nowSeconds = nowMs / 1000;  // never negative: both sources are clamped
    if (nowSeconds > s.storedSeconds && nowSeconds >= s.nextWriteSeconds) {
        if (store.SetLong(HighWaterKey, nowSeconds)) {
            s.storedSeconds = nowSeconds;
        } else {
            s.nextWriteSeconds = nowSeconds + RetryAfterFailureSeconds;
        }
    }
    return DateTime::FromSecondsSinceEpoch(nowSeconds);
}

DateTime TrustedClock::NowLocal() {
    return DateTime::FromSecondsSinceEpoch(NowUtc().SecondsSinceEpoch() +
                                           _state.source.localOffsetSeconds());
}

void TrustedClock::ResetState() {
    _state = State{};
}

LANESPLIT_REGISTER_RESET(TrustedClock, &TrustedClock::ResetState);

}  // namespace engine
