// An attachment the server drops while a cursor is fetching: the fetch and
// every later use of the connection name the lost connection, never a
// leftover of the broken fetch ("Attempt to reopen an open cursor"). The
// attachment is dropped through MON$ATTACHMENTS by a second attachment, as
// a server shutting down drops it, without touching the shared server.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <thread>

#include "DbFixture.h"
#include "base/Error.h"
#include "db/sql/Attachment.h"
#include "db/sql/Transaction.h"
#include "db/client/DatabaseError.h"
#include "db/dataset/Query.h"
#include "db/sql/PreparedStatement.h"

namespace {

// Rows enough that the client must go back to the server for more after
// the first one; then a procedure that keeps its cursor busy on the server.
const char* Schema = R"(
CREATE TABLE T (A INTEGER, N VARCHAR(200));
SET TERM ^;
EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN
  WHILE (I < 20000) DO BEGIN INSERT INTO T VALUES (:I, LPAD('', 200, 'x')); I = I + 1; END
END^
CREATE PROCEDURE SLOW RETURNS (A INTEGER) AS
DECLARE UNTIL TIMESTAMP;
BEGIN
  A = 0;
  WHILE (A < 3000) DO BEGIN SUSPEND; A = A + 1; END
  UNTIL = DATEADD(30 SECOND TO CAST('NOW' AS TIMESTAMP));
  WHILE (CAST('NOW' AS TIMESTAMP) < UNTIL) DO A = A + 1;
END^
SET TERM ;^
)";

struct Where {
    const char* name;
    bool server;
};
const Where Places[] = {{"through the server", true}, {"embedded", false}};

class LostConnection : public DbFixture {
protected:
    void SetUp() override { MakeDatabase(Schema); }

    // Both attachments through the server, or both embedded; false, with a
    // failure, when the server is not there.
    bool Place(const Where& where, db::Connection& victim, db::Connection& killer)
    {
        if (where.server) {
            const testing::AssertionResult up = testbed::ServerAnswers();
            EXPECT_TRUE(up);
            if (!up) return false;
        }
        Configure(victim);
        Configure(killer);
        if (where.server) victim.HostName = killer.HostName = "localhost";
        return true;
    }

    static long long AttachmentId(db::Connection& c)
    {
        db::Query q(c);
        q.SetStatement({"SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE"});
        q.Open();
        return q.FieldByName("ID").AsInteger();
    }

    static void Drop(db::Connection& admin, long long id)
    {
        db::Query q(admin);
        q.SetStatement({"DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :Par0"});
        q.ParamAsInteger(0, id);
        q.ExecSql();
    }
};

// The codes a dropped attachment reports: shut down by the server, or the
// connection to it gone.
void ExpectLost(const db::DatabaseError& e, const std::string& step)
{
    bool lost = false;
    for (long code : {isc_att_shutdown, isc_shutdown, isc_net_read_err, isc_net_write_err, isc_network_error,
                      isc_lost_db_connection})
        lost = lost || e.Names(code);
    EXPECT_TRUE(lost) << step << ": " << e.what();
    EXPECT_FALSE(e.Names(isc_dsql_cursor_open_err)) << step << ": " << e.what();
    EXPECT_NE(std::string(e.what()).find("connection"), std::string::npos) << step << ": " << e.what();
}

// Every statement the program runs again after the failure: the one whose
// fetch broke (its cursor was open on the server), and another.
void ExpectLostAfterwards(db::Connection& connection, const std::string& brokenText)
{
    for (const std::string& text : {brokenText, brokenText, std::string("SELECT COUNT(*) AS C FROM T")}) {
        db::Query q(connection);
        q.SetStatement({text});
        try {
            q.Open();
            ADD_FAILURE() << "opened on a dropped attachment: " << text;
        } catch (const db::DatabaseError& e) {
            ExpectLost(e, "open again of " + text);
        }
    }
}

TEST_F(LostConnection, ADropBetweenTwoFetchesIsReportedThenAndAtEveryLaterUse)
{
    for (const Where& where : Places) {
        SCOPED_TRACE(where.name);
        db::Connection connection, admin;
        if (!Place(where, connection, admin)) continue;
        const long long id = AttachmentId(connection);
        const std::string text = "SELECT A, N FROM T";
        auto statement = connection.Attached().Prepare(text);
        int rows = 0;
        try {
            statement->FetchAll(connection.Attached().Current(), {}, [&](const unsigned char*) {
                if (rows++ == 0) Drop(admin, id);
            });
            ADD_FAILURE() << "every row fetched from a dropped attachment";
        } catch (const db::DatabaseError& e) {
            ExpectLost(e, "fetch");
        }
        EXPECT_LT(rows, 20000);
        statement.reset();
        ExpectLostAfterwards(connection, text);
    }
}

// The drop comes while the server is still producing rows for the open:
// what a server shutting down during a list run does to the dataset.
TEST_F(LostConnection, ADropWhileADatasetOpensIsReportedThenAndAtEveryLaterUse)
{
    for (const Where& where : Places) {
        SCOPED_TRACE(where.name);
        db::Connection connection, admin;
        if (!Place(where, connection, admin)) continue;
        const long long id = AttachmentId(connection);
        admin.Connect();
        std::atomic<bool> dropped{false};
        std::thread killer([&] {
            // A new attachment each time: the monitoring tables hold still
            // for the life of a transaction.
            for (int tries = 0; tries < 600; ++tries) {
                db::Connection look;
                Configure(look);
                look.HostName = admin.HostName;
                db::Query busy(look);
                busy.SetStatement({"SELECT COUNT(*) AS C FROM MON$STATEMENTS",
                                   "WHERE MON$ATTACHMENT_ID = :Par0 AND MON$STATE = 1",
                                   "AND MON$SQL_TEXT CONTAINING 'SLOW'"});
                busy.ParamAsInteger(0, id);
                busy.Open();
                if (busy.FieldByName("C").AsInteger() > 0) {
                    Drop(admin, id);
                    dropped = true;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        const std::string text = "SELECT A FROM SLOW";
        db::Query q(connection);
        q.SetStatement({text});
        try {
            q.Open();
            ADD_FAILURE() << "the open ended without the drop";
        } catch (const db::DatabaseError& e) {
            ExpectLost(e, "open");
        }
        killer.join();
        EXPECT_TRUE(dropped);
        EXPECT_FALSE(q.Active());
        ExpectLostAfterwards(connection, text);
    }
}

}  // namespace
