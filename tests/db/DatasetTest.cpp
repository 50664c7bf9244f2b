// Walking, locating, inserting, editing and posting rows of real tables.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "DbFixture.h"
#include "db/client/DatabaseError.h"
#include "db/dataset/Query.h"
#include "db/dataset/Table.h"
#include "base/Error.h"
#include "base/Convert.h"

namespace {

// Exercises datasets on real tables: every test gets a newly made database, so it can change rows
// without upsetting another test. A test opens a query or table on the fixture's connection, moves
// to a row, and changes it through Edit or Insert, field setters and Post. The outcome is then
// judged from the dataset's own rows, from a second connection, or from both. Three fixtures
// supply the data: a small table whose key 2 occurs twice, a table holding numbers as text, and a
// table built from the project's SQL script with its fields declared before opening.
const char* Schema = R"(
CREATE TABLE L (A INTEGER, B INTEGER, N CHAR(5), D DATE);
INSERT INTO L VALUES (1, 10, 'one', '2022-03-05');
INSERT INTO L VALUES (2, 20, 'two', '2022-03-06');
INSERT INTO L VALUES (2, 21, 'twob', NULL);
INSERT INTO L VALUES (3, 30, NULL, NULL);
)";

class Datasets : public DbFixture {
protected:
    // MakeDatabase configures the connection without connecting it; the first test relies on that
    // to show that opening a query connects by itself.
    void SetUp() override { MakeDatabase(Schema); }

    // Clearing first lets a test reuse a query that is open or holds other text. The ORDER BY
    // matters: without it SQL promises no row order, and the tests compare whole sequences of
    // rows.
    void OpenAll(db::Query& q)
    {
        q.SqlClear();
        q.SqlAdd("SELECT * FROM L");
        q.SqlAdd("ORDER BY A, B");
        q.Open();
    }

    // The table's rows as "A/B/N" in order, read through a second connection.
    std::string Contents()
    {
        // A separate attachment sees what has been committed, so an edit still pending in the
        // tested dataset does not show here. NULL reads as empty text: row 3 comes out as
        // "3/30/;", which means this string cannot tell NULL from an empty value.
        db::Connection other;
        Configure(other);
        db::Query q(other);
        OpenAll(q);
        std::string out;
        for (q.First(); !q.Eof(); q.Next())
            out += q.FieldByName("A").AsString() + "/" + q.FieldByName("B").AsString() + "/" +
                   q.FieldByName("N").AsString() + ";";
        return out;
    }
};

TEST_F(Datasets, WalksAllRowsInResultOrder)
{
    db::Query q(connection);
    EXPECT_FALSE(connection.Connected());
    OpenAll(q);  // connects on demand
    EXPECT_TRUE(connection.Connected());
    EXPECT_EQ(q.RecordCount(), 4);
    std::string seen;
    // The lower-case name checks that field lookup ignores case. The fourth row has a NULL in N
    // and adds just its comma, hence the two commas at the end of the expected text.
    for (q.First(); !q.Eof(); q.Next()) seen += q.FieldByName("n").AsString() + ",";
    EXPECT_EQ(seen, "one,two,twob,,");

    // Changing the statement closes the open result, so the next Open runs the new text and not
    // the old rows.
    q.SqlClear();
    EXPECT_FALSE(q.Active());
    q.SqlAdd("SELECT * FROM L WHERE A = 99");
    q.Open();
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.RecordCount(), 0);
    // An unknown column name raises even though the result has no rows, so the lookup depends on
    // the columns and not on a current row.
    EXPECT_THROW(q.FieldByName("nope"), base::Error);
}

TEST_F(Datasets, LocateFindsTheFirstMatchAndLeavesTheRowOnAMiss)
{
    db::Query q(connection);
    OpenAll(q);
    // Two rows have A=2; the one with B=20 comes first in the result and has to win over B=21.
    EXPECT_TRUE(q.Locate("A", {2}));
    EXPECT_EQ(q.FieldByName("N").AsString(), "two");
    // Names are split at the semicolon and paired with the values by position, again ignoring
    // case: A=2 and B=21 name the second twin.
    EXPECT_TRUE(q.Locate("a;b", {2, 21}));
    EXPECT_EQ(q.FieldByName("N").AsString(), "twob");
    EXPECT_FALSE(q.Locate("A", {7}));
    EXPECT_EQ(q.FieldByName("N").AsString(), "twob");
    // Both values occur in the table, but in different rows: 2 belongs with 20 or 21, and 10 with
    // 1. A match needs all values in a single row.
    EXPECT_FALSE(q.Locate("A;B", {2, 10}));
    EXPECT_EQ(q.FieldByName("N").AsString(), "twob");
    // Two names with one value is an error, not a search on the first name alone.
    EXPECT_THROW(q.Locate("A;B", {2}), base::Error);

    // A found row is the one a following edit changes.
    q.Locate("B", {10});
    q.Edit();
    q.FieldByName("N").SetAsString("uno");
    q.Post();
    EXPECT_EQ(Contents(), "1/10/uno;2/20/two;2/21/twob;3/30/;");
}

TEST_F(Datasets, InsertedRowsJoinTheResultWhereTheyWereInserted)
{
    db::Query q(connection);
    OpenAll(q);
    ASSERT_TRUE(q.Locate("A", {1}));  // build the index before the inserts
    // Before the last row (A=3): a second A=2 row after the two existing ones.
    ASSERT_TRUE(q.Locate("A", {3}));
    // Insert places the new row before the current one, here between "twob" and the row with A=3.
    // The position is kept after Post; the ORDER BY is not applied again to rows already held.
    q.Insert();
    q.FieldByName("A").SetAsInteger(2);
    q.FieldByName("N").SetAsString("late");
    q.Post();
    // At the very start: an A=3 row that comes before the one read.
    q.First();
    q.Insert();
    q.FieldByName("A").SetAsInteger(3);
    q.FieldByName("N").SetAsString("early");
    q.Post();
    EXPECT_EQ(q.RecordCount(), 6);

    // Two rows now have A=3. "early" was added last but stands first, so Locate must go by
    // position in the result and not by the order in which rows became known. For A=2 the reverse
    // holds: "late" stands behind "two", so "two" is still found.
    ASSERT_TRUE(q.Locate("A", {3}));
    EXPECT_EQ(q.FieldByName("N").AsString(), "early");
    ASSERT_TRUE(q.Locate("A", {2}));
    EXPECT_EQ(q.FieldByName("N").AsString(), "two");

    std::string order;
    for (q.First(); !q.Eof(); q.Next()) order += q.FieldByName("N").AsString() + ",";
    EXPECT_EQ(order, "early,one,two,twob,late,,");

    // Appending at the end: after Next past the last row.
    q.Insert();
    // The loop above ended past the last row, so this insert has no row to go before and becomes
    // the last one; the Next after locating it must therefore reach Eof.
    q.FieldByName("A").SetAsInteger(9);
    q.Post();
    ASSERT_TRUE(q.Locate("A", {9}));
    q.Next();
    EXPECT_TRUE(q.Eof());

    // A key changed by an edit is found under its new value only.
    ASSERT_TRUE(q.Locate("A", {9}));
    q.Edit();
    q.FieldByName("A").SetAsInteger(8);
    q.Post();
    EXPECT_FALSE(q.Locate("A", {9}));
    EXPECT_TRUE(q.Locate("A", {8}));
}

TEST_F(Datasets, ManyInsertsAtOnePlaceKeepTheirOrderAndStayLocatable)
{
    db::Query q(connection);
    OpenAll(q);
    ASSERT_TRUE(q.Locate("A", {2}));
    // Each insert goes before the previous one: enough to use up the room
    // between two neighbours many times over.
    for (int i = 0; i < 60; ++i) {
        // After Post the new row is the current one, so the next Insert lands in front of it. The
        // A values therefore read 159, 158, down to 100, all between the row with A=1 and the
        // first with A=2.
        q.Insert();
        q.FieldByName("A").SetAsInteger(100 + i);
        q.FieldByName("B").SetAsInteger(i);
        q.Post();
    }
    EXPECT_EQ(q.RecordCount(), 64);
    std::string order;
    for (q.First(); !q.Eof(); q.Next()) order += q.FieldByName("A").AsString() + ",";
    std::string expected = "1,";
    for (int i = 59; i >= 0; --i) expected += std::to_string(100 + i) + ",";
    EXPECT_EQ(order, expected + "2,2,3,");
    for (int i = 0; i < 60; ++i) {
        // Each pair is unique, for example 159/59 for the last insert, so a hit proves that this
        // very row is still reachable after all the others were squeezed in beside it.
        ASSERT_TRUE(q.Locate("A;B", {100 + i, i})) << i;
        EXPECT_EQ(q.FieldByName("B").AsInteger(), i);
    }
    ASSERT_TRUE(q.Locate("A", {2}));
    EXPECT_EQ(q.FieldByName("N").AsString(), "two");
}

TEST_F(Datasets, PostingAnInsertWritesEveryColumnAtOnce)
{
    db::Query q(connection);
    OpenAll(q);
    // B and D are left unset and stored as NULL, which is why the new row reads "5//five" with
    // nothing between the slashes.
    q.Insert();
    q.FieldByName("A").SetAsInteger(5);
    q.FieldByName("N").SetAsString("five");
    q.Post();
    EXPECT_EQ(q.State(), db::DatasetState::Browse);
    // Visible to another attachment without any commit: auto-commit.
    EXPECT_EQ(Contents(), "1/10/one;2/20/two;2/21/twob;3/30/;5//five;");
}

TEST_F(Datasets, HoldingOnlyKeysStillCountsFindsAndAddsRows)
{
    db::Query q(connection);
    q.SqlAdd("SELECT * FROM L ORDER BY A, B");
    // The list of held columns accepts either case and blanks around a name. It is set before Open
    // because it decides what each fetched row keeps.
    q.KeepOnly("a; B");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 4);
    ASSERT_TRUE(q.Locate("A", {2}));
    EXPECT_EQ(q.FieldByName("B").AsInteger(), 20);  // the first of the twins
    ASSERT_TRUE(q.Locate("A;B", {3, 30}));
    // N belongs to the result but its values were not kept. Reading it has to raise instead of
    // passing for NULL, and Edit and a Locate on N are refused as well. The refused Edit must
    // leave the dataset browsing, or the Insert below would start from a half-begun edit.
    EXPECT_THROW(q.FieldByName("N").AsString(), base::Error);
    EXPECT_THROW(q.Edit(), base::Error);
    EXPECT_THROW(q.Locate("N", {1}), base::Error);
    EXPECT_EQ(q.State(), db::DatasetState::Browse);

    // A row added while open keeps every field and is found like the others.
    q.Insert();
    q.FieldByName("A").SetAsInteger(2);
    q.FieldByName("B").SetAsInteger(22);
    q.FieldByName("N").SetAsString("new");
    q.Post();
    EXPECT_EQ(q.RecordCount(), 5);
    ASSERT_TRUE(q.Locate("A;B", {2, 22}));
    EXPECT_EQ(q.FieldByName("N").AsString(), "new");
    EXPECT_EQ(Contents(), "1/10/one;2/20/two;2/21/twob;2/22/new;3/30/;");

    // A new statement holds everything again.
    OpenAll(q);
    // OpenAll cleared the statement, and the restriction to A and B went with it: N can be read
    // again and gives the stored NULL.
    ASSERT_TRUE(q.Locate("A;B", {3, 30}));
    EXPECT_TRUE(q.FieldByName("N").IsNull());
    // So does the same statement opened again once the holding is lifted.
    q.Close();
    q.KeepOnly("A");
    q.Open();
    EXPECT_THROW(q.FieldByName("B").AsInteger(), base::Error);
    q.Close();
    q.KeepOnly("");
    q.Open();
    EXPECT_EQ(q.FieldByName("N").AsString(), "one");

    q.Close();
    // The unknown name is accepted here and raises at Open, when the columns of the result are
    // known.
    q.KeepOnly("A;Missing");
    EXPECT_THROW(q.Open(), base::Error);
}

TEST_F(Datasets, RowsEditedAgainAndAgainReadBackEveryKindOfValue)
{
    testbed::RunIsql(path, "CREATE TABLE V (K INTEGER, F DOUBLE PRECISION, T VARCHAR(20), S TIMESTAMP, X BOOLEAN);"
                           "INSERT INTO V VALUES (1, 1.5, 'a', '2022-03-05 10:11:12.345', TRUE);");
    db::Query q(connection);
    q.SqlAdd("SELECT * FROM V");
    q.Open();
    struct Case {
        const char* text;  // null: NULL
        double number;
        int day;
        bool flag;
    };
    // Longer, shorter and NULL in turn: a row grows out of its place, then
    // fits again.
    const Case cases[] = {
        {"a much longer text", -2.25, 6, false},
        {"b", 1e300, 7, true},
        {nullptr, 0.0, 8, false},
        {"ÀÉÎõü and more", 3.0, 9, true},
    };
    // The same row is edited in every pass without reopening, so T goes from 18 characters to 1,
    // then to NULL, then to 14. A mistake in reusing the row's space would show up in the fields
    // checked beside it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "NULL");
        q.Edit();
        // A null pointer stands for NULL and goes through Clear. AsString gives "" for NULL, so
        // the separate IsNull check below is what tells NULL from empty text.
        if (c.text) q.FieldByName("T").SetAsString(c.text);
        else q.FieldByName("T").Clear();
        q.FieldByName("F").SetAsFloat(c.number);
        q.FieldByName("S").SetAsDateTime(base::DateTime::FromDateAndTime({2022, 3, c.day}, {23, 59, 58, 999}));
        // The BOOLEAN column takes 1 or 0 through the integer setter and reads back as the words
        // "True" and "False".
        q.FieldByName("X").SetAsInteger(c.flag ? 1 : 0);
        q.Post();
        // Read from the dataset's own copy of the row, not from the database.
        q.First();
        EXPECT_EQ(q.FieldByName("K").AsInteger(), 1);
        EXPECT_EQ(q.FieldByName("T").IsNull(), c.text == nullptr);
        EXPECT_EQ(q.FieldByName("T").AsString(), c.text ? c.text : "");
        // Exact comparison is right here: a DOUBLE PRECISION column holds the same double, so
        // -2.25 and 1e300 must come back unchanged.
        EXPECT_EQ(q.FieldByName("F").AsFloat(), c.number);
        EXPECT_EQ(q.FieldByName("S").AsDateTime(),
                  base::DateTime::FromDateAndTime({2022, 3, c.day}, {23, 59, 58, 999}));
        EXPECT_EQ(q.FieldByName("X").AsString(), c.flag ? "True" : "False");
        EXPECT_TRUE(q.Locate("K", {1}));
    }
}

TEST_F(Datasets, UpdateFindsARowHoldingNulls)
{
    db::Query q(connection);
    OpenAll(q);
    // This row has NULL in N and D. In SQL, comparing NULL with = is not true, so an update that
    // looked for the old values that way would match no row.
    ASSERT_TRUE(q.Locate("A", {3}));
    q.Edit();
    q.FieldByName("N").SetAsString("tres");
    q.Post();
    EXPECT_EQ(Contents(), "1/10/one;2/20/two;2/21/twob;3/30/tres;");
}

TEST_F(Datasets, AnUpdateThatTouchesTwinRowsFailsAfterApplyingTheChange)
{
    // Added before the query opens, so the result holds two rows that agree in all four columns
    // and no condition on their values can tell them apart.
    testbed::RunIsql(path, "INSERT INTO L VALUES (3, 30, NULL, NULL);");
    db::Query q(connection);
    OpenAll(q);
    ASSERT_TRUE(q.Locate("A", {3}));

    // Nothing changed: nothing is written, so the twin does not matter.
    q.Edit();
    // The field passes through another value but ends as NULL, which is what the row stores. The
    // final value decides whether there is something to write, not the fact that a setter was
    // called.
    q.FieldByName("N").SetAsString("");
    q.FieldByName("N").Clear();
    EXPECT_NO_THROW(q.Post());

    q.Edit();
    q.FieldByName("N").SetAsString("both");
    try {
        q.Post();
        FAIL() << "the update of twin rows was accepted";
    } catch (const base::Error& e) {
        EXPECT_STREQ(e.what(), "2 record(s) updated. Only one record should have been updated.");
    }
    // Although Post raised, both rows carry the new text and another attachment sees it: the error
    // reports the double update but does not undo it.
    EXPECT_EQ(Contents(), "1/10/one;2/20/two;2/21/twob;3/30/both;3/30/both;");
}

// A row edited back to what it stores is not written: with a twin beside
// it, any UPDATE would fail. Fixed-length text stores its trailing blanks as
// padding, so they change nothing.
TEST_F(Datasets, AnEditToTheStoredValuesWritesNothing)
{
    testbed::RunIsql(path, "INSERT INTO L VALUES (1, 10, 'one', '2022-03-05');");
    db::Query q(connection);
    OpenAll(q);
    ASSERT_TRUE(q.Locate("A", {1}));
    q.Edit();
    // Three letters and two blanks fill CHAR(5) exactly as the stored value does. The date on the
    // next line is read day first, so 05/03/2022 is the stored 5 March; read month first it would
    // be 3 May and count as a change.
    q.FieldByName("N").SetAsString("one  ");
    q.FieldByName("D").SetAsString("05/03/2022");
    q.FieldByName("B").SetAsInteger(10);
    EXPECT_FALSE(q.Modified());
    EXPECT_NO_THROW(q.Post());

    q.Edit();
    // A leading blank is not padding, so this is a real change. The update then meets the twin and
    // Post raises; Cancel is needed afterwards to end the edit before the Insert.
    q.FieldByName("N").SetAsString(" one");
    EXPECT_TRUE(q.Modified());
    EXPECT_THROW(q.Post(), base::Error);
    q.Cancel();
    q.Insert();
    // A new row counts as modified before any field is set, unlike an edit, which needs a value
    // that differs.
    EXPECT_TRUE(q.Modified());
    q.Cancel();
}

// A result read one row at a time: every row once, in order, its fields as
// after Open; the dataset closed afterwards, also when the reader throws,
// and the same statement then opens and posts as before.
TEST_F(Datasets, ReadingOneRowAtATimeSeesEveryRowThenCloses)
{
    db::Query q(connection);
    q.SqlAdd("SELECT * FROM L ORDER BY A, B");
    std::string seen;
    // The reader gets no argument; it reads the current row through the query's own fields. The
    // last row has no name and contributes "3,".
    q.OpenEach([&] { seen += q.FieldByName("A").AsString() + q.FieldByName("N").AsString() + ","; });
    EXPECT_EQ(seen, "1one,2two,2twob,3,");
    EXPECT_FALSE(q.Active());

    int rows = 0;
    EXPECT_THROW(q.OpenEach([&] {
        if (++rows == 2) throw base::Error("stop");
    }),
                 base::Error);
    // The count shows that reading stopped at the row that threw and did not go on to the
    // remaining two.
    EXPECT_EQ(rows, 2);
    EXPECT_FALSE(q.Active());

    q.Open();
    EXPECT_EQ(q.RecordCount(), 4);
    ASSERT_TRUE(q.Locate("A", {3}));
    q.Edit();
    q.FieldByName("N").SetAsString("three");
    q.Post();
    EXPECT_EQ(Contents(), "1/10/one;2/20/two;2/21/twob;3/30/three;");
}

TEST_F(Datasets, TextLongerThanItsCharColumnIsRejectedByTheDatabaseAtPost)
{
    db::Query q(connection);
    OpenAll(q);
    q.Insert();
    q.FieldByName("A").SetAsInteger(6);
    // The text has 13 characters for a column of 5, the two numbers quoted in the expected
    // message. The length is checked by the database, so the error comes from Post and not from
    // the setter.
    q.FieldByName("N").SetAsString("much too long");  // the field accepts it
    try {
        q.Post();
        FAIL() << "the database accepted a text longer than CHAR(5)";
    } catch (const db::DatabaseError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message,
                  "SQL Error: Dynamic SQL Error SQL error code = -303 arithmetic exception, numeric overflow, or "
                  "string truncation string right truncation expected length 5, actual 13. Error Code: -303. "
                  "Incompatible column/host variable data type");
        // The message is expected on a single line, and the exception also carries the failed
        // statement's text, so the cause can be traced to the table.
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_NE(e.StatementText().find("INSERT INTO \"L\""), std::string::npos);
    }
    // A failed Post leaves the insert open with its values. Cancel then drops the row, and both
    // the count and the table are as before.
    EXPECT_EQ(q.State(), db::DatasetState::Insert);
    q.Cancel();
    EXPECT_EQ(q.RecordCount(), 4);
    EXPECT_EQ(Contents(), "1/10/one;2/20/two;2/21/twob;3/30/;");
}

TEST_F(Datasets, ClosingCancelsAndNavigatingPosts)
{
    db::Query q(connection);
    OpenAll(q);
    q.Insert();
    q.FieldByName("A").SetAsInteger(7);
    // Close discards the pending row without writing it. The edit of the first row below is
    // dropped the same way, so the table must still show its four original rows.
    q.Close();
    q.Open();
    q.Edit();
    q.FieldByName("N").SetAsString("gone");
    q.Close();
    EXPECT_EQ(Contents(), "1/10/one;2/20/two;2/21/twob;3/30/;");

    q.Open();
    q.Edit();
    q.FieldByName("N").SetAsString("kept");
    // Moving away saves the pending edit, the opposite of Close. The dataset is browsing
    // afterwards, which is why the setter at the end of the test is refused.
    q.Next();  // posts first
    EXPECT_EQ(q.State(), db::DatasetState::Browse);
    EXPECT_EQ(Contents(), "1/10/kept;2/20/two;2/21/twob;3/30/;");

    EXPECT_THROW(q.FieldByName("N").SetAsString("x"), base::Error);  // not editing
}

TEST_F(Datasets, ParametersConvertToTheColumnsOwnType)
{
    db::Query q(connection);
    // A date-time parameter against a DATE column compares as a date.
    q.SqlAdd("SELECT * FROM L WHERE D = :Par0 AND N = :Par1 AND A = :Par2");
    // The value carries 10:00 while the column holds a bare date. Compared as a timestamp it would
    // differ from midnight of 6 March and find nothing; as a date it matches the row with B=20.
    q.ParamAsDateTime(0, base::DateTime::FromDateAndTime({2022, 3, 6}, {10, 0, 0, 0}));
    q.ParamAsString(1, "two");
    q.ParamAsInteger(2, 2);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("B").AsInteger(), 20);

    db::Query del(connection);
    del.SqlAdd("DELETE FROM L");
    del.SqlAdd("WHERE A = :Par0");
    del.ParamAsInteger(0, 2);
    // The condition covers both rows with A=2, so two rows go and two stay. Unlike an edited row,
    // a plain statement may touch several rows.
    del.ExecSql();
    EXPECT_EQ(Contents(), "1/10/one;3/30/;");
}

TEST_F(Datasets, TableDatasetOpensEveryRowOfTheNamedTable)
{
    db::Table t(connection);
    // Without a table name there is nothing to select, so Open must raise.
    EXPECT_THROW(t.Open(), base::Error);
    // The table was created as an unquoted L, which the database stores in upper case; the
    // lower-case name has to reach it all the same.
    t.SetTableName("l");
    t.Open();
    EXPECT_EQ(t.RecordCount(), 4);
    ASSERT_TRUE(t.Locate("A;B", {2, 21}));
    t.Edit();
    t.FieldByName("N").SetAsString("tb");
    t.Post();
    t.Insert();
    t.FieldByName("A").SetAsInteger(4);
    t.Post();
    EXPECT_EQ(Contents(), "1/10/one;2/20/two;2/21/tb;3/30/;4//;");
}

TEST_F(Datasets, CatalogueListsTablesAndColumnsAndFollowsSchemaChanges)
{
    const auto tables = connection.GetTableNames();
    // The list includes the database's own system tables beside the user's.
    EXPECT_NE(std::find(tables.begin(), tables.end(), "L"), tables.end());
    EXPECT_NE(std::find(tables.begin(), tables.end(), "RDB$RELATIONS"), tables.end());
    EXPECT_EQ(connection.GetColumnNames("l"), (std::vector<std::string>{"A", "B", "N", "D"}));
    // An unknown table gives an empty list, not an error, so a caller can use this to ask whether
    // a table exists.
    EXPECT_TRUE(connection.GetColumnNames("missing").empty());

    db::Query q(connection);
    OpenAll(q);  // prepared before the change
    q.Close();
    db::Query alter(connection);
    alter.SqlAdd("Alter Table l ADD liberado CHAR(1)");
    alter.ExecSql();
    EXPECT_EQ(connection.GetColumnNames("L"), (std::vector<std::string>{"A", "B", "N", "D", "LIBERADO"}));
    // The text is the same as before the ALTER. Reusing the statement or the columns remembered
    // for it would still give four columns, and LIBERADO would be missing.
    OpenAll(q);
    EXPECT_NO_THROW(q.FieldByName("LIBERADO"));
}

// A source may store a numeric key as text (a customer code in a VARCHAR or
// CHAR column): Locate compares values, so a text holding a whole number
// matches that number.
class TextKeys : public DbFixture {
protected:
    void SetUp() override
    {
        // X numbers the rows so that a test can say which one was found. V and C hold the same
        // text except in row 2, where blanks and leading zeros are two ways of writing 7. Rows 1
        // and 6 are twins.
        MakeDatabase(R"(
CREATE TABLE K (V VARCHAR(12), C CHAR(12), X INTEGER);
INSERT INTO K VALUES ('12', '12', 1);
INSERT INTO K VALUES (' 7 ', '007', 2);
INSERT INTO K VALUES ('abc', 'abc', 3);
INSERT INTO K VALUES (NULL, NULL, 4);
INSERT INTO K VALUES ('-3', '-3', 5);
INSERT INTO K VALUES ('12', '12', 6);
INSERT INTO K VALUES ('1.5', '1.5', 7);
INSERT INTO K VALUES ('2147483648', '2147483648', 8);
INSERT INTO K VALUES ('', '', 9);
)");
    }
};

TEST_F(TextKeys, LocateMatchesATextHoldingTheWholeNumber)
{
    db::Query q(connection);
    q.SetStatement({"SELECT * FROM K", "ORDER BY X"});
    q.Open();
    const struct {
        const char* field;
        // The keys are 64 bits wide because 2147483648 is one more than a signed 32-bit integer
        // can hold.
        std::int64_t key;
        int found;  // X of the row found, 0 for none
    } cases[] = {
        {"V", 12, 1}, {"C", 12, 1},                  // the first of two
        {"V", 7, 2},  {"C", 7, 2},                   // blanks around, leading zeros
        {"V", -3, 5}, {"C", -3, 5},
        {"V", 2147483648LL, 8}, {"C", 2147483648LL, 8},
        {"V", 0, 0},  {"C", 0, 0},                   // NULL, empty and letters are no number
        {"V", 1, 0},  {"C", 2, 0},                   // nor is 1.5
    };
    for (const auto& c : cases) {
        // Each case starts from the first row, since a miss leaves the row of the case before.
        q.First();
        EXPECT_EQ(q.Locate(c.field, {c.key}), c.found != 0) << c.field << " " << c.key;
        if (c.found) {
            EXPECT_EQ(q.FieldByName("X").AsInteger(), c.found) << c.field << " " << c.key;
        }
    }
    // A text column and an integer column are combined in one key; X=6 picks the second of the two
    // rows holding 12.
    ASSERT_TRUE(q.Locate("c;X", {12, 6}));
    EXPECT_EQ(q.FieldByName("X").AsInteger(), 6);

    // Rows inserted and edited while open count under their new text.
    q.First();
    q.Insert();
    q.FieldByName("V").SetAsString("55");
    q.FieldByName("C").SetAsString("55");
    q.FieldByName("X").SetAsInteger(10);
    q.Post();
    // This finds row 2 by its '007'. Once C is '70' the row must be gone under 7 and found under
    // 70, while its V still holds 7.
    ASSERT_TRUE(q.Locate("C", {7}));
    q.Edit();
    q.FieldByName("C").SetAsString("70");
    q.Post();
    EXPECT_FALSE(q.Locate("C", {7}));
    ASSERT_TRUE(q.Locate("C", {70}));
    EXPECT_EQ(q.FieldByName("X").AsInteger(), 2);
    ASSERT_TRUE(q.Locate("V", {55}));
    EXPECT_EQ(q.FieldByName("X").AsInteger(), 10);
    q.Next();
    EXPECT_EQ(q.FieldByName("X").AsInteger(), 1);  // inserted before the first row
}

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string and raises nothing.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The working database's StatusLista, made by the project's own script, used
// the way the list run uses it.
class StatusLista : public DbFixture {
protected:
    void SetUp() override
    {
        MakeDatabase(ReadFile(testbed::SourceRoot() + "/sql/Quivora.sql"));
        // The declared fields must match the script's table in name, kind and size, or Open fails.
        // The returned field's address is kept, so a test can look at ID directly after the query
        // has been opened.
        id = &status.DeclareField("ID", db::FieldKind::Integer);
        // With a key field, an update is addressed by ID alone and not by all the old values.
        // ReadOnly keeps the program from setting the number the database assigns.
        id->Key = true;
        id->ReadOnly = true;
        status.DeclareField("IDVENDEDOR", db::FieldKind::Integer);
        status.DeclareField("DATASAIDA", db::FieldKind::Date);
        status.DeclareField("LISTAFINALIZADA", db::FieldKind::Text, 1);
        status.DeclareField("HORAINICIO", db::FieldKind::Time);
        status.DeclareField("HORAFIM", db::FieldKind::Time);
    }

    // Replaces the statement and reopens, so the result holds the rows for one start time. Seller
    // 12 and the day are the same values that Insert writes; changing them in one place would make
    // the lookups come up empty.
    void LookUp(const base::DateTime& start)
    {
        status.SqlClear();
        status.SqlAdd("SELECT * FROM StatusLista");
        status.SqlAdd("WHERE");
        status.SqlAdd("IdVendedor = :Par0 and");
        status.SqlAdd("DataSaida  = :Par1 and");
        status.SqlAdd("HoraInicio = :Par2");
        status.ParamAsInteger(0, 12);
        status.ParamAsDateTime(1, day);
        status.ParamAsDateTime(2, start);
        status.Open();
    }

    // Adds a row to the open dataset and returns the start time read back after Post, so that a
    // caller searches with the value as the dataset holds it. The status query must be open
    // already.
    base::DateTime Insert(const base::DateTime& start)
    {
        status.Insert();
        status.FieldByName("IdVendedor").SetAsInteger(12);
        status.FieldByName("DataSaida").SetAsDateTime(day);
        status.FieldByName("HoraInicio").SetAsDateTime(start);
        status.FieldByName("ListaFinalizada").SetAsString("N");
        status.Post();
        return status.FieldByName("HoraInicio").AsDateTime();
    }

    // The base class's members are constructed first and destroyed last, so the connection
    // outlives the query that refers to it.
    db::Query status{connection};
    db::Field* id = nullptr;
    const base::DateTime day = base::DateTime::FromDate(2022, 3, 5);
};

TEST_F(StatusLista, KeyFieldUpdateMatchesTheStartTimeToTheMillisecond)
{
    status.SqlAdd("SELECT * FROM StatusLista");
    status.SqlAdd("WHERE");
    status.SqlAdd("IdVendedor = :Par0");
    status.ParamAsInteger(0, 12);
    status.Open();
    const base::DateTime start = Insert(base::DateTime::FromTime(10, 11, 12, 345));
    EXPECT_EQ(start, base::DateTime::FromTime(10, 11, 12, 345));
    EXPECT_FALSE(id->IsNull());  // the database numbered the row
    Insert(base::DateTime::FromTime(10, 11, 12, 345));  // an identical twin but for its ID

    // One millisecond later than the stored time must find nothing: a comparison rounded to whole
    // seconds would find both rows.
    LookUp(base::DateTime::FromTime(10, 11, 12, 346));
    EXPECT_EQ(status.RecordCount(), 0);
    LookUp(start);
    ASSERT_EQ(status.RecordCount(), 2);
    // The lookup has no ORDER BY, so either twin may come first. Its ID is remembered here and
    // compared later instead of assuming which row was edited.
    const int firstId = status.FieldByName("ID").AsInteger();
    status.Edit();
    status.FieldByName("HoraFim").SetAsDateTime(base::DateTime::FromTime(10, 12, 0, 1));
    status.FieldByName("ListaFinalizada").SetAsString("S");
    status.Post();  // by its key: exactly one row

    db::Query check(connection);
    check.SqlAdd("SELECT ID, HORAFIM FROM StatusLista WHERE LISTAFINALIZADA = 'S'");
    check.Open();
    ASSERT_EQ(check.RecordCount(), 1);
    EXPECT_EQ(check.FieldByName("ID").AsInteger(), firstId);
    EXPECT_EQ(check.FieldByName("HORAFIM").AsDateTime(), base::DateTime::FromTime(10, 12, 0, 1));
}

TEST_F(StatusLista, APersistentFieldOfTheWrongKindOrSizeFailsTheOpen)
{
    const struct {
        const char* name;
        db::FieldKind kind;
        int size;
        const char* message;
    } cases[] = {
        {"LISTAFINALIZADA", db::FieldKind::Text, 2, "Tamanho incompatível no campo 'LISTAFINALIZADA': esperado 2, encontrado 1"},
        {"DATASAIDA", db::FieldKind::Integer, 0, "Tipo incompatível no campo 'DATASAIDA': esperado Integer, encontrado Date"},
        {"HORAINICIO", db::FieldKind::DateTime, 0, "Tipo incompatível no campo 'HORAINICIO': esperado DateTime, encontrado Time"},
        {"IDVENDEDOR", db::FieldKind::Text, 0, "Tipo incompatível no campo 'IDVENDEDOR': esperado String, encontrado Integer"},
        {"ID", db::FieldKind::Float, 0, "Tipo incompatível no campo 'ID': esperado Float, encontrado Integer"},
    };
    for (const auto& c : cases) {
        // A new query for every case keeps one wrong declaration from carrying over into the next.
        db::Query q(connection);
        q.DeclareField(c.name, c.kind, c.size);
        q.SetStatement({"SELECT * FROM StatusLista"});
        try {
            q.Open();
            // This records the failure and lets the loop go on, so one case that wrongly opens
            // does not hide the others.
            ADD_FAILURE() << c.name << " opened";
        } catch (const base::Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // A refused Open must leave the dataset closed, not half open with unbound fields.
        EXPECT_FALSE(q.Active());
    }
    // The right declarations open (the fixture's own dataset).
    status.SetStatement({"SELECT * FROM StatusLista"});
    EXPECT_NO_THROW(status.Open());
}

TEST_F(StatusLista, PersistentFieldsBindByNameAndGuardTheKey)
{
    status.SqlAdd("SELECT ID, IDVENDEDOR FROM StatusLista");
    try {
        status.Open();
        FAIL() << "opened without every declared column";
    } catch (const base::Error& e) {
        // ID and IDVENDEDOR are in the result, so the first declared field without a column is
        // DATASAIDA, and that is the one named.
        EXPECT_STREQ(e.what(), "Campo 'DATASAIDA' não encontrado");
    }
    status.SqlClear();
    // An additional column does not stop the Open, but it gets no field: once fields are declared,
    // just those can be looked up, so asking for EXTRA raises.
    status.SqlAdd("SELECT S.*, 1 AS EXTRA FROM StatusLista S");
    status.Open();
    // Comparing addresses shows that both spellings give the very same field object, not two
    // fields with equal values.
    EXPECT_EQ(&status.FieldByName("idvendedor"), &status.FieldByName("IDVENDEDOR"));
    EXPECT_THROW(status.FieldByName("EXTRA"), base::Error);
    status.Insert();
    // Even in a new row the read-only ID refuses a value, although the insert itself is open.
    EXPECT_THROW(status.FieldByName("ID").SetAsInteger(5), base::Error);
    status.Cancel();
}

}  // namespace
