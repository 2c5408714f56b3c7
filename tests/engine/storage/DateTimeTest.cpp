// The civil date-time behind saved dates and time stamps: known dates against
// seconds since 1970 and 100 ns ticks since year 1, and the strict text forms.
#include <gtest/gtest.h>

#include "engine/core/DateTime.h"

namespace {

using engine::DateTime;

// Pins the calendar arithmetic with fixed dates and then with a sweep over 800 years of days. A
// row holds one moment in four forms, and the parameterized test converts between them in both
// directions, so an error that cancels out in a round trip still shows against the literal
// numbers. The sweep has no such literals and relies on round trips and strict ordering. The
// remaining tests cover carrying over month and year ends, and texts the parsers must refuse.
struct KnownDate {
    DateTime when;
    std::int64_t seconds;
    std::int64_t ticks;
    const char* dateTimeText;
};

// GoogleTest finds this by argument lookup and prints the date text in failures and parameter
// listings instead of the raw bytes of the struct.
void PrintTo(const KnownDate& value, std::ostream* out) {
    *out << value.dateTimeText;
}

// Ticks: seconds since 0001-01-01 (62135596800 before 1970) times 10^7.
const KnownDate KnownDateCases[] = {
    {{1970, 1, 1, 0, 0, 0}, 0, 621355968000000000, "01/01/1970 00:00:00"},
    {{1, 1, 1, 0, 0, 0}, -62135596800, 0, "01/01/0001 00:00:00"},
    {{2000, 2, 29, 12, 0, 0}, 951825600, 630874224000000000, "02/29/2000 12:00:00"},
    {{2038, 1, 19, 3, 14, 7}, 2147483647, 642830804470000000, "01/19/2038 03:14:07"},
    {{1969, 12, 31, 23, 59, 59}, -1, 621355967990000000, "12/31/1969 23:59:59"},
    {{1900, 3, 1, 0, 0, 0}, -2203891200, 599317056000000000, "03/01/1900 00:00:00"},
    {{2025, 3, 7, 18, 5, 9}, 1741370709, 638769675090000000, "03/07/2025 18:05:09"},
    {{9999, 12, 31, 23, 59, 59}, 253402300799, 3155378975990000000, "12/31/9999 23:59:59"},
};

class KnownDates : public ::testing::TestWithParam<KnownDate> {};

TEST_P(KnownDates, ConvertBothWays) {
    const KnownDate& c = GetParam();
    EXPECT_EQ(c.when.SecondsSinceEpoch(), c.seconds);
    EXPECT_EQ(DateTime::FromSecondsSinceEpoch(c.seconds), c.when);
    // For one second before 1970 this is (62135596800 - 1) * 10^7 = 621355967990000000: ticks stay
    // positive where the seconds are already negative.
    EXPECT_EQ(c.when.Ticks(), c.ticks);
    EXPECT_EQ(DateTime::FromTicks(c.ticks), c.when);
    EXPECT_EQ(c.when.DateTimeText(), c.dateTimeText);
    EXPECT_EQ(DateTime::ParseDateTime(c.dateTimeText), c.when);
    // The date text carries no time, so parsing it gives midnight, which is why the right side
    // goes through Date().
    EXPECT_EQ(DateTime::ParseDate(c.when.DateText()), c.when.Date());
}

INSTANTIATE_TEST_SUITE_P(Dates, KnownDates, ::testing::ValuesIn(KnownDateCases));

TEST(DateTime, EveryDayOfFourCenturiesRoundTrips) {
    // 1600-03-01 to 2400-03-01 covers both kinds of century year.
    const std::int64_t first = DateTime{1600, 3, 1}.SecondsSinceEpoch() / 86400;
    // Both ends are midnights, so dividing by 86400 leaves no remainder, also for the negative
    // seconds before 1970.
    const std::int64_t last = DateTime{2400, 3, 1}.SecondsSinceEpoch() / 86400;
    // Starts one day before the range so that the ordering check already holds for the first day.
    DateTime previous = DateTime::FromSecondsSinceEpoch((first - 1) * 86400);
    for (std::int64_t day = first; day <= last; ++day) {
        const DateTime date = DateTime::FromSecondsSinceEpoch(day * 86400);
        ASSERT_EQ(date.SecondsSinceEpoch(), day * 86400) << date.DateText();
        // Strictly increasing: a day that repeats or jumps back fails here even if it survives its
        // own round trip.
        ASSERT_LT(previous, date);
        ASSERT_EQ(DateTime::ParseDate(date.DateText()), date);
        previous = date;
    }
}

TEST(DateTime, AddingCrossesMonthsYearsAndLeapDays) {
    EXPECT_EQ((DateTime{2024, 2, 28}.AddDays(1)), (DateTime{2024, 2, 29}));
    EXPECT_EQ((DateTime{2023, 2, 28}.AddDays(1)), (DateTime{2023, 3, 1}));
    // 2100 divides by 100 but not by 400, so it has no 29 February.
    EXPECT_EQ((DateTime{2100, 2, 28}.AddDays(1)), (DateTime{2100, 3, 1}));
    EXPECT_EQ((DateTime{2024, 12, 31, 23, 59, 59}.AddSeconds(1)), (DateTime{2025, 1, 1}));
    EXPECT_EQ((DateTime{2025, 1, 1}.AddSeconds(-1)), (DateTime{2024, 12, 31, 23, 59, 59}));
    EXPECT_EQ((DateTime{2025, 3, 7, 18, 5, 9}.Date()), (DateTime{2025, 3, 7}));
}

TEST(DateTime, TextsPadEveryField) {
    EXPECT_EQ((DateTime{2025, 3, 7}.DateText()), "03/07/2025");
    EXPECT_EQ((DateTime{5, 1, 2, 3, 4, 5}.DateTimeText()), "01/02/0005 03:04:05");
}

TEST(DateTime, TextsThatAreNotTheFixedFormsDoNotParse) {
    // Three kinds of fault: wrong width, separator or surplus characters; months, days or years
    // out of range, judged by the real length of the month; and non-digits in a digit position.
    // "+3" and "-025" have the right width but would pass a lenient number parser.
    const char* badDates[] = {
        "",
        "3/7/2025",
        "03/7/2025",
        "03/07/25",
        "2025-03-07",
        "03-07-2025",
        "03/07/2025 ",
        " 03/07/2025",
        "03/07/2025x",
        "13/01/2025",
        "00/10/2025",
        "01/00/2025",
        "02/30/2025",
        "02/29/2023",
        "02/29/1900",
        "04/31/2025",
        "01/01/0000",
        "0a/01/2025",
        "+3/07/2025",
        "03/07/-025",
        "03/07/2025 18:05:09",
    };
    for (const char* text : badDates) {
        EXPECT_FALSE(DateTime::ParseDate(text)) << '"' << text << '"';
    }
    // Includes 24:00:00 and a leap second, 23:59:60, both refused. The row with two blanks has the
    // full 19 characters, so checking the length alone would not catch it.
    const char* badDateTimes[] = {
        "03/07/2025",           "03/07/2025 18:05",
        "03/07/2025 18:05:09 ", "03/07/2025T18:05:09",
        "03/07/2025 24:00:00",  "03/07/2025 23:60:00",
        "03/07/2025 23:59:60",  "03/07/2025 8:05:09",
        "02/30/2025 00:00:00",  "03/07/2025 18:05:09.5",
        "03/07/2025  18:05:0",  "03/07/2025 18-05-09",
    };
    for (const char* text : badDateTimes) {
        EXPECT_FALSE(DateTime::ParseDateTime(text)) << '"' << text << '"';
    }
    // Counterparts to the refused 02/29/2023 and 02/29/1900: 2024 divides by 4, and 2000 by 400.
    EXPECT_EQ(DateTime::ParseDate("02/29/2024"), (DateTime{2024, 2, 29}));
    EXPECT_EQ(DateTime::ParseDate("02/29/2000"), (DateTime{2000, 2, 29}));
}

}  // namespace
