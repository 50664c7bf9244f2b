// Fixed-format conversions: no database needed.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

#include "base/Convert.h"
#include "base/Error.h"

namespace {

// A prefix of $, x or 0x (either case) picks base 16, and the sign stands before it: "-$10" gives
// -16. Leading zeros don't mean octal, so "007" is 7. Blanks may lead the text, but the next test
// refuses them at its end.
TEST(ParseInteger, AcceptsDelphiIntegerSyntax)
{
    const struct {
        const char* text;
        // The smallest value is spelled -2147483647 - 1 in the table because C++ has no negative
        // literals, and 2147483648 alone doesn't fit an int.
        std::int32_t expected;
    } cases[] = {
        {"12", 12},          {"  12", 12},        {"+12", 12},     {"-12", -12},
        {"007", 7},          {"$1F", 31},         {"x1f", 31},     {"X1F", 31},
        {"0x10", 16},        {"0X10", 16},        {"-$10", -16},   {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},         {"$7FFFFFFF", 2147483647},
    };
    for (const auto& c : cases) EXPECT_EQ(base::ParseInteger(c.text), c.expected) << c.text;
}

// Hexadecimal text doesn't wrap into negative numbers: "$80000000" is 2147483648, one past the
// largest value, and fails like its decimal form. A tab is no leading blank either.
TEST(ParseInteger, RejectsEverythingElseWithItsMessage)
{
    const char* cases[] = {"", " ", "12 ", "1.2", "+", "-", "12;x", "A1_B", "$", "0x", "\t12",
                           "2147483648", "-2147483649", "$80000000", "99999999999999999999", "1 2"};
    for (const char* text : cases) {
        try {
            base::ParseInteger(text);
            // ADD_FAILURE records the miss and lets the loop go on, so one run shows every text
            // wrongly accepted. An exception of another type is not caught here and ends the test.
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const base::ConvertError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' is not a valid integer value");
        }
    }
}

// The second argument of ParseDate stands for the current year. It fills in a missing year and
// places a year of one or two digits in the hundred years from 50 before it: with 2025 that is
// 1975 to 2074, so 75 gives 1975 and 74 gives 2074. Three digits are taken as they stand, so "022"
// is year 22.
TEST(ParseDate, ReadsTheFixedDayMonthYearFormat)
{
    const struct {
        const char* text;
        int y, m, d;
    } cases[] = {
        {"05/03/2022", 2022, 3, 5},  {"7/3/2022", 2022, 3, 7},     {" 7 / 3 / 2022", 2022, 3, 7},
        {"07/03", 2025, 3, 7},       {"07/03 ", 2025, 3, 7},       {"07/03/24", 2024, 3, 7},
        {"07/03/75", 1975, 3, 7},    {"07/03/74", 2074, 3, 7},     {"07/03/0", 2000, 3, 7},
        {"07/03/2022/", 2022, 3, 7}, {"07/03/2022/  ", 2022, 3, 7}, {"07/03/2022  ", 2022, 3, 7},
        {"0007/0003/2022", 2022, 3, 7}, {"07/03/022", 22, 3, 7},   {"29/02/2024", 2024, 2, 29},
        {"31/12/9999", 9999, 12, 31},
    };
    for (const auto& c : cases) {
        const base::CivilDate got = base::ParseDate(c.text, 2025).Date();
        EXPECT_EQ(got.year, c.y) << c.text;
        EXPECT_EQ(got.month, c.m) << c.text;
        EXPECT_EQ(got.day, c.d) << c.text;
        EXPECT_EQ(base::ParseDate(c.text, 2025).MillisecondOfDay(), 0) << c.text;
    }
}

// A slash after the month needs a year behind it, although one slash after the year is accepted.
// Day and month take up to four digits: "0007" passes above, "12345" fails here.
TEST(ParseDate, RejectsTextThatIsNotADateAlone)
{
    const char* cases[] = {"", " ", "29/02/2023", "32/01/2022", "00/01/2022", "07/13/2022", "07/00/2022",
                           "05/03/2022 10:00:00", "05-03-2022", "07/03/", "12345/03/2022", "07/03/2022x",
                           "07/03/0000", "/03/2022", "07", "+7/03/2022", "07/03/2022//"};
    for (const char* text : cases) {
        try {
            base::ParseDate(text, 2025);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const base::ConvertError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' is not a valid date");
        }
    }
}

// Up to 15 digits before the point stay in plain form; the 16 digits of 1234567890123456 are
// rounded to 15 and get an exponent. On the small side 0.0001 is still plain and 0.00001 becomes
// 1E-5. A float widened to double shows its own rounding, hence 0.100000001490116 for 0.1f.
TEST(FormatFloat, GeneralFormWithFifteenSignificantDigits)
{
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0.0, "0"},
        {1.0, "1"},
        {-1.5, "-1.5"},
        {static_cast<double>(0.1f), "0.100000001490116"},
        {0.1, "0.1"},
        {100.0, "100"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1e20, "1E20"},
        {-2.5e-7, "-2.5E-7"},
        {static_cast<double>(12.34f), "12.3400001525879"},
    };
    for (const auto& c : cases) EXPECT_EQ(base::FormatFloat(c.value), c.expected) << c.value;
}

TEST(ParseFloat, AcceptsPointOrCommaAndRejectsTheRest)
{
    EXPECT_DOUBLE_EQ(base::ParseFloat("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(base::ParseFloat("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(base::ParseFloat(" 2 "), 2.0);
    EXPECT_DOUBLE_EQ(base::ParseFloat("-3.25"), -3.25);
    EXPECT_DOUBLE_EQ(base::ParseFloat("+1e3"), 1000.0);
    // "inf" is in the list because the C library's strtod would take it as a number.
    for (const char* bad : {"", "abc", "1.2.3", "1,5.2", "1.5x", "inf", "- 1"})
        EXPECT_THROW(base::ParseFloat(bad), base::ConvertError) << bad;
}

TEST(DateTimeText, DatesAndTimesInTheFixedFormat)
{
    // Day 0 of the count is 30/12/1899, so a default DateTime prints as that date and the day
    // before it is -1.
    EXPECT_EQ(base::DateTime::FromDate(1899, 12, 30).Milliseconds(), 0);
    EXPECT_EQ(base::FormatDateTime(base::DateTime()), "30/12/1899");
    EXPECT_EQ(base::DateTime::FromDate(1899, 12, 29).Days(), -1);
    EXPECT_EQ(base::FormatDate(base::DateTime::FromDate(1899, 12, 29)), "29/12/1899");
    const base::DateTime noon = base::DateTime::FromDateAndTime({2022, 3, 5}, {13, 4, 5, 678});
    EXPECT_EQ(base::FormatDateTime(noon), "05/03/2022 13:04:05");
    EXPECT_EQ(base::FormatDateTime(noon.DatePart()), "05/03/2022");
    // The time is left out when hour, minute and second are all zero, even with 999 milliseconds
    // left over. One full second after midnight brings it back.
    EXPECT_EQ(base::FormatDateTime(base::DateTime::FromDateAndTime({2022, 3, 5}, {0, 0, 0, 999})), "05/03/2022");
    EXPECT_EQ(base::FormatDateTime(base::DateTime::FromDateAndTime({2022, 3, 5}, {0, 0, 1, 0})),
              "05/03/2022 00:00:01");
    EXPECT_EQ(base::FormatDate(base::DateTime::FromDate(2, 1, 1)), "01/01/0002");
    // The text printed above has no milliseconds, yet the parser reads them when given; without
    // them this comparison with 678 would fail.
    EXPECT_EQ(base::ParseDateTime("05/03/2022 13:04:05.678", 2025), noon);
    EXPECT_EQ(base::ParseDateTime("05/03/2022", 2025), noon.DatePart());
    EXPECT_EQ(base::ParseTime("13:04:05.678"), noon.TimePart());
    EXPECT_THROW(base::ParseDateTime("05/03/2022 25:00", 2025), base::ConvertError);
    EXPECT_THROW(base::ParseTime("12"), base::ConvertError);
}

TEST(ParseDate, AWildCurrentYearFailsTheCalendarInsteadOfOverflowing)
{
    // For 10100 the two-digit window starts at 10050, so 24 would mean 10124, past the last year
    // 9999. The int limits would overflow if 50 were subtracted or a century added without care.
    for (int year : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 10100}) {
        EXPECT_THROW(base::ParseDate("07/03/24", year), base::ConvertError) << year;
        EXPECT_THROW(base::ParseDate("07/03", year), base::ConvertError) << year;
    }
    EXPECT_THROW(base::ParseDate("07/03", 0), base::ConvertError);
    EXPECT_THROW(base::ParseDate("07/03/70", 0), base::ConvertError);  // year -30
    // Around year 0 the window runs from -50 to 49, so 24 is still a real year while 70 above is
    // not.
    EXPECT_EQ(base::ParseDate("07/03/24", 0).Date().year, 24);
}

// Every double written as text reads back to a value that writes the same
// text: the copy of a DOUBLE column through its text loses nothing more.
TEST(FloatText, ExtremeDoublesReadBackFromTheirText)
{
    const double cases[] = {DBL_MAX, -DBL_MAX, std::nextafter(DBL_MAX, 0.0), DBL_MIN, -DBL_MIN,
                            std::numeric_limits<double>::denorm_min(), 2.5e-320, FLT_MAX, -0.0,
                            1.7976931348623e308};
    for (double value : cases) {
        const std::string text = base::FormatFloat(value);
        double back = 0;
        ASSERT_NO_THROW(back = base::ParseFloat(text)) << text;
        EXPECT_EQ(base::FormatFloat(back), text);
        // Negative zero is the exception: its text reads back without the sign, so the expected
        // sign bit is false when the value is zero. The "-0" check below shows that the reader
        // itself does keep the sign.
        EXPECT_EQ(std::signbit(back), std::signbit(value) && value != 0) << text;
    }
    // Rounded to 15 digits, DBL_MAX (1.7976931348623157E308) becomes a text slightly larger than
    // itself, which plain rounding would turn into infinity. The reader must bring exactly this
    // text back to DBL_MAX.
    EXPECT_EQ(base::ParseFloat("1.79769313486232E308"), DBL_MAX);
    EXPECT_EQ(base::ParseFloat("-1,79769313486232e308"), -DBL_MAX);
    EXPECT_TRUE(std::signbit(base::ParseFloat("-0")));
}

// The limit is the 15-digit text of DBL_MAX: a little more, as in 1.797693134862320001E308,
// already fails, however the digits and exponent are split. A value too small for a double,
// 1E-400, fails as well instead of becoming zero.
TEST(FloatText, BeyondTheLargestWrittenDoubleFails)
{
    for (const char* text : {"1.79769313486233E308", "1.797693134862320001E308", "1E309", "17976931348623300000E289",
                             "1E400", "1E-400", "1E99999999999999999999"})
        EXPECT_THROW(base::ParseFloat(text), base::ConvertError) << text;
}

TEST(DateTimeRange, DaysAndMillisecondsStayInTheCalendar)
{
    using base::DateTime;
    const DateTime first = DateTime::FromDate(1, 1, 1), last = DateTime::FromDateAndTime({9999, 12, 31}, {23, 59, 59, 999});
    EXPECT_EQ(first.Milliseconds(), DateTime::MinMilliseconds);
    EXPECT_EQ(last.Milliseconds(), DateTime::MaxMilliseconds);
    EXPECT_EQ(base::FormatDateTime(last), "31/12/9999 23:59:59");
    EXPECT_EQ(first.AddDays(DateTime::MaxDays - DateTime::MinDays).Date().year, 9999);
    EXPECT_EQ(last.AddDays(DateTime::MinDays - DateTime::MaxDays).Date().year, 1);

    // Adding the int64 limits to a valid date overflows a signed integer, which is undefined in
    // C++, so the range has to be checked before the sum is made.
    const std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
    const std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
    const struct {
        const char* what;
        // The value is made inside a function so that the exception is raised within EXPECT_THROW;
        // built directly in the table, the first one would end the test.
        std::function<DateTime()> make;
    } outside[] = {
        {"a day before the first", [&] { return first.AddDays(-1); }},
        {"a millisecond after the last", [&] { return DateTime::FromMilliseconds(last.Milliseconds() + 1); }},
        {"the largest step", [&] { return first.AddDays(int64Max); }},
        {"the smallest step", [&] { return last.AddDays(int64Min); }},
        {"the largest milliseconds", [] { return DateTime::FromMilliseconds(int64Max); }},
        {"the smallest milliseconds", [] { return DateTime::FromMilliseconds(int64Min); }},
        {"the largest days", [] { return DateTime::FromDays(int64Max); }},
        {"year 0", [] { return DateTime::FromDate(0, 12, 31); }},
        {"year 10000", [] { return DateTime::FromDate(10000, 1, 1); }},
        {"the largest year", [] { return DateTime::FromDate(std::numeric_limits<int>::max(), 12, 31); }},
        {"the smallest year", [] { return DateTime::FromDate(std::numeric_limits<int>::min(), 1, 1); }},
        {"the largest hour", [] { return DateTime::FromTime(std::numeric_limits<int>::max(), 0, 0, 0); }},
    };
    for (const auto& c : outside) EXPECT_THROW(c.make(), base::ConvertError) << c.what;
}

}  // namespace
