// Grouped writes and snapshot reads: what another reader sees, and when.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "DbFixture.h"
#include "base/Error.h"
#include "db/sql/Attachment.h"
#include "db/dataset/Query.h"
#include "db/dataset/Table.h"
#include "db/sql/Transaction.h"
#include "db/sql/HeldTransaction.h"
#include "db/client/DatabaseError.h"

namespace {

const char* Schema = R"(
CREATE TABLE T (K INTEGER NOT NULL PRIMARY KEY, N CHAR(3));
INSERT INTO T VALUES (100, 'old');
CREATE TABLE U (A INTEGER, N CHAR(3));
INSERT INTO U VALUES (7, 'a');
INSERT INTO U VALUES (7, 'a');
)";

class Transactions : public DbFixture {
public:
    // For the cases' functions, which take the fixture as an argument.
    using DbFixture::Configure;
    using DbFixture::connection;

    // Embedded, rows would go one per statement; these tests want them held.
    void SetUp() override
    {
        MakeDatabase(Schema);
        connection.RowsPerStatement = 8;
    }

    // countAs: the table the connection's tally counts the row under.
    void InsertRow(db::Query& q, int key, const std::string& text = "ok", const std::string& countAs = {})
    {
        if (!q.Active()) {
            q.SetStatement({"SELECT * FROM T"});
            q.Open();
        }
        q.Insert();
        q.FieldByName("K").SetAsInteger(key);
        q.FieldByName("N").SetAsString(text);
        q.Post(countAs);
    }

    // Row 1 posted through a connection of its own in a group, which then
    // disconnects or is simply destroyed.
    void RowInAGroupOfItsOwn(bool disconnect)
    {
        db::Connection own;
        Configure(own);
        db::GroupTransaction group(own);
        db::Query q(own);
        InsertRow(q, 1);
        if (disconnect) own.Disconnect();
    }

    // What a reader outside the run sees: the keys of T, in order.
    std::string Committed()
    {
        db::Connection other;
        Configure(other);
        return KeysThrough(other);
    }

    static std::string KeysThrough(db::Connection& c)
    {
        db::Query q(c);
        q.SetStatement({"SELECT K FROM T ORDER BY K"});
        q.Open();
        std::string keys;
        for (; !q.Eof(); q.Next()) keys += q.FieldByName("K").AsString() + ";";
        return keys;
    }
};

TEST_F(Transactions, AGroupIsSeenByItsOwnReadsAtOnceAndByOthersOnlyWhenCommitted)
{
    db::GroupTransaction group(connection);
    db::Query q(connection);
    InsertRow(q, 1);
    InsertRow(q, 2);
    EXPECT_EQ(KeysThrough(connection), "1;2;100;");
    EXPECT_EQ(Committed(), "100;");
    connection.Commit();
    EXPECT_EQ(Committed(), "1;2;100;");
    InsertRow(q, 3);
    EXPECT_EQ(Committed(), "1;2;100;");
    group.Commit();
    group.End();
    EXPECT_EQ(Committed(), "1;2;3;100;");
    // Back in auto-commit: each row shows as it is posted.
    InsertRow(q, 4);
    EXPECT_EQ(Committed(), "1;2;3;4;100;");
}

TEST_F(Transactions, AGroupCommitsEverySoManyWrittenRows)
{
    db::GroupTransaction group(connection, 2);
    db::Query q(connection);
    InsertRow(q, 1);
    EXPECT_EQ(Committed(), "100;");
    InsertRow(q, 2);
    EXPECT_EQ(Committed(), "1;2;100;");
    InsertRow(q, 3);
    q.Edit();
    q.FieldByName("N").SetAsString("new");
    q.Post();  // an update counts as a written row too
    EXPECT_EQ(Committed(), "1;2;3;100;");
    // One transaction at a time: a second one is refused, and the group
    // goes on with its commit interval, as the delete below shows.
    EXPECT_THROW(db::SnapshotTransaction{connection}, std::logic_error);
    EXPECT_EQ(connection.Transactions(), db::TransactionKind::Group);
    db::Query del(connection);
    del.SetStatement({"DELETE FROM T WHERE K = 1"});
    del.ExecSql();
    EXPECT_EQ(Committed(), "1;2;3;100;");
}

// A transaction keeps what it wrote only when it is committed, whichever way
// its holder goes.
TEST_F(Transactions, WhatIsNotCommittedIsRolledBack)
{
    struct Case {
        const char* name;
        const char* committed;  // T's keys as a reader sees them afterwards
        std::function<void(Transactions&)> run;
    };
    const Case cases[] = {
        {"a scope left without a commit", "1;100;",
         [](Transactions& t) {
             db::Query q(t.connection);
             t.InsertRow(q, 1);
             db::GroupTransaction group(t.connection);
             t.InsertRow(q, 2);
             t.InsertRow(q, 3);
         }},
        {"a scope left by an error without a commit", "100;",
         [](Transactions& t) {
             try {
                 db::GroupTransaction group(t.connection);
                 db::Query q(t.connection);
                 t.InsertRow(q, 1);
                 throw base::Error("boom");
             } catch (const base::Error&) {
             }
         }},
        {"a connection destroyed in a group", "100;", [](Transactions& t) { t.RowInAGroupOfItsOwn(false); }},
        // Closing a connection never commits: only a commit does.
        {"a connection disconnected in a group", "100;", [](Transactions& t) { t.RowInAGroupOfItsOwn(true); }},
        {"a rollback, then a commit", "2;100;",
         [](Transactions& t) {
             db::GroupTransaction group(t.connection);
             db::Query q(t.connection);
             t.InsertRow(q, 1);
             t.connection.Rollback();
             q.Close();
             t.InsertRow(q, 2);
             group.Commit();
             group.End();
         }},
        // A scope must not end another's group for it: the writes stay
        // where they were, neither committed nor lost.
        {"a scope opened over a group with writes", "1;100;",
         [](Transactions& t) {
             db::GroupTransaction group(t.connection);
             db::Query q(t.connection);
             t.InsertRow(q, 1);
             EXPECT_THROW(db::SnapshotTransaction(t.connection), std::logic_error);
             EXPECT_EQ(t.Committed(), "100;");
             group.Commit();
             group.End();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeDatabase(Schema);
        c.run(*this);
        connection.Disconnect();
        EXPECT_EQ(Committed(), c.committed);
        EXPECT_EQ(connection.Transactions(), db::TransactionKind::AutoCommit);
    }
}

// A failure inside a group leaves exactly the rows a commit per row would
// have left: those before the failing statement, and not its own.
TEST_F(Transactions, AFailingStatementKeepsEveryRowBeforeItAndNothingOfItself)
{
    struct Case {
        const char* name;
        const char* twinsAfter;  // U's names as a reader sees them afterwards
        std::function<void(Transactions&, db::Query&)> fail;
    };
    const Case cases[] = {
        {"value too long", "a;a;", [](Transactions& t, db::Query& q) { t.InsertRow(q, 3, "too long"); }},
        {"key violation", "a;a;", [](Transactions& t, db::Query& q) { t.InsertRow(q, 1); }},
        // Found by its values, the edited row has a twin: both change, as
        // they did in auto-commit, and the edit is reported.
        {"update of more than one row", "b;b;",
         [](Transactions&, db::Query& q) {
             db::Query twins(q.GetConnection());
             twins.SetStatement({"SELECT * FROM U"});
             twins.Open();
             twins.Edit();
             twins.FieldByName("N").SetAsString("b");
             twins.Post();
         }},
        {"missing table", "a;a;",
         [](Transactions&, db::Query& q) {
             db::Query missing(q.GetConnection());
             missing.SetStatement({"DELETE FROM Missing WHERE K = 1"});
             missing.ExecSql();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeDatabase(Schema);
        bool failed = false;
        {
            db::GroupTransaction group(connection);
            try {
                db::Query q(connection);
                InsertRow(q, 1);
                InsertRow(q, 2);
                c.fail(*this, q);
                group.Commit();
                group.End();
            } catch (const base::Error&) {
                failed = true;
                group.KeepWhatCameBefore();
            }
        }
        connection.Disconnect();
        EXPECT_TRUE(failed);
        EXPECT_EQ(Committed(), "1;2;100;");
        db::Connection other;
        Configure(other);
        db::Query twins(other);
        twins.SetStatement({"SELECT N FROM U"});
        std::string names;
        for (twins.Open(); !twins.Eof(); twins.Next()) names += twins.FieldByName("N").AsString() + ";";
        EXPECT_EQ(names, c.twinsAfter);
    }
}

// A fault (here missing rights, as after a full disk or a damaged page) is
// the last thing the database hears of: the group's rows before it are
// rolled back, not committed, and every later statement, commit or row
// raises the same fault without reaching the engine. An ordinary error
// leaves the connection as it was, the rows before it kept.
TEST_F(Transactions, AFaultEndsAllWritingWhileAnOrdinaryErrorKeepsWhatCameBefore)
{
    struct Case {
        const char* name;
        const char* statement;
        const char* committed;  // T's keys as a reader sees them afterwards
        bool fault;
    };
    const Case cases[] = {
        {"a table the user may not write", "INSERT INTO P (A) VALUES (1)", "100;", true},
        {"a value too long", "INSERT INTO T (K, N) VALUES (5, 'long')", "1;2;100;", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeDatabase(std::string(Schema) + "CREATE TABLE P (A INTEGER);\nGRANT ALL ON T TO NOBODY;\n");
        // A connection of its own: the fault stays with it for good.
        db::Connection connection;
        Configure(connection);
        connection.RowsPerStatement = 8;
        connection.User = "NOBODY";  // embedded, any name attaches
        std::string first;
        {
            db::GroupTransaction group(connection);
            db::Query q(connection);
            InsertRow(q, 1);
            InsertRow(q, 2);
            db::Query failing(connection);
            failing.SetStatement({c.statement});
            try {
                failing.ExecSql();
                ADD_FAILURE() << "no error";
            } catch (const base::Error& e) {
                first = e.what();
            }
            const db::ConnectionCounters before = connection.Counters();
            const auto later = [&](const char* what, const std::function<void()>& step) {
                SCOPED_TRACE(what);
                try {
                    step();
                    EXPECT_FALSE(c.fault) << "went on after the fault";
                } catch (const base::Error& e) {
                    EXPECT_TRUE(c.fault) << e.what();
                    EXPECT_EQ(e.what(), first) << "a later step must tell the fault itself";
                }
            };
            later("a read", [&] {
                db::Query read(connection);
                read.SetStatement({"SELECT K FROM T"});
                read.Open();
            });
            later("a held row", [&] { InsertRow(q, 3); });
            later("a commit", [&] { connection.Commit(); });
            EXPECT_EQ(connection.Attached().Current().Faulted(), c.fault);
            if (c.fault) {
                EXPECT_EQ(connection.Counters().executions, before.executions) << "a statement reached the engine";
                EXPECT_EQ(connection.Counters().prepares, before.prepares) << "a statement reached the engine";
            } else {
                db::Query drop(connection);
                drop.SetStatement({"DELETE FROM T WHERE K = 3"});
                drop.ExecSql();
                group.Commit();
                group.End();
            }
        }
        EXPECT_NO_THROW(connection.Disconnect());
        if (c.fault) {
            EXPECT_THROW(connection.Connect(), base::Error) << "attached again after the fault";
        }
        EXPECT_EQ(Committed(), c.committed);
    }
}

// Rows posted in a group travel together; one that fails raises the error
// it raises alone, once the rows before it are written, and nothing after
// it is written.
TEST_F(Transactions, HeldBackRowsAreWrittenInOrderAndAFailingOneRaisesItsOwnError)
{
    std::string alone;
    {
        db::Query q(connection);
        try {
            InsertRow(q, 1, "too long");
        } catch (const base::Error& e) {
            alone = e.what();
        }
    }
    ASSERT_FALSE(alone.empty());
    {
        connection.Disconnect();
        MakeDatabase(Schema);
        db::GroupTransaction group(connection);
        db::Query q(connection);
        InsertRow(q, 1);
        const unsigned long long before = connection.Counters().executions;
        for (int k = 2; k <= 64; ++k) InsertRow(q, k);
        group.Commit();
        group.End();
        // Sixty-four rows, eight statements: round trips are what a server charges for.
        EXPECT_LE(connection.Counters().executions - before, 8u);
        connection.Disconnect();
        std::string expected;
        for (int k = 1; k <= 64; ++k) expected += std::to_string(k) + ";";
        EXPECT_EQ(Committed(), expected + "100;");
    }
    for (const int rowsBefore : {0, 1, 5, 40}) {
        SCOPED_TRACE(std::to_string(rowsBefore) + " rows before the failing one");
        MakeDatabase(Schema);
        std::string raised;
        {
            db::GroupTransaction group(connection);
            try {
                db::Query q(connection);
                for (int k = 1; k <= rowsBefore; ++k) InsertRow(q, k);
                InsertRow(q, 50, "too long");
                for (int k = 51; k < 60; ++k) InsertRow(q, k);
                group.Commit();
                group.End();
            } catch (const base::Error& e) {
                raised = e.what();
                group.KeepWhatCameBefore();
            }
        }
        connection.Disconnect();
        EXPECT_EQ(raised, alone);
        std::string expected;
        for (int k = 1; k <= rowsBefore; ++k) expected += std::to_string(k) + ";";
        EXPECT_EQ(Committed(), expected + "100;");
    }
}

// Edits are held with the inserts, in one batch of every table, and go in
// the order they were posted. An edit that finds other than its one row
// raises its count's error, its change made, once the rows before it are
// written; the rows after it are not. The outcome is the one a statement
// per row gives.
TEST_F(Transactions, HeldEditsOfOtherThanOneRowStopTheBatchWhereAStatementPerRowWould)
{
    struct Case {
        const char* name;
        const char* error;
        const char* keys;    // of T, committed
        const char* others;  // U's rows, committed
    };
    const Case cases[] = {
        {"an edit of twin rows", "2 record(s) updated. Only one record should have been updated.", "1;2;100;",
         "7 z;7 z;8 c;"},
        {"an edit of a row deleted meanwhile", "0 record(s) updated. Only one record should have been updated.",
         "1;2;", "7 a;7 a;8 c;"},
    };
    for (const Case& c : cases) {
        for (const int perStatement : {1, 8}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(perStatement) + " rows per statement");
            connection.Disconnect();
            MakeDatabase(std::string(Schema) + "INSERT INTO U VALUES (8, 'b');\n");
            connection.RowsPerStatement = perStatement;
            const bool twins = std::string(c.name) == cases[0].name;
            std::string raised;
            {
                db::GroupTransaction group(connection);
                try {
                    db::Query t(connection), u(connection);
                    t.SetStatement({"SELECT * FROM T"});
                    t.Open();
                    u.SetStatement({"SELECT * FROM U ORDER BY N DESC"});
                    u.Open();
                    if (!twins) {
                        db::Connection other;
                        Configure(other);
                        db::Query gone(other);
                        gone.SetStatement({"DELETE FROM T WHERE K = 100"});
                        gone.ExecSql();
                    }
                    InsertRow(t, 1);
                    u.Edit();  // 8 b, the one row of its values
                    u.FieldByName("N").SetAsString("c");
                    u.Post();
                    InsertRow(t, 2);
                    if (twins) {
                        u.Next();  // 7 a, twice
                        u.Edit();
                        u.FieldByName("N").SetAsString("z");
                    } else {
                        ASSERT_TRUE(t.Locate("K", {100}));  // gone
                        t.Edit();
                        t.FieldByName("N").SetAsString("new");
                    }
                    (twins ? u : t).Post();
                    InsertRow(t, 3);
                    group.Commit();
                    group.End();
                } catch (const base::Error& e) {
                    raised = e.what();
                    group.KeepWhatCameBefore();
                }
            }
            EXPECT_EQ(raised, c.error);
            EXPECT_EQ(Committed(), c.keys);
            EXPECT_EQ(SeenByAnother("SELECT A, N FROM U ORDER BY A, N DESC", {"A", "N"}, " "), c.others);
        }
    }
}

// When a row held back fails and an error of another row comes first to
// light, the box must still tell the held row's error, as it would have come
// first with a commit per row; and what came before that row stays.
TEST_F(Transactions, TheFirstFailingRowIsTheOneTold)
{
    std::string alone;
    try {
        db::Query q(connection);
        InsertRow(q, 1, "too long");
    } catch (const base::Error& e) {
        alone = e.what();
    }
    ASSERT_FALSE(alone.empty());
    for (const int rowsBefore : {0, 3, 9}) {
        SCOPED_TRACE(std::to_string(rowsBefore) + " rows before the failing one");
        connection.Disconnect();
        MakeDatabase(Schema);
        std::string told;
        try {
            db::GroupTransaction group(connection);
            try {
                db::Query q(connection);
                for (int k = 1; k <= rowsBefore; ++k) InsertRow(q, k);
                InsertRow(q, 50, "too long");  // held, not sent yet
                q.Insert();
                q.FieldByName("K").SetAsString("x");  // the program's own error, raised here
                q.Post();
                group.Commit();
                group.End();
            } catch (const base::Error&) {
                group.KeepWhatCameBefore();
                throw;
            }
        } catch (const base::Error& e) {
            told = e.what();
        }
        EXPECT_EQ(told, alone);
        std::string expected;
        for (int k = 1; k <= rowsBefore; ++k) expected += std::to_string(k) + ";";
        EXPECT_EQ(Committed(), expected + "100;");
    }
}

// The tally counts what the database holds after each commit: a row held
// back, rolled back, or in a group whose commit failed is not counted, nor
// is an edit that sent nothing.
TEST_F(Transactions, TheTallyCountsWhatCommittedTransactionsHold)
{
    // A commit fails (an ordinary error, not a fault) when the transaction
    // wrote a row named 'bad'.
    const std::string schema = std::string(Schema) + R"(
SET TERM ^;
CREATE TRIGGER MARK FOR T AFTER INSERT AS
BEGIN
  IF (NEW.N = 'bad') THEN RDB$SET_CONTEXT('USER_TRANSACTION', 'BAD', '1');
END^
CREATE EXCEPTION REFUSED 'commit refused'^
CREATE TRIGGER REFUSE ON TRANSACTION COMMIT AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'BAD') = '1') THEN EXCEPTION REFUSED;
END^
SET TERM ;^
)";
    struct Case {
        const char* name;
        const char* committed;  // T's keys afterwards
        long long added, changed, deleted;
        std::function<void(Transactions&, db::Query&)> run;
    };
    const Case cases[] = {
        {"auto-commit: rows, an edit, an edit that changes nothing, a delete", "1;100;", 2, 1, 1,
         [](Transactions& t, db::Query& q) {
             t.InsertRow(q, 1, "ok", "T");
             t.InsertRow(q, 2, "ok", "T");
             q.First();
             q.Edit();
             q.FieldByName("N").SetAsString("new");
             q.Post("T");
             q.Edit();
             q.FieldByName("N").SetAsString("new");
             q.Post("T");
             db::Query del(t.connection);
             del.SetStatement({"DELETE FROM T WHERE K = 2"});
             del.ExecSql("T", db::WriteKind::Deleted);
         }},
        {"a group: committed rows only", "1;2;100;", 2, 0, 0,
         [](Transactions& t, db::Query& q) {
             db::GroupTransaction group(t.connection);
             t.InsertRow(q, 1, "ok", "T");
             t.InsertRow(q, 2, "ok", "T");
             EXPECT_TRUE(t.connection.Tally().Written().empty()) << "rows counted before their commit";
             group.Commit();
             group.End();
             db::GroupTransaction more(t.connection);
             t.InsertRow(q, 3, "ok", "T");
             t.InsertRow(q, 4, "ok", "T");
         }},
        {"a group: a held row fails, those before it are counted", "1;2;3;100;", 3, 0, 0,
         [](Transactions& t, db::Query& q) {
             db::GroupTransaction group(t.connection);
             for (int k = 1; k <= 3; ++k) t.InsertRow(q, k, "ok", "T");
             t.InsertRow(q, 4, "too long", "T");
             for (int k = 5; k <= 7; ++k) t.InsertRow(q, k, "ok", "T");
             EXPECT_THROW(group.Commit(), base::Error);
         }},
        // The failed group is rolled back, not left open: a key it held is
        // free at once for the next write.
        {"a group whose commit fails", "1;2;100;", 2, 0, 0,
         [](Transactions& t, db::Query& q) {
             db::GroupTransaction group(t.connection);
             t.InsertRow(q, 1, "ok", "T");
             t.connection.Commit();
             t.InsertRow(q, 2, "ok", "T");
             t.InsertRow(q, 3, "bad", "T");
             try {
                 group.Commit();
                 ADD_FAILURE() << "the commit went through";
             } catch (const base::Error& e) {
                 EXPECT_NE(std::string(e.what()).find("commit refused"), std::string::npos) << e.what();
             }
             EXPECT_NO_THROW(t.InsertRow(q, 2, "ok", "T"));
             group.Commit();
         }},
        {"an error in flight, then a commit that fails", "100;", 0, 0, 0,
         [](Transactions& t, db::Query& q) {
             db::GroupTransaction group(t.connection);
             try {
                 t.InsertRow(q, 1, "bad", "T");
                 throw base::Error("in flight");
             } catch (const base::Error&) {
                 EXPECT_NO_THROW(group.KeepWhatCameBefore()) << "the failure in flight came first";
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeDatabase(schema);
        {
            db::Query q(connection);
            c.run(*this, q);
        }
        connection.Disconnect();
        EXPECT_EQ(Committed(), c.committed);
        long long added = 0, changed = 0, deleted = 0;
        for (const db::TableWrites& w : connection.Tally().Written()) {
            EXPECT_EQ(w.table, "T");
            added += w.added;
            changed += w.changed;
            deleted += w.deleted;
        }
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(deleted, c.deleted);
        connection.Tally().Clear();
    }
}

// A held transaction ends as a commit would: a fault its connection met is
// raised there, also one that a caller caught and dropped (a guarded phase
// does), so a run does not go on to report success after it. Ended, the
// connection is back in auto-commit either way.
TEST_F(Transactions, EndingAHeldTransactionRaisesAFaultItsConnectionMet)
{
    const db::DatabaseError fault("I/O error during \"write\" operation", "", -902, 335544344);
    for (const bool snapshot : {true, false}) {
        SCOPED_TRACE(snapshot ? "a snapshot" : "a group");
        db::Connection own;
        Configure(own);
        std::unique_ptr<db::HeldTransaction> held;
        if (snapshot) held = std::make_unique<db::SnapshotTransaction>(own);
        else held = std::make_unique<db::GroupTransaction>(own);
        EXPECT_EQ(KeysThrough(own), "100;");
        // Noted and raised where it was met, then dropped by the caller.
        own.MutableFaults().Note(fault);
        try {
            held->End();
            ADD_FAILURE() << "the fault went unreported";
        } catch (const db::DatabaseError& e) {
            EXPECT_EQ(e.Category(), db::ErrorCategory::Fault);
            EXPECT_NE(std::string(e.what()).find("I/O error"), std::string::npos) << e.what();
        }
        EXPECT_EQ(own.Transactions(), db::TransactionKind::AutoCommit);
    }
    // Without a fault it ends quietly.
    db::SnapshotTransaction clean(connection);
    EXPECT_EQ(KeysThrough(connection), "100;");
    EXPECT_NO_THROW(clean.End());
}

TEST_F(Transactions, ASnapshotReadsTheDatabaseAsItStoodAtItsFirstRead)
{
    db::Connection writer;
    Configure(writer);
    db::Query change(writer);
    const auto readName = [this] {
        db::Query q(connection);
        q.SetStatement({"SELECT N FROM T WHERE K = 100"});
        q.Open();
        return q.FieldByName("N").AsString();
    };
    {
        db::SnapshotTransaction snapshot(connection);
        EXPECT_EQ(readName(), "old");
        change.SetStatement({"UPDATE T SET N = 'new' WHERE K = 100"});
        change.ExecSql();
        EXPECT_EQ(readName(), "old");
        EXPECT_EQ(KeysThrough(connection), "100;");
        snapshot.End();
        EXPECT_EQ(readName(), "new");
    }
    // Read committed again: a change shows at the next read.
    change.SetStatement({"UPDATE T SET N = 'ago' WHERE K = 100"});
    change.ExecSql();
    EXPECT_EQ(readName(), "ago");
}

}  // namespace
