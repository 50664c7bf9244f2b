// Prepared statements: every client call checked where it is made, one
// prepare per distinct text, bounded reuse, and rows posted without building
// statement text per row.
#include <gtest/gtest.h>

#include <stdexcept>

#include "DbFixture.h"
#include "base/Error.h"
#include "db/sql/Attachment.h"
#include "db/client/DatabaseError.h"
#include "db/dataset/Query.h"
#include "db/client/FbHandles.h"

namespace {

class Statements : public DbFixture {
protected:
    void SetUp() override { MakeDatabase("CREATE TABLE L (A INTEGER, B INTEGER, N VARCHAR(10));"); }

    int Count(const std::string& where = "")
    {
        db::Query q(connection);
        q.SetStatement({"SELECT COUNT(*) AS V FROM L", where});
        q.Open();
        return q.FieldByName("V").AsInteger();
    }
};

// A metadata call that fails between two good ones: the failure is the
// error, raised at that call, with the statement it belongs to. With a
// status shared by the three calls the good third call would hide it and
// the bad offset would be used.
TEST_F(Statements, AFailedClientCallRaisesWhereItIsMade)
{
    const db::ClientLibrary& lib = connection.Attached().Lib();
    const std::string text = "SELECT A FROM L";
    db::Status st(lib, text);
    db::Ref<Firebird::IMetadataBuilder> builder(lib.master->getMetadataBuilder(&st, 1));
    builder->setType(&st, 0, SQL_LONG);
    builder->setLength(&st, 0, 4);
    db::Ref<Firebird::IMessageMetadata> meta(builder->getMetadata(&st));
    ASSERT_EQ(meta->getCount(&st), 1u);

    bool reachedNextCall = false;
    try {
        meta->getOffset(&st, 7);  // no column 7
        reachedNextCall = true;
        meta->getNullOffset(&st, 0);
        FAIL() << "a failed getOffset went unnoticed";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.StatementText(), text);
        EXPECT_EQ(std::string(e.what()).rfind("SQL Error: ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("getOffset"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(reachedNextCall);
    // The status is usable again: the next good call passes.
    EXPECT_NO_THROW(meta->getNullOffset(&st, 0));
}

TEST_F(Statements, OnePreparePerDistinctTextOverManyExecutions)
{
    const db::ConnectionCounters before = connection.Counters();
    db::Query q(connection);
    for (int i = 0; i < 300; ++i) {
        q.SetStatement({"INSERT INTO L (A, B, N)", "VALUES (:Par0, :Par1, :Par2)"});
        q.ParamAsInteger(0, i);
        q.ParamAsInteger(1, i % 7);
        q.ParamAsString(2, std::string(static_cast<std::size_t>(i % 10), 'x'));  // texts of every length
        q.ExecSql();
        q.SetStatement({"SELECT * FROM L", "WHERE A = :Par0"});
        q.ParamAsInteger(0, i);
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1);
        ASSERT_EQ(q.FieldByName("N").AsString().size(), static_cast<std::size_t>(i % 10));
    }
    EXPECT_EQ(connection.Counters().prepares - before.prepares, 2u);
    EXPECT_EQ(connection.Counters().executions - before.executions, 600u);
    EXPECT_EQ(Count(), 300);
}

TEST_F(Statements, TheLeastRecentlyUsedStatementIsEvictedAlone)
{
    db::Query q(connection);
    auto run = [&](int n) {
        q.SetStatement({"SELECT " + std::to_string(n) + " AS V FROM RDB$DATABASE"});
        q.Open();
        EXPECT_EQ(q.FieldByName("V").AsInteger(), n);
        q.Close();
    };
    for (int n = 0; n < 400; ++n) run(n);
    const std::size_t cached = connection.Attached().CachedStatements();
    EXPECT_GT(cached, 0u);
    EXPECT_LT(cached, 400u);  // bounded

    const auto prepares = [&] { return connection.Counters().prepares; };
    const auto p0 = prepares();
    const int oldest = 400 - static_cast<int>(cached);
    for (int n = oldest; n < 400; ++n) run(n);  // every survivor, the oldest first
    EXPECT_EQ(prepares(), p0);
    run(0);  // long evicted
    EXPECT_EQ(prepares(), p0 + 1);
    EXPECT_EQ(connection.Attached().CachedStatements(), cached);  // one went for it
    run(oldest + 1);  // still there
    EXPECT_EQ(prepares(), p0 + 1);
    run(oldest);  // the one that went: the least recently used
    EXPECT_EQ(prepares(), p0 + 2);
}

TEST_F(Statements, PostingThousandsOfRowsBuildsOneStatementPerShape)
{
    db::Query q(connection);
    q.SetStatement({"SELECT * FROM L"});
    q.Open();
    const db::ConnectionCounters before = connection.Counters();
    const int rows = 2000;
    for (int i = 0; i < rows; ++i) {
        q.Insert();
        q.FieldByName("A").SetAsInteger(i);
        q.FieldByName("B").SetAsInteger(i % 3);
        if (i % 2) q.FieldByName("N").SetAsString("n" + std::to_string(i));  // NULL in every other row
        q.Post();
    }
    EXPECT_EQ(connection.Counters().statementTexts - before.statementTexts, 1u);
    EXPECT_EQ(connection.Counters().prepares - before.prepares, 1u);
    EXPECT_EQ(connection.Counters().executions - before.executions, static_cast<unsigned long long>(rows));

    // Edits: one UPDATE per set of changed columns and NULLs in the row
    // searched for (here N is NULL in half the rows): two shapes.
    const db::ConnectionCounters beforeEdits = connection.Counters();
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(q.Locate("A", {i}));
        q.Edit();
        q.FieldByName("B").SetAsInteger(100 + i);
        q.Post();
    }
    EXPECT_EQ(connection.Counters().statementTexts - beforeEdits.statementTexts, 2u);
    EXPECT_EQ(connection.Counters().prepares - beforeEdits.prepares, 2u);
    EXPECT_EQ(Count("WHERE B >= 100"), 200);
    EXPECT_EQ(Count("WHERE N IS NULL"), rows / 2);

    // A reopen of the same statement keeps what it prepared for posting.
    q.Close();
    q.Open();
    const db::ConnectionCounters beforeReopen = connection.Counters();
    q.Insert();
    q.FieldByName("A").SetAsInteger(-1);
    q.Post();
    EXPECT_EQ(connection.Counters().statementTexts, beforeReopen.statementTexts);
    EXPECT_EQ(Count(), rows + 1);
}

TEST_F(Statements, SetStatementReplacesTheTextAndClosesTheQuery)
{
    db::Query q(connection);
    q.SetStatement({"SELECT * FROM L", "WHERE A = :Par0"});
    EXPECT_EQ(q.SqlText(), "SELECT * FROM L\nWHERE A = :Par0");
    q.ParamAsInteger(0, 1);
    q.Open();
    EXPECT_TRUE(q.Active());
    q.SetStatement({"SELECT COUNT(*) AS V FROM L"});
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.SqlText(), "SELECT COUNT(*) AS V FROM L");
    q.Open();
    EXPECT_EQ(q.FieldByName("V").AsInteger(), 0);
}

// A statement whose cursor is open is not run again from under it by a
// call it makes: a walk that opens the same text for each of its rows gets
// an error at once, its cursor intact, where a second open on the server
// would have cost the walk its cursor. Another text runs as usual.
TEST_F(Statements, AStatementInUseIsNotRunAgainByACallItMakes)
{
    for (int k = 1; k <= 3; ++k) {
        db::Query add(connection);
        add.SetStatement({"INSERT INTO L (A) VALUES (:Par0)"});
        add.ParamAsInteger(0, k);
        add.ExecSql();
    }
    db::Query walk(connection);
    walk.SetStatement({"SELECT A FROM L ORDER BY A"});
    db::Query same(connection);
    same.SetStatement({"SELECT A FROM L ORDER BY A"});
    db::Query other(connection);
    other.SetStatement({"SELECT COUNT(*) AS V FROM L"});
    std::string seen;
    walk.OpenEach([&] {
        seen += walk.FieldByName("A").AsString() + ";";
        EXPECT_THROW(same.Open(), std::logic_error);
        other.Close();
        other.Open();
        EXPECT_EQ(other.FieldByName("V").AsInteger(), 3);
    });
    EXPECT_EQ(seen, "1;2;3;") << "the walk lost its cursor";
    // Once the walk is over the text runs again.
    same.Open();
    EXPECT_EQ(same.RecordCount(), 3);
}

TEST_F(Statements, TheConnectionsDialectGoesToEveryPrepare)
{
    const struct {
        int dialect;
        const char* half;  // 1/2 read as text
    } cases[] = {{3, "0"}, {1, "0.5"}};
    for (const auto& c : cases) {
        db::Connection other;
        Configure(other);
        other.SqlDialect = c.dialect;
        db::Query q(other);
        q.SetStatement({"SELECT 1/2 AS V FROM RDB$DATABASE"});
        q.Open();
        EXPECT_EQ(q.FieldByName("V").AsString(), c.half) << "dialect " << c.dialect;
    }
}

// "Data type unknown" is also Firebird 3's word for a marker whose type
// nothing tells. The program's answer to Firebird 4's types (SET BIND, which
// Firebird 3 does not know) must leave that error as it was, and the
// connection usable.
TEST_F(Statements, AMarkerOfUnknownTypeKeepsFirebird3sOwnError)
{
    db::Query q(connection);
    q.SetStatement({"SELECT :Par0 AS V FROM RDB$DATABASE"});
    q.ParamAsInteger(0, 1);
    try {
        q.Open();
        FAIL() << "a marker of unknown type was prepared";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.Names(isc_dsql_datatype_err)) << e.what();
        EXPECT_NE(std::string(e.what()).find("Data type unknown"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("BIND"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Count(), 0);
}

TEST(ConnectionProtocol, OnlyTheFirebird3ProtocolConnects)
{
    db::Connection c;
    c.HostName = "";
    c.Database = "/nonexistent/x.fdb";
    c.Protocol = "postgresql";
    const std::string error = OwnError([&] { c.Connect(); });
    EXPECT_NE(error.find("'postgresql'"), std::string::npos) << error;
    EXPECT_FALSE(c.Connected());
}

}  // namespace
