// Fixed-format conversions: no database needed.
#include <gtest/gtest.h>

#include "base/Convert.h"
#include "base/Error.h"

namespace {

TEST(ParseInteger, AcceptsDelphiIntegerSyntax)
{
    const struct {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"12", 12},          {"  12", 12},        {"+12", 12},     {"-12", -12},
        {"007", 7},          {"$1F", 31},         {"x1f", 31},     {"X1F", 31},
        {"0x10", 16},        {"0X10", 16},        {"-$10", -16},   {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},         {"$7FFFFFFF", 2147483647},
    };
    for (const auto& c : cases) EXPECT_EQ(base::ParseInteger(c.text), c.expected) << c.text;
}

TEST(ParseInteger, RejectsEverythingElseWithItsMessage)
{
    const char* cases[] = {"", " ", "12 ", "1.2", "+", "-", "12;x", "A1_B", "$", "0x", "\t12",
                           "2147483648", "-2147483649", "$80000000", "99999999999999999999", "1 2"};
    for (const char* text : cases) {
        try {
            base::ParseInteger(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const base::ConvertError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' is not a valid integer value");
        }
    }
}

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
    for (const char* bad : {"", "abc", "1.2.3", "1,5.2", "1.5x", "inf", "- 1"})
        EXPECT_THROW(base::ParseFloat(bad), base::ConvertError) << bad;
}

TEST(DateTimeText, DatesAndTimesInTheFixedFormat)
{
    EXPECT_EQ(base::DateTime::FromDate(1899, 12, 30).Milliseconds(), 0);
    EXPECT_EQ(base::FormatDateTime(base::DateTime()), "30/12/1899");
    EXPECT_EQ(base::DateTime::FromDate(1899, 12, 29).Days(), -1);
    EXPECT_EQ(base::FormatDate(base::DateTime::FromDate(1899, 12, 29)), "29/12/1899");
    const base::DateTime noon = base::DateTime::FromDateAndTime({2022, 3, 5}, {13, 4, 5, 678});
    EXPECT_EQ(base::FormatDateTime(noon), "05/03/2022 13:04:05");
    EXPECT_EQ(base::FormatDateTime(noon.DatePart()), "05/03/2022");
    EXPECT_EQ(base::FormatDate(base::DateTime::FromDate(2, 1, 1)), "01/01/0002");
    EXPECT_EQ(base::ParseDateTime("05/03/2022 13:04:05.678", 2025), noon);
    EXPECT_EQ(base::ParseDateTime("05/03/2022", 2025), noon.DatePart());
    EXPECT_EQ(base::ParseTime("13:04:05.678"), noon.TimePart());
    EXPECT_THROW(base::ParseDateTime("05/03/2022 25:00", 2025), base::ConvertError);
    EXPECT_THROW(base::ParseTime("12"), base::ConvertError);
}

}  // namespace
