/*
 * Checks how the run parameter, a text such as 12|05/03/2022|INSERT, is cut into fields, how those
 * fields become a number and a date, and which seller codes may end a table name. SetRunParameter
 * stores the text for the whole process, and the accessors cut and convert it when they are
 * called, so a test must set it before it asks. The value tables run as parameterised suites, one
 * named test per row. Since the parameter and the clock outlive a test, the fixtures that set them
 * also put them back.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/Clock.h"
#include "common/Comum.h"
#include "base/Error.h"
#include "support/CaseNames.h"

namespace {

struct FieldCase {
    // Fields count from 1, and a number past the last field gives an empty text, not an error.
    int n;
    std::string separator;
    std::string text;
    std::string expected;
};

// How CTest's listing shows a case, instead of its bytes.
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << "field " << c.n << " at '" << c.separator << "' of '" << testnames::Spelled(c.text) << "'";
}

class ExtrairCampoTest : public testing::TestWithParam<FieldCase> {};

// Besides the separator, a line break also ends a field, and CR LF counts as one break: field 2 of
// "a\r\nb" is "b". A letter used as separator matches in either case, so "x" splits "1X2".
TEST_P(ExtrairCampoTest, TakesTheNthField) {
    const FieldCase& c = GetParam();
    EXPECT_EQ(ExtrairCampo(c.n, c.separator, c.text), c.expected);
}

// The search goes on after the whole separator. In "1|||2" with "||" the first two bars separate,
// field 2 is "|2", and field 3 is therefore empty.
INSTANTIATE_TEST_SUITE_P(
    Fields, ExtrairCampoTest,
    testing::Values(FieldCase{2, "|", "a|b", "b"}, FieldCase{2, "|", "a||b", ""}, FieldCase{3, "|", "a||b", "b"},
                    FieldCase{2, "|", "a|", ""}, FieldCase{1, "|", "|", ""}, FieldCase{1, "|", "", ""},
                    FieldCase{3, "|", "a|b", ""}, FieldCase{2, "x", "1X2", "2"}, FieldCase{2, "X", "1x2", "2"},
                    FieldCase{2, "|", "a\nb", "b"}, FieldCase{2, "|", "a\rb", "b"}, FieldCase{2, "|", "a\r\nb", "b"},
                    // A lone CR followed by a separator gives an empty field between them.
                    FieldCase{2, "|", "a\r|b", ""}, FieldCase{3, "|", "a\r|b", "b"},
                    FieldCase{1, "|", "a", "a"}, FieldCase{2, "|", "a", ""},
                    FieldCase{3, "|", "12|05/03/2022|INSERT|", "INSERT"},
                    FieldCase{3, "|", "12|05/03/2022|INSERT|x", "INSERT"},
                    // Separators longer than one character do not overlap.
                    FieldCase{2, "ab", "1aba2", "a2"}, FieldCase{3, "||", "1|||2", ""}),
    [](const testing::TestParamInfo<FieldCase>& info) {
        // GoogleTest takes only letters, digits and underscores in a test name and refuses two
        // alike. Raw texts such as "a|b" would break that, so the name is built by CaseName, which
        // also gets the case's index.
        return testnames::CaseName("Field" + std::to_string(info.param.n) + "At" + info.param.separator + "Of" +
                                       info.param.text,
                                   info.index);
    });

class RunParameterTest : public testing::Test {
protected:
    // Runs after a failed assertion too, so a test that stops half way leaves no seller code or
    // fixed clock to the next one.
    void TearDown() override {
        SetRunParameter("");
        base::SetClock({});
    }
};

TEST_F(RunParameterTest, SplitsTheThreeFields) {
    SetRunParameter("12|05/03/2022|INSERT");
    EXPECT_EQ(SellerCode(), "12");
    EXPECT_EQ(SellerNumber(), 12);
    EXPECT_EQ(DeliveryDate(), base::DateTime::FromDate(2022, 3, 5));
    EXPECT_EQ(Action(), "INSERT");

    // Taking in a new parameter replaces all of the old one: the missing third field reads as
    // empty and not as the INSERT set before.
    SetRunParameter("12|05/03/2022");
    EXPECT_EQ(Action(), "");

    SetRunParameter("");
    EXPECT_EQ(SellerCode(), "");
    EXPECT_EQ(Action(), "");
}

// The text and the number have different uses. SellerSuffix returns the code as written, so 007
// and 7 name different tables although both convert to 7.
TEST_F(RunParameterTest, SellerCodeKeepsItsTextAndConvertsOnUse) {
    SetRunParameter("007|05/03/2022|INSERT");
    EXPECT_EQ(SellerCode(), "007");
    EXPECT_EQ(SellerNumber(), 7);

    // A bad field fails at its use, not when the parameter is taken in.
    SetRunParameter("A1_B||INSERT");
    EXPECT_EQ(Action(), "INSERT");
    try {
        SellerNumber();
        // FAIL records the failure and returns from the test; it throws nothing, so the handler
        // below cannot swallow it.
        FAIL() << "A1_B converted";
    } catch (const base::ConvertError& e) {
        EXPECT_STREQ(e.what(), "'A1_B' is not a valid integer value");
    }
    try {
        DeliveryDate();
        FAIL() << "empty date converted";
    } catch (const base::ConvertError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid date");
    }
}

struct IntegerCase {
    std::string text;
    bool valid;
    // Read only when valid is true; the rows that must fail carry a 0 here as filler.
    std::int32_t expected;
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class StrToIntTest : public testing::TestWithParam<IntegerCase> {};

// The error has to quote the field as it came in, blanks included: "12 " is reported with its
// trailing blank, which is the only sign of what was wrong.
TEST_P(StrToIntTest, ConvertsOrFailsWithTheFieldText) {
    const IntegerCase& c = GetParam();
    if (c.valid) {
        EXPECT_EQ(StrToInt(c.text), c.expected) << c.text;
    } else {
        try {
            // Kept in a variable so that a wrong acceptance can report the number it produced.
            const auto value = StrToInt(c.text);
            ADD_FAILURE() << "'" << c.text << "' converted to " << value;
        } catch (const base::ConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + c.text + "' is not a valid integer value");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    SellerCodes, StrToIntTest,
    testing::Values(IntegerCase{"12", true, 12}, IntegerCase{"007", true, 7}, IntegerCase{"  12", true, 12},
                    IntegerCase{"+12", true, 12}, IntegerCase{"-12", true, -12}, IntegerCase{"$1F", true, 31},
                    IntegerCase{"x1f", true, 31}, IntegerCase{"X1F", true, 31}, IntegerCase{"0x1F", true, 31},
                    IntegerCase{"0X1f", true, 31}, IntegerCase{"-$10", true, -16},
                    IntegerCase{"2147483647", true, 2147483647}, IntegerCase{"-2147483648", true, -2147483647 - 1},
                    IntegerCase{"2147483648", false, 0}, IntegerCase{"-2147483649", false, 0},
                    IntegerCase{"99999999999999999999", false, 0}, IntegerCase{"", false, 0},
                    IntegerCase{" ", false, 0}, IntegerCase{"12 ", false, 0}, IntegerCase{"1.2", false, 0},
                    IntegerCase{"12;x", false, 0}, IntegerCase{"A1_B", false, 0}, IntegerCase{"$", false, 0},
                    IntegerCase{"0x", false, 0}, IntegerCase{"$G", false, 0}, IntegerCase{"+", false, 0}),
    [](const testing::TestParamInfo<IntegerCase>& info) { return testnames::CaseName(info.param.text, info.index); });

struct DateCase {
    std::string text;
    bool valid;
    // Filler zeros when valid is false. They must not reach FromDate, which refuses year 0 by
    // throwing.
    int year, month, day;
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class StrToDateTest : public testing::TestWithParam<DateCase> {
protected:
    // StrToDate takes no year, so it depends on the clock. Fixed at 15/06/2025, "07/03" means
    // 2025, 75 means 1975 and 74 means 2074; with the real clock these expected values would move
    // from year to year.
    void SetUp() override { base::SetClock([] { return base::DateTime::FromDate(2025, 6, 15); }); }
    void TearDown() override { base::SetClock({}); }
};

TEST_P(StrToDateTest, ReadsDayMonthYearWhateverTheLocale) {
    const DateCase& c = GetParam();
    if (c.valid) {
        EXPECT_EQ(StrToDate(c.text), base::DateTime::FromDate(c.year, c.month, c.day)) << c.text;
    } else {
        try {
            StrToDate(c.text);
            ADD_FAILURE() << "'" << c.text << "' converted";
        } catch (const base::ConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + c.text + "' is not a valid date");
        }
    }
}

// The number of digits decides how a year is read, not its value: "5" gives 2005, while "175" and
// "0075" are the years 175 and 75. Five digits are refused in every field, shown by "00007" for
// the day and "10000" for the year.
INSTANTIATE_TEST_SUITE_P(
    DeliveryDates, StrToDateTest,
    testing::Values(DateCase{"05/03/2022", true, 2022, 3, 5}, DateCase{"7/3/2022", true, 2022, 3, 7},
                    DateCase{" 07 / 03 / 2022", true, 2022, 3, 7}, DateCase{"07/03/2022/", true, 2022, 3, 7},
                    DateCase{"07/03/2022 ", true, 2022, 3, 7}, DateCase{"07/03/2022/  ", true, 2022, 3, 7},
                    DateCase{"07/03", true, 2025, 3, 7}, DateCase{"07/03/24", true, 2024, 3, 7},
                    DateCase{"07/03/75", true, 1975, 3, 7}, DateCase{"07/03/74", true, 2074, 3, 7},
                    DateCase{"07/03/5", true, 2005, 3, 7}, DateCase{"07/03/0075", true, 75, 3, 7},
                    DateCase{"07/03/175", true, 175, 3, 7}, DateCase{"29/02/2024", true, 2024, 2, 29},
                    DateCase{"0007/0003/2022", true, 2022, 3, 7}, DateCase{"31/12/9999", true, 9999, 12, 31},
                    DateCase{"31/02/2022", false, 0, 0, 0}, DateCase{"29/02/2023", false, 0, 0, 0}, DateCase{"00/03/2022", false, 0, 0, 0},
                    DateCase{"07/13/2022", false, 0, 0, 0}, DateCase{"07/03/10000", false, 0, 0, 0}, DateCase{"", false, 0, 0, 0},
                    DateCase{"07", false, 0, 0, 0}, DateCase{"07/03/2022 10:00", false, 0, 0, 0}, DateCase{"07-03-2022", false, 0, 0, 0},
                    DateCase{"07/03/2022x", false, 0, 0, 0}, DateCase{"2022-03-07", false, 0, 0, 0}, DateCase{"07//2022", false, 0, 0, 0},
                    DateCase{"07/03/2022//", false, 0, 0, 0}, DateCase{"00007/03/2022", false, 0, 0, 0}, DateCase{"07/03/0000", false, 0, 0, 0}),
    [](const testing::TestParamInfo<DateCase>& info) { return testnames::CaseName(info.param.text, info.index); });

// An empty code passes, because the tables may also go without a suffix. Letters means ASCII
// letters: the two bytes of a ç are refused. "+12" and " 12" convert to a number but cannot be
// part of an unquoted name.
TEST(TableNameTest, AdmitsOnlyLettersDigitsAndUnderscore) {
    for (const char* safe : {"", "12", "007", "A1_B", "abc_XYZ_09"}) EXPECT_TRUE(IsTableNameSafe(safe)) << safe;
    for (const char* unsafe : {"+12", "1.2", "12;x", " 12", "12 ", "1-2", "a'b", "$1F", "\xC3\xA7", "a\"b"})
        EXPECT_FALSE(IsTableNameSafe(unsafe)) << unsafe;
}

// The longest per-seller name is ListaLancamentos (16 characters) followed by
// the code, and Firebird 3 names hold 31: 15 characters is the last length
// that fits, whatever the characters.
TEST(TableNameTest, RefusesCodesTooLongForADatabaseName) {
    struct Case {
        std::string code;
        bool safe;
    };
    // Length counts characters, not the value: "0000000000000012" is only 12 as a number, but its
    // 16 characters would make a name of 16 + 16 = 32.
    const Case cases[] = {
        {std::string(14, '9'), true},
        {std::string(15, '9'), true},
        {"A_b" + std::string(12, '0'), true},
        {std::string(16, '9'), false},
        {"0000000000000012", false},
        {std::string(31, '1'), false},
        {std::string(200, 'x'), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTableNameSafe(c.code), c.safe) << c.code.size() << " characters";
        if (c.safe) {
            // Ties the limit to the name it protects: if IsTableNameSafe let longer codes through,
            // this sum would pass 31.
            EXPECT_LE(("ListaLancamentos" + c.code).size(), 31u);
        }
    }
}

// The suffix goes into SQL text as part of a table name, where no parameter can stand, so a code
// that fails the check throws before any statement can be built from it.
TEST_F(RunParameterTest, SellerSuffixIsTheCodeOnlyWhenItCanNameATable) {
    for (const char* code : {"12", "007", "A1_b", "", "123456789012345"}) {
        SetRunParameter(std::string(code) + "|05/03/2022|INSERT");
        EXPECT_EQ(SellerSuffix(), code);
    }
    for (const char* code : {"12;DROP TABLE x", "+12", "1 2", "1234567890123456"}) {
        SetRunParameter(std::string(code) + "|05/03/2022|INSERT");
        try {
            SellerSuffix();
            ADD_FAILURE() << code << " named a table";
        } catch (const base::Error& e) {
            EXPECT_EQ(std::string(e.what()), "O código de vendedor '" + std::string(code) + "' não pode formar o nome de uma tabela");
        }
    }
}

}  // namespace
