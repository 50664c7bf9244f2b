// Values read and written as text through the layer, against a real
// database: the conversions the list generation relies on when it copies a
// column as text.
#include <gtest/gtest.h>

#include "DbFixture.h"
#include "db/dataset/Query.h"
#include "base/Error.h"
#include "base/Convert.h"

namespace {

// Rows 1 and 2 hold ordinary values, row 3 is NULL in every column but K, and row 4 has only times
// with half a second. No row has K = 0, which the writing tests use to open an empty dataset. Keys
// they insert must stay clear of 1 to 4, or Row would return more than one record.
const char* Schema = R"(
CREATE TABLE T (K INTEGER, I INTEGER, F FLOAT, DP DOUBLE PRECISION, C CHAR(10), V VARCHAR(20), D DATE, TS TIMESTAMP, TM TIME);
INSERT INTO T VALUES (1, 42, 0.1, 2.5, '  ab  ', 'ab  ', '2022-03-05', '2022-03-05 00:00:00', '13:04:05');
INSERT INTO T VALUES (2, -7, 2.5, -0.125, 'x', '', '1999-12-31', '2022-03-05 13:04:05', '00:00:00');
INSERT INTO T VALUES (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO T VALUES (4, NULL, NULL, NULL, NULL, NULL, NULL, '2022-03-05 00:00:00.5', '00:00:00.5');
)";

// SetUp runs before each test and builds the database from Schema, so rows that one test inserts
// or edits are not expected by another.
class CopyAsText : public DbFixture {
protected:
    void SetUp() override { MakeDatabase(Schema); }

    // Opens the row with key k on its own query.
    std::unique_ptr<db::Query> Row(int k)
    {
        auto q = std::make_unique<db::Query>(connection);
        q->SqlAdd("SELECT * FROM T");
        // The condition is a second SqlAdd, joined to the SELECT before it. Par0 is the parameter
        // that index 0 fills in the next line.
        q->SqlAdd("WHERE K = :Par0");
        q->ParamAsInteger(0, k);
        q->Open();
        return q;
    }
};

// CHAR loses its trailing blanks but keeps leading ones, so '  ab  ' reads as "  ab", while
// VARCHAR keeps both ends. A FLOAT 0.1 shows its single precision error once written with 15
// digits. A timestamp at midnight reads as the date alone, but a TIME at midnight still reads
// "00:00:00". The lower case "i" checks that field names ignore case.
TEST_F(CopyAsText, ReadsEachColumnTypeAsText)
{
    const struct {
        int key;
        const char* field;
        const char* expected;
    } cases[] = {
        {1, "I", "42"},          {2, "i", "-7"},
        {1, "F", "0.100000001490116"}, {2, "F", "2.5"},
        {1, "DP", "2.5"},        {2, "DP", "-0.125"},
        {1, "C", "  ab"},        {2, "C", "x"},
        {1, "V", "ab  "},        {2, "V", ""},
        {1, "D", "05/03/2022"},  {2, "D", "31/12/1999"},
        {1, "TS", "05/03/2022"}, {2, "TS", "05/03/2022 13:04:05"},
        {1, "TM", "13:04:05"},
        // Written to the second, half a second past midnight is the date alone.
        {4, "TS", "05/03/2022"}, {4, "TM", "00:00:00"},
        {3, "I", ""}, {3, "F", ""}, {3, "C", ""}, {3, "V", ""}, {3, "D", ""}, {3, "TS", ""},
    };
    for (const auto& c : cases) {
        auto q = Row(c.key);
        EXPECT_EQ(q->FieldByName(c.field).AsString(), c.expected) << "row " << c.key << " field " << c.field;
    }
}

TEST_F(CopyAsText, NullReadsAsZeroEmptyAndTheZeroDate)
{
    auto q = Row(3);
    // IsNull is what tells a NULL from a stored zero, since the typed getters below return
    // ordinary values for both.
    EXPECT_TRUE(q->FieldByName("I").IsNull());
    EXPECT_EQ(q->FieldByName("I").AsInteger(), 0);
    EXPECT_EQ(q->FieldByName("F").AsFloat(), 0.0);
    EXPECT_EQ(q->FieldByName("D").AsDateTime(), base::DateTime());
    EXPECT_EQ(base::FormatDate(q->FieldByName("TS").AsDateTime()), "30/12/1899");

    // A dataset without rows reads NULL in every field.
    auto none = Row(99);
    EXPECT_TRUE(none->Eof());
    EXPECT_EQ(none->FieldByName("V").AsString(), "");
    EXPECT_EQ(none->FieldByName("K").AsInteger(), 0);
}

// Empty text depends on the column type: it becomes 0 in a number, an empty string in CHAR and
// VARCHAR, and NULL in a date. Numbers also accept surrounding blanks, a decimal comma, and
// hexadecimal after a dollar sign, so "$10" is stored as 16. Dates are day first, and "7/3/2022"
// reads back padded as "07/03/2022".
TEST_F(CopyAsText, WritesTextIntoEachColumnType)
{
    const struct {
        const char* field;
        const char* written;
        const char* readBack;
        bool null;
    } cases[] = {
        {"I", "  -12", "-12", false},
        {"I", "", "0", false},
        {"I", "$10", "16", false},
        {"F", "1,5", "1.5", false},
        {"F", "0.1", "0.100000001490116", false},
        {"F", "", "0", false},
        {"DP", "0.1", "0.1", false},
        {"C", "abc", "abc", false},
        {"C", " lead", " lead", false},
        {"C", "", "", false},
        {"V", "", "", false},
        {"V", "x y ", "x y ", false},
        {"D", "", "", true},
        {"D", "7/3/2022", "07/03/2022", false},
        {"TS", "05/03/2022 13:04:05", "05/03/2022 13:04:05", false},
        {"TS", "05/03/2022", "05/03/2022", false},
    };
    // Each case gets a key of its own, starting at 101, so Row finds exactly the record that case
    // wrote.
    int key = 100;
    for (const auto& c : cases) {
        ++key;
        {
            db::Query q(connection);
            // Matches no row, but the open dataset still supplies the columns that Insert and
            // FieldByName need.
            q.SqlAdd("SELECT * FROM T WHERE K = 0");
            q.Open();
            q.Insert();
            q.FieldByName("K").SetAsInteger(key);
            q.FieldByName(c.field).SetAsString(c.written);
            q.Post();
        }
        auto q = Row(key);
        // The count has to be checked first, because a dataset without rows reads as empty text
        // and NULL. The empty date case expects just that and would pass even if nothing had been
        // stored.
        ASSERT_EQ(q->RecordCount(), 1) << c.field << " <- '" << c.written << "'";
        EXPECT_EQ(q->FieldByName(c.field).AsString(), c.readBack) << c.field << " <- '" << c.written << "'";
        EXPECT_EQ(q->FieldByName(c.field).IsNull(), c.null) << c.field << " <- '" << c.written << "'";
    }
}

TEST_F(CopyAsText, DateColumnRejectsTextThatIsNotADateAndKeepsOnlyTheDateOfADateTime)
{
    db::Query q(connection);
    q.SqlAdd("SELECT * FROM T WHERE K = 1");
    q.Open();
    q.Edit();
    // The ISO form is refused here although Schema uses it in its SQL literals: SetAsString has
    // its own day first format, and for a DATE column it takes no time part either. ADD_FAILURE
    // does not leave the test, so the remaining texts are still tried.
    for (const char* bad : {"05/03/2022 10:00:00", "2022-03-05", "abc"}) {
        try {
            q.FieldByName("D").SetAsString(bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const base::ConvertError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("'") + bad + "' is not a valid date");
        }
    }
    EXPECT_THROW(q.FieldByName("I").SetAsString("1.5"), base::ConvertError);
    // The rejected texts must leave the record in edit mode, since this assignment and the Post
    // rely on the Edit above. The 10:30 is dropped on the way to the DATE column, so the value
    // read back equals the plain date 2023-04-09.
    q.FieldByName("D").SetAsDateTime(base::DateTime::FromDateAndTime({2023, 4, 9}, {10, 30, 0, 0}));
    q.Post();
    q.Close();
    auto again = Row(1);
    EXPECT_EQ(again->FieldByName("D").AsString(), "09/04/2023");
    EXPECT_EQ(again->FieldByName("D").AsDateTime(), base::DateTime::FromDate(2023, 4, 9));
}

TEST_F(CopyAsText, Latin1TextSurvivesTheRoundTripAsLatin1)
{
    const std::string text = "Ação Ñ çü";
    {
        db::Query q(connection);
        q.SqlAdd("SELECT * FROM T WHERE K = 0");
        q.Open();
        q.Insert();
        q.FieldByName("K").SetAsInteger(50);
        // The text has 9 characters, so it fits CHAR(10) with one blank of padding, which is
        // trimmed again on reading.
        q.FieldByName("C").SetAsString(text);
        q.FieldByName("V").SetAsString(text);
        q.Post();
    }
    auto q = Row(50);
    EXPECT_EQ(q->FieldByName("C").AsString(), text);
    EXPECT_EQ(q->FieldByName("V").AsString(), text);

    // Stored as LATIN1, one byte per character, and found by a text parameter.
    db::Query check(connection);
    check.SqlAdd("SELECT OCTET_LENGTH(V) AS BYTES, CHAR_LENGTH(V) AS CHARS FROM T WHERE V = :Par0");
    check.ParamAsString(0, text);
    check.Open();
    // One match means the parameter was converted to the same characters as the stored value;
    // otherwise the comparison in the WHERE clause would find nothing.
    ASSERT_EQ(check.RecordCount(), 1);
    // Five of the 9 characters are accented and would take two bytes each in UTF-8, giving 14.
    // Equal byte and character counts therefore show that the column holds single byte text.
    EXPECT_EQ(check.FieldByName("BYTES").AsInteger(), 9);
    EXPECT_EQ(check.FieldByName("CHARS").AsInteger(), 9);
}

}  // namespace
