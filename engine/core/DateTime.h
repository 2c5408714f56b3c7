// Civil date and time without a time zone, with the game's fixed text forms
// (MM/dd/yyyy and MM/dd/yyyy HH:mm:ss, the same in every locale) and the
// conversions the saved data uses (seconds since 1970, 100 ns ticks since 0001).
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct DateTime {
    int year = 1;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;

    // Year 1, January 1, midnight: what a text that does not parse reads as.
    static constexpr DateTime MinValue() { return {}; }

    // Seconds since 1970-01-01 00:00:00 of this civil time read as if it were UTC.
    [[nodiscard]] std::int64_t SecondsSinceEpoch() const;
    static DateTime FromSecondsSinceEpoch(std::int64_t seconds);

    // 100-nanosecond ticks since 0001-01-01 00:00:00.
    [[nodiscard]] std::int64_t Ticks() const;
    static DateTime FromTicks(std::int64_t ticks);

    [[nodiscard]] DateTime Date() const { return {year, month, day, 0, 0, 0}; }
    [[nodiscard]] DateTime AddSeconds(std::int64_t seconds) const;
    [[nodiscard]] DateTime AddDays(int days) const {
        return AddSeconds(std::int64_t{days} * 86400);
    }

    [[nodiscard]] std::string DateText() const;      // "03/07/2025"
    [[nodiscard]] std::string DateTimeText() const;  // "03/07/2025 18:05:09"
    // Strict parses of the two forms; nothing on any deviation or impossible date.
    static std::optional<DateTime> ParseDate(std::string_view text);
    static std::optional<DateTime> ParseDateTime(std::string_view text);

    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

}  // namespace engine
