// Civil calendar arithmetic and the saved-date text forms. The day counts use
// Howard Hinnant's days-from-civil / civil-from-days algorithms (proleptic
// Gregorian calendar, 400-year eras of 146097 days).
#include "engine/core/DateTime.h"

#include <fmt/format.h>

namespace engine {
namespace {

// Converts between calendar fields, seconds since 1970, ticks and text. Arithmetic goes through a
// single count of seconds: the fields become a day number plus the time of day, and the way back
// splits the count again with floor division, so dates before 1970 work too. Ticks only shift the
// origin and scale that count. Parsing accepts one fixed layout and checks length, separators,
// digits and ranges in that order.
constexpr std::int64_t SecondsPerDay = 86400;
// 0001-01-01 is 719162 days before 1970-01-01: the offset between the two
// origins (seconds since 1970 and 100 ns ticks since year 1).
constexpr std::int64_t SecondsFromYearOneTo1970 = 719162 * SecondsPerDay;
constexpr std::int64_t TicksPerSecond = 10'000'000;

// Rounds toward negative infinity, where plain division rounds toward zero. One second before 1970
// gives -1 / 86400 = 0, corrected to day -1.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    std::int64_t quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) {
        --quotient;
    }
    return quotient;
}

// Days since 1970-01-01 of a civil date. Months outside 1..12 carry into the
// year, and days beyond the month's length simply count on, so the result is
// linear in every field.
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
    // Month 14 carries 1 and becomes month 2 of the next year; month 0 carries -1 and becomes
    // month 12 of the year before.
    const std::int64_t yearCarry = FloorDiv(month - 1, 12);
    year += yearCarry;
    month -= yearCarry * 12;
    // Years are counted from March here, so January and February belong to the previous one and
    // the leap day falls at the very end.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = FloorDiv(year, 400);
    const std::int64_t yearOfEra = year - era * 400;  // 0..399
    const std::int64_t dayOfYear =
        (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;  // 0..365
    const std::int64_t dayOfEra =
        yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;  // 0..146096
    // Moves the origin from 0000-03-01 to 1970-01-01, which therefore yields 0.
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

CivilDate CivilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = FloorDiv(days, 146097);
    const std::int64_t dayOfEra = days - era * 146097;  // 0..146096
    // Takes out the leap days before dividing by 365. Day 1460 is the leap day ending the fourth
    // year: (1460 - 1) / 365 = 3, where 1460 / 365 would already give year 4.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;  // 0..399
    const std::int64_t dayOfYear =
        dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);  // 0..365
    // Inverts the month formula above: day 30 gives 152 / 153 = 0, March, and day 31 gives 157 /
    // 153 = 1, April.
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;           // 0..11, from March
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // January and February close the March-based year, so they belong to the next calendar year.
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int Lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1..12, as it indexes the table.
    return month == 2 && IsLeapYear(year) ? 29 : Lengths[month - 1];
}

// Reads exactly `width` ASCII digits at `offset`; false on anything else.
bool ReadDigits(std::string_view text, std::size_t offset, std::size_t width, int& out) {
    // There is no bounds check: callers must have tested the length first. `out` is written only
    // when all digits are good.
    int value = 0;
    for (std::size_t i = offset; i < offset + width; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

// "MM/dd/yyyy" at the start of `text` (which is at least 10 characters long).
bool ReadDate(std::string_view text, DateTime& out) {
    if (text[2] != '/' || text[5] != '/') {
        return false;
    }
    if (!ReadDigits(text, 0, 2, out.month) || !ReadDigits(text, 3, 2, out.day) ||
        !ReadDigits(text, 6, 4, out.year)) {
        return false;
    }
    // The month range is tested before DaysInMonth is called, so a month of 00 or 13 never reaches
    // its table.
    return out.year >= 1 && out.month >= 1 && out.month <= 12 && out.day >= 1 &&
           out.day <= DaysInMonth(out.year, out.month);
}

}  // namespace

std::int64_t DateTime::SecondsSinceEpoch() const {
    return DaysFromCivil(year, month, day) * SecondsPerDay + std::int64_t{hour} * 3600 +
           std::int64_t{minute} * 60 + second;
}

DateTime DateTime::FromSecondsSinceEpoch(std::int64_t seconds) {
    const std::int64_t days = FloorDiv(seconds, SecondsPerDay);
    // Floor division keeps this within 0..86399: -1 second gives day -1 and 86399, which is
    // 1969-12-31 23:59:59.
    const std::int64_t secondOfDay = seconds - days * SecondsPerDay;
    const CivilDate date = CivilFromDays(days);
    DateTime result;
    result.year = static_cast<int>(date.year);
    result.month = date.month;
    result.day = date.day;
    result.hour = static_cast<int>(secondOfDay / 3600);
    result.minute = static_cast<int>(secondOfDay / 60 % 60);
    result.second = static_cast<int>(secondOfDay % 60);
    return result;
}

std::int64_t DateTime::Ticks() const {
    return (SecondsSinceEpoch() + SecondsFromYearOneTo1970) * TicksPerSecond;
}

DateTime DateTime::FromTicks(std::int64_t ticks) {
    // Fractions of a second are dropped downward: 15,000,000 ticks become one second past the
    // start of year 1.
    return FromSecondsSinceEpoch(FloorDiv(ticks, TicksPerSecond) - SecondsFromYearOneTo1970);
}

DateTime DateTime::AddSeconds(std::int64_t seconds) const {
    return FromSecondsSinceEpoch(SecondsSinceEpoch() + seconds);
}

std::string DateTime::DateText() const {
    return fmt::format("{:02}/{:02}/{:04}", month, day, year);
}

std::string DateTime::DateTimeText() const {
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", month, day, year, hour, minute,
                       second);
}

std::optional<DateTime> DateTime::ParseDate(std::string_view text) {
    DateTime result;
    // The length test must come first, since ReadDate indexes the text unchecked.
    if (text.size() != 10 || !ReadDate(text, result)) {
        return std::nullopt;
    }
    return result;
}

std::optional<DateTime> DateTime::ParseDateTime(std::string_view text) {
    DateTime result;
    if (text.size() != 19 || !ReadDate(text, result)) {
        return std::nullopt;
    }
    if (text[10] != ' ' || text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    if (!ReadDigits(text, 11, 2, result.hour) || !ReadDigits(text, 14, 2, result.minute) ||
        !ReadDigits(text, 17, 2, result.second)) {
        return std::nullopt;
    }
    // Upper limits are enough, since ReadDigits accepts no sign; a leap second written as 60 is
    // rejected.
    if (result.hour > 23 || result.minute > 59 || result.second > 59) {
        return std::nullopt;
    }
    return result;
}

}  // namespace engine
