// Values at and past the edges of what they are read or written as: never
// cut, never undefined, always the conversion error; UTF-8 that is not
// well-formed never decodes to a character it only resembles.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

#include "DbFixture.h"
#include "base/Convert.h"
#include "base/Error.h"
#include "db/dataset/Query.h"
#include "db/dataset/FieldConvert.h"
#include "db/client/Latin1.h"

namespace {

// Feeds boundary and out-of-range input to the UTF-8 to Latin-1 conversion and to the field
// conversions, and compares the results or the errors raised. The plain tests call the db
// functions directly, without a database, and share ExpectConvertError where the wording of the
// error matters. The BigintColumn fixture then repeats the integer limits through a Query on a
// real BIGINT column.
TEST(Latin1Edges, MalformedUtf8BecomesQuestionMarksByteByByte)
{
    // A malformed sequence gives one question mark per byte, a well-formed character beyond U+00FF
    // just one: F0 9F 98 80 in the last case is four bytes but a single ?. Literals are split
    // before b and etc because a hex escape swallows every hex digit that follows it.
    const struct {
        const char* what;
        std::string utf8;
        std::string latin1;
    } cases[] = {
        {"overlong NUL", "a\xc0\x80" "b", "a??b"},
        {"overlong slash", "..\xc0\xaf" "etc", "..??etc"},
        {"three-byte overlong NUL", "\xe0\x80\x80", "???"},
        {"three-byte overlong slash", "\xe0\x80\xaf", "???"},
        {"four-byte overlong", "\xf0\x80\x80\xaf", "????"},
        {"surrogate", "\xed\xa0\x80", "???"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", "????"},
        {"lead F5", "\xf5\x80\x80\x80", "????"},
        {"C1 overlong of e-acute", "\xc1\xa9", "??"},
        {"well-formed neighbours stay", "\xc2\x80\xc3\xbf\xe2\x82\xac\xf0\x9f\x98\x80", "\x80\xff??"},
    };
    for (const auto& c : cases) EXPECT_EQ(db::Utf8ToLatin1(c.utf8), c.latin1) << c.what;
}

// The message is compared whole, so wording and number format are part of the check. An exception
// of an unrelated type is not caught here and fails the test through gtest itself.
void ExpectConvertError(const std::function<void()>& action, const std::string& message, const char* what)
{
    try {
        action();
        ADD_FAILURE() << what << ": no error";
    } catch (const base::ConvertError& e) {
        EXPECT_EQ(std::string(e.what()), message) << what;
    }
}

TEST(FieldConvertEdges, IntegersNeverCutNorConvertedOutOfRange)
{
    using db::ColumnType;
    EXPECT_EQ(db::ReadAsInteger(std::int64_t{2147483647}), 2147483647);
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int, so
    // negating that literal would give a wider type.
    EXPECT_EQ(db::ReadAsInteger(std::int64_t{-2147483648LL}), -2147483647 - 1);
    // The range applies to the rounded value: -2147483648.4 goes to -2147483648 and fits, while
    // 2147483647.5 in the table below goes up to 2147483648 and is refused.
    EXPECT_EQ(db::ReadAsInteger(-2147483648.4), -2147483647 - 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        // Held as a function so that the conversion throws inside ExpectConvertError and not while
        // the table is being built.
        std::function<void()> action;
        const char* message;
    } cases[] = {
        {"BIGINT above", [] { db::ReadAsInteger(std::int64_t{2147483648LL}); },
         "'2147483648' is not a valid integer value"},
        {"BIGINT below", [] { db::ReadAsInteger(std::int64_t{-9999999999LL}); },
         "'-9999999999' is not a valid integer value"},
        {"double above", [] { db::ReadAsInteger(2147483647.5); },
         "'2147483647.5' is not a valid integer value"},
        {"huge double", [] { db::ReadAsInteger(1e300); }, "'1E300' is not a valid integer value"},
        {"NaN", [&] { db::ReadAsInteger(nan); }, "'NAN' is not a valid integer value"},
        {"huge double into an integer column", [] { db::FromFloat(ColumnType::Integer, -1e19); },
         "'-1E19' is not a valid integer value"},
        {"infinity into an integer column",
         [] { db::FromFloat(ColumnType::Integer, std::numeric_limits<double>::infinity()); },
         "'INF' is not a valid integer value"},
    };
    for (const auto& c : cases) ExpectConvertError(c.action, c.message, c.what);
    // Writing to an integer column is bounded by 64 bits, not by the 32 of ReadAsInteger: 9.2e18
    // is just under the limit of about 9.223e18.
    EXPECT_EQ(std::get<std::int64_t>(db::FromFloat(ColumnType::Integer, 9.2e18)), 9200000000000000000LL);
}

TEST(FieldConvertEdges, FloatColumnsRefuseWhatSinglePrecisionCannotHold)
{
    using db::ColumnType;
    // 1e300 is an ordinary double but far above the largest single, about 3.4E38.
    ExpectConvertError([] { db::FromText(ColumnType::Float, "1e300"); },
                       "'1e300' não é um número de ponto flutuante válido", "text");
    // A text is quoted in the error as it was given, with its small e; a number has to be
    // formatted first, here to 15 significant digits.
    ExpectConvertError([] { db::FromFloat(ColumnType::Float, -DBL_MAX); },
                       "'-1.79769313486232E308' não é um número de ponto flutuante válido", "value");
    // Every 64-bit integer lies within the range of a single, so this one is rounded and not
    // refused: 9223372036854775807 becomes 9223372036854775808, which is 2 to the power 63.
    EXPECT_EQ(std::get<double>(db::FromInteger(ColumnType::Float, std::numeric_limits<std::int64_t>::max())),
              static_cast<double>(static_cast<float>(9223372036854775807.0)));
}

TEST(FieldConvertEdges, DayCountsOutsideTheCalendarFail)
{
    using db::ColumnType;
    const struct {
        const char* what;
        std::function<void()> action;
    } cases[] = {
        {"BIGINT days", [] { db::ReadAsDateTime(std::numeric_limits<std::int64_t>::max()); }},
        {"negative days", [] { db::FromInteger(ColumnType::Date, std::numeric_limits<std::int64_t>::min()); }},
        {"days past 31/12/9999", [] { db::FromInteger(ColumnType::Timestamp, base::DateTime::MaxDays + 1); }},
        {"float days", [] { db::ReadAsDateTime(1e300); }},
        {"NaN days", [] { db::FromFloat(ColumnType::Timestamp, std::numeric_limits<double>::quiet_NaN()); }},
        {"infinite days", [] { db::FromFloat(ColumnType::Date, -std::numeric_limits<double>::infinity()); }},
    };
    for (const auto& c : cases) EXPECT_THROW(c.action(), base::ConvertError) << c.what;
    // MaxDays itself is accepted while MaxDays + 1 in the table above fails, which pins the upper
    // end to the day.
    const auto last = std::get<base::DateTime>(db::FromInteger(ColumnType::Date, base::DateTime::MaxDays));
    EXPECT_EQ(base::FormatDate(last), "31/12/9999");
    // The fraction counts forward from the whole day below, for negative values too: -693592.5 is
    // day -693593, 01/01/0001, plus half a day, hence 12:00.
    const auto first = std::get<base::DateTime>(db::FromFloat(ColumnType::Timestamp, -693592.5));
    EXPECT_EQ(base::FormatDateTime(first), "01/01/0001 12:00:00");
}

TEST(FieldConvertEdges, LargestDoublesCopiedAsTextReadBack)
{
    using db::ColumnType;
    for (double value : {DBL_MAX, -DBL_MAX, std::numeric_limits<double>::denorm_min(), DBL_MIN}) {
        // DBL_MAX is about 1.7976931348623157E308; at 15 digits it rounds up to
        // 1.79769313486232E308, just beyond the largest double. Reading that text back must work
        // all the same.
        const std::string text = db::ReadAsText(ColumnType::Double, value);
        const db::Value back = db::FromText(ColumnType::Double, text);
        // Compared as text, since digits lost in the first conversion can make the double read
        // back differ slightly from the original.
        EXPECT_EQ(db::ReadAsText(ColumnType::Double, back), text);
    }
    // Here the value itself must come back: exactly FLT_MAX, neither a close double nor a refusal
    // for lying a shade above the single range.
    const std::string largestSingle = db::ReadAsText(ColumnType::Float, static_cast<double>(FLT_MAX));
    EXPECT_EQ(std::get<double>(db::FromText(ColumnType::Float, largestSingle)), static_cast<double>(FLT_MAX));
}

// The fault as a site meets it: a BIGINT column read as integer.
class BigintColumn : public DbFixture {
protected:
    void SetUp() override
    {
        // Row 1 holds the largest int, row 2 needs 64 bits, and row 3 is one below the smallest
        // int; K fixes the order in which the test meets them.
        MakeDatabase("CREATE TABLE B (K INTEGER, V BIGINT);\n"
                     "INSERT INTO B VALUES (1, 2147483647);\n"
                     "INSERT INTO B VALUES (2, 9999999999);\n"
                     "INSERT INTO B VALUES (3, -2147483649);\n");
    }
};

TEST_F(BigintColumn, ReadAsIntegerRaisesInsteadOfCutting)
{
    db::Query q(connection);
    q.SqlAdd("SELECT V FROM B ORDER BY K");
    q.Open();
    EXPECT_EQ(q.FieldByName("V").AsInteger(), 2147483647);
    q.Next();
    ExpectConvertError([&] { q.FieldByName("V").AsInteger(); }, "'9999999999' is not a valid integer value", "row 2");
    // The failed read costs nothing but itself: the same field still gives its full value as text,
    // and the query moves on to row 3.
    EXPECT_EQ(q.FieldByName("V").AsString(), "9999999999");
    q.Next();
    ExpectConvertError([&] { q.FieldByName("V").AsInteger(); }, "'-2147483649' is not a valid integer value", "row 3");
}

}  // namespace
