// Attaching: locators, the client library, errors, and the local server.
#include <gtest/gtest.h>

#include "DbFixture.h"
#include "db/client/DatabaseError.h"
#include "db/dataset/Query.h"
#include "db/dataset/Table.h"
#include "base/Error.h"

namespace {

// A fresh Connection already has a host, so setting Database alone gives "localhost/3050:" before
// the path. Only an explicitly empty HostName drops host, port and colon together and leaves the
// bare path.
TEST(ConnectionSettings, LocatorNamesTheServerOnlyWithAHostName)
{
    db::Connection c;
    c.Database = "/data/VENDAS.FDB";
    EXPECT_EQ(c.Locator(), "localhost/3050:/data/VENDAS.FDB");
    c.HostName = "db.example";
    EXPECT_EQ(c.Locator(), "db.example/3050:/data/VENDAS.FDB");
    c.HostName = "";
    EXPECT_EQ(c.Locator(), "/data/VENDAS.FDB");
}

TEST(ConnectionSettings, AClientLibraryThatCannotBeLoadedIsAClearError)
{
    db::Connection c;
    c.HostName = "";
    c.Database = "/nonexistent/x.fdb";
    c.LibraryLocation = "/nonexistent/libfbclient.so";
    const std::string error = OwnError([&] { c.Connect(); });
    // With a start position of 0, rfind can match only at index 0, so comparing its result with 0
    // is a prefix test. Whatever text follows the quoted library path is left open.
    EXPECT_EQ(error.rfind("Não foi possível carregar a biblioteca cliente do Firebird '/nonexistent/libfbclient.so'", 0), 0u)
        << error;
    EXPECT_FALSE(c.Connected());

    // A library without the Firebird entry point.
    c.LibraryLocation = "libc.so.6";
    // The same Connection object is used again after its first failure, so a failed load must not
    // stop a later Connect from trying the new LibraryLocation.
    try {
        c.Connect();
        FAIL() << "connected through libc";
    } catch (const base::Error& e) {
        EXPECT_NE(std::string(e.what()).find("'libc.so.6' não é uma biblioteca cliente do Firebird 3"), std::string::npos)
            << e.what();
    }
}

class Connections : public DbFixture {};

TEST_F(Connections, AMissingDatabaseIsADatabaseErrorWithoutThePassword)
{
    db::Connection c;
    c.HostName = "";
    c.Database = testbed::ScratchDir() + "/missing.fdb";
    // A distinctive password, so that the search at the end of the handler would find it if the
    // message repeated the connection settings.
    c.Password = "Pw-Secret-123";
    try {
        c.Connect();
        FAIL() << "attached a missing database";
    } catch (const db::DatabaseError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("SQL Error: ", 0), 0u) << message;
        EXPECT_NE(message.find("missing.fdb"), std::string::npos) << message;
        EXPECT_NE(message.find(". Error Code: -902. "), std::string::npos) << message;
        EXPECT_EQ(message.find("Pw-Secret-123"), std::string::npos) << message;
    }
    EXPECT_FALSE(c.Connected());
}

TEST_F(Connections, StatementErrorsCarryTheStatementOutsideTheMessage)
{
    MakeDatabase("CREATE TABLE T (A INTEGER);");
    db::Query q(connection);
    q.SqlAdd("SELECT * FROM NOSUCHTABLE");
    try {
        q.Open();
        FAIL() << "opened a missing table";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.StatementText(), "SELECT * FROM NOSUCHTABLE");
        EXPECT_EQ(e.SqlCode(), -204);
        EXPECT_EQ(std::string(e.what()).rfind("SQL Error: Dynamic SQL Error SQL error code = -204 Table unknown NOSUCHTABLE", 0), 0u)
            << e.what();
    }
    // The connection stays usable after the error.
    q.SqlClear();
    // SqlAdd appends to the text already there, so without the SqlClear the failed SELECT would
    // still stand in front of this one.
    q.SqlAdd("SELECT * FROM T");
    EXPECT_NO_THROW(q.Open());
}

TEST_F(Connections, DisconnectCommitsAndTheNextOperationReconnects)
{
    MakeDatabase("CREATE TABLE T (A INTEGER);");
    db::Query q(connection);
    q.SqlAdd("INSERT INTO T VALUES (1)");
    q.ExecSql();
    // Nothing here commits the INSERT explicitly. If Disconnect rolled back instead, the SELECT
    // below would find 0 rows rather than 1.
    connection.Disconnect();
    EXPECT_FALSE(connection.Connected());
    q.SqlClear();
    q.SqlAdd("SELECT * FROM T");
    // There is no Connect call before this: Open itself has to attach again, which the Connected
    // check after it confirms.
    q.Open();
    EXPECT_TRUE(connection.Connected());
    EXPECT_EQ(q.RecordCount(), 1);
}

TEST_F(Connections, ThroughTheServerOnLocalhost)
{
    // A fatal assertion, so the test ends here when no server answers instead of failing later
    // with less obvious errors.
    ASSERT_TRUE(testbed::ServerAnswers());
    MakeDatabase("CREATE TABLE T (A INTEGER, N VARCHAR(20));");
    connection.HostName = "localhost";
    EXPECT_EQ(connection.Locator(), testbed::ServerLocator(path));
    db::Query q(connection);
    q.SqlAdd("SELECT * FROM T");
    q.Open();
    q.Insert();
    q.FieldByName("A").SetAsInteger(1);
    q.FieldByName("N").SetAsString("Ação");
    q.Post();
    // Closing and opening again makes the name come from a new SELECT, not from the row the
    // dataset still holds after Post.
    q.Close();
    q.Open();
    EXPECT_EQ(q.FieldByName("N").AsString(), "Ação");
    connection.Disconnect();

    db::Connection wrong;
    // Configure has to run before the next two assignments, so that the host and the wrong
    // password replace whatever it sets.
    Configure(wrong);
    wrong.HostName = "localhost";
    wrong.Password = "Not-The-Password-9";
    try {
        wrong.Connect();
        FAIL() << "the server accepted a wrong password";
    } catch (const db::DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("Your user name and password are not defined"), std::string::npos)
            << e.what();
        EXPECT_EQ(std::string(e.what()).find("Not-The-Password-9"), std::string::npos);
    }
}

}  // namespace
