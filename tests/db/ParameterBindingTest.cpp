// Parameters: every marker of a statement must be bound and nothing beyond
// them. A forgotten bind used to travel as NULL, so a DELETE or UPDATE
// quietly matched no row and a look-up found nothing.
#include <gtest/gtest.h>

#include <functional>

#include "DbFixture.h"
#include "base/Error.h"
#include "db/sql/Attachment.h"
#include "db/sql/PreparedStatement.h"
#include "db/sql/Transaction.h"
#include "db/client/DatabaseError.h"
#include "db/dataset/Query.h"
#include "db/sql/Execution.h"

namespace {

// Runs statements with too few, too many or just enough values against a two-row table L, and
// checks both the error and the table. SetUp creates L before each test; the tests then go through
// a db::Query or straight to a statement prepared on the Attachment. Contents reads the rows back
// after the attempts, so a refusal that came only after rows had changed would show up.
class Parameters : public DbFixture {
protected:
    void SetUp() override
    {
        MakeDatabase("CREATE TABLE L (A INTEGER, N VARCHAR(10));"
                     "INSERT INTO L VALUES (1, 'one'); INSERT INTO L VALUES (2, 'two');");
    }

    // The columns of a row are joined without a separator and closed by a semicolon: the untouched
    // table reads 1one;2two; and, once row 1 is deleted, 2two;.
    std::string Contents()
    {
        return SeenByAnother("SELECT A, N FROM L ORDER BY A", {"A", "N"});
    }
};

TEST_F(Parameters, UnboundOrExtraParametersAreRefusedBeforeTheStatementRuns)
{
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::function<void(db::Query&)> bind;
        bool open;              // open, or execute
        const char* refusal;    // part of the message; empty: runs
    } cases[] = {
        {"delete with its key unbound", {"DELETE FROM L WHERE A = :Par0"}, [](db::Query&) {}, false,
         "O parâmetro 0 do comando não recebeu valor"},
        {"update with the second of two unbound", {"UPDATE L SET N = :Par0", "WHERE A = :Par1"},
         [](db::Query& q) { q.ParamAsString(0, "x"); }, false, "O parâmetro 1 do comando não recebeu valor"},
        {"look-up with a gap", {"SELECT * FROM L WHERE A = :Par0 OR A = :Par1 OR N = :Par2"},
         [](db::Query& q) {
             // Values 0 and 2 are set and 1 is left out, so neither the first nor the highest
             // index proves that every marker has its value.
             q.ParamAsInteger(0, 1);
             q.ParamAsString(2, "two");
         },
         true, "O parâmetro 1 do comando não recebeu valor"},
        {"a value for a statement without markers", {"DELETE FROM L"}, [](db::Query& q) { q.ParamAsInteger(0, 1); },
         false, "O parâmetro 0 recebeu valor, mas o comando tem 0 parâmetros"},
        {"one value too many", {"SELECT * FROM L WHERE A = :Par0"},
         [](db::Query& q) {
             q.ParamAsInteger(0, 1);
             q.ParamAsInteger(1, 2);
         },
         true, "O parâmetro 1 recebeu valor, mas o comando tem 1 parâmetro"},
        {"a name used twice is bound once", {"SELECT * FROM L WHERE A = :Par0 AND N = (SELECT N FROM L WHERE A = :Par0)"},
         [](db::Query& q) { q.ParamAsInteger(0, 1); }, true, ""},
        {"markers in literals and comments are not parameters",
         {"SELECT * FROM L WHERE N <> ':Par5' -- :Par6", "AND A = :Par0 /* :Par7 */"},
         [](db::Query& q) { q.ParamAsInteger(0, 1); }, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db::Query q(connection);
        q.SqlClear();
        for (const std::string& line : c.lines) q.SqlAdd(line);
        // Values go in after the text, because starting a new statement drops those already bound.
        c.bind(q);
        try {
            if (c.open) q.Open();
            else q.ExecSql();
            // Getting here means nothing was thrown, which is right only for a case with an empty
            // refusal.
            EXPECT_STREQ(c.refusal, "") << "ran";
            if (c.open) {
                // Both cases that run bind 1 to :Par0, and only the row with A = 1 meets their
                // conditions.
                EXPECT_EQ(q.RecordCount(), 1);
            }
        } catch (const db::DatabaseError& e) {
            // This handler stands before the one for base::Error so that a failure reported by the
            // database is not taken for the refusal under test.
            ADD_FAILURE() << "reached the server: " << e.what();
        } catch (const base::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
            // Searching for an empty string succeeds at position 0, so the check above passes for
            // any error in a case meant to run; this one makes it fail.
            EXPECT_NE(std::string(c.refusal), "") << e.what();
            EXPECT_FALSE(q.Active());
        }
        EXPECT_EQ(Contents(), "1one;2two;");  // a refused statement changed nothing
    }
}

TEST_F(Parameters, SqlClearForgetsTheValuesOfTheLastStatement)
{
    db::Query q(connection);
    q.SetStatement({"SELECT * FROM L WHERE A = :Par0"});
    q.ParamAsInteger(0, 2);
    q.Open();
    EXPECT_EQ(q.FieldByName("N").AsString(), "two");
    // The same Query is used again on purpose: if the 2 bound for the SELECT survived, this DELETE
    // would find :Par0 filled and remove row 2 instead of throwing.
    q.SetStatement({"DELETE FROM L WHERE A = :Par0"});
    EXPECT_THROW(q.ExecSql(), base::Error);
    EXPECT_EQ(Contents(), "1one;2two;");
}

TEST_F(Parameters, StatementsRunByTheLayerTakeExactlyOneValuePerMarker)
{
    db::Attachment& att = connection.Attached();
    const db::InParam one{std::int64_t{1}, db::ColumnType::Integer};
    const struct {
        const char* name;
        std::vector<db::InParam> params;
        const char* message;
    } cases[] = {
        {"too few", {}, "O comando espera 1 parâmetro e recebeu 0"},
        {"too many", {one, one}, "O comando espera 1 parâmetro e recebeu 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            att.Prepare("DELETE FROM L WHERE A = ?")->Execute(att.Current(), c.params);
            ADD_FAILURE() << "ran";
        } catch (const base::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // A statement without markers takes no value at all, so a single one is already too many for
    // RunSelect.
    EXPECT_THROW(db::RunSelect(att, "SELECT * FROM L", {one}), base::Error);
    EXPECT_EQ(Contents(), "1one;2two;");
    // With one value for its one marker the same DELETE runs and returns 1, the number of rows
    // removed. It comes last because the checks before it expect both rows.
    EXPECT_EQ(att.Prepare("DELETE FROM L WHERE A = ?")->Execute(att.Current(), {one}), 1u);
    EXPECT_EQ(Contents(), "2two;");
}

}  // namespace
