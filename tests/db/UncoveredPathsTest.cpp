// BLOB columns read and written through datasets, an edit whose row is gone,
// and a named lock let go, by its release or by the connection closing.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "DbFixture.h"
#include "base/Error.h"
#include "db/client/DatabaseError.h"
#include "db/dataset/Query.h"
#include "db/sql/Lock.h"

namespace {

class Blobs : public DbFixture {
protected:
    void SetUp() override
    {
        // Bytes that are no text: the program writes text only, and reads
        // a binary BLOB as the bytes it holds.
        MakeDatabase("CREATE TABLE B (ID INTEGER NOT NULL PRIMARY KEY, T BLOB SUB_TYPE TEXT, R BLOB SUB_TYPE 0);"
                     "INSERT INTO B (ID, R) VALUES (9, x'00FF01E7007A');");
    }
};

TEST_F(Blobs, TextAndBinaryBlobsReadBackAsWrittenWhateverTheirSize)
{
    // Longer than one segment the layer reads at a time.
    std::string longText;
    for (int i = 0; longText.size() < 40000; ++i) longText += "Linha " + std::to_string(i) + " ção\n";
    const struct {
        int id;
        std::string text;  // empty: NULL
        std::string raw;
    } rows[] = {{1, "Ação à vista", "plain"}, {2, longText, std::string(20000, 'r')}, {3, "", ""}};

    {
        db::Query q(connection);
        q.SetStatement({"SELECT * FROM B"});
        q.Open();
        for (const auto& r : rows) {
            q.Insert();
            q.FieldByName("ID").SetAsInteger(r.id);
            if (!r.text.empty()) q.FieldByName("T").SetAsString(r.text);
            if (!r.raw.empty()) q.FieldByName("R").SetAsString(r.raw);
            q.Post();
        }
    }
    db::Connection other;
    Configure(other);
    db::Query q(other);
    q.SetStatement({"SELECT * FROM B ORDER BY ID"});
    q.Open();
    ASSERT_EQ(q.RecordCount(), 4);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.FieldByName("ID").AsInteger(), r.id);
        EXPECT_EQ(q.FieldByName("T").IsNull(), r.text.empty());
        EXPECT_EQ(q.FieldByName("T").AsString(), r.text);
        EXPECT_EQ(q.FieldByName("R").AsString(), r.raw);
        q.Next();
    }
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 9);
    EXPECT_EQ(q.FieldByName("R").AsString(), std::string("\x00\xff\x01\xe7\x00z", 6));

    // The server holds the text in LATIN1: one byte per accented letter.
    db::Query lengths(other);
    lengths.SetStatement({"SELECT OCTET_LENGTH(T) AS N FROM B WHERE ID = 1"});
    lengths.Open();
    EXPECT_EQ(lengths.FieldByName("N").AsInteger(), 12);
}

TEST_F(Blobs, EditingARowWithBlobsChangesOnlyWhatWasSet)
{
    MakeDatabase("CREATE TABLE K (A INTEGER, T BLOB SUB_TYPE TEXT);"  // no key: found by its values
                 "INSERT INTO K VALUES (1, 'first'); INSERT INTO K VALUES (2, 'second');");
    db::Query q(connection);
    q.SetStatement({"SELECT * FROM K ORDER BY A"});
    q.Open();
    q.Edit();
    q.FieldByName("A").SetAsInteger(10);
    q.Post();
    q.Next();
    q.Edit();
    q.FieldByName("T").SetAsString("segunda");
    q.Post();

    EXPECT_EQ(SeenByAnother("SELECT * FROM K ORDER BY A", {"A", "T"}, "="), "2=segunda;10=first;");
}

class Edits : public DbFixture {
protected:
    void SetUp() override { MakeDatabase("CREATE TABLE E (A INTEGER, N VARCHAR(10)); INSERT INTO E VALUES (1, 'one');"); }
};

// Another run deleted the row after this one read it: the edit must not
// pass for written.
TEST_F(Edits, AnEditWhoseRowIsGoneFailsAndWritesNothing)
{
    db::Query q(connection);
    q.SetStatement({"SELECT * FROM E"});
    q.Open();
    {
        db::Connection other;
        Configure(other);
        db::Query del(other);
        del.SetStatement({"DELETE FROM E"});
        del.ExecSql();
    }
    q.Edit();
    q.FieldByName("N").SetAsString("changed");
    EXPECT_EQ(OwnError([&] { q.Post(); }), "0 record(s) updated. Only one record should have been updated.");
    db::Query count(connection);
    count.SetStatement({"SELECT COUNT(*) AS C FROM E"});
    count.Open();
    EXPECT_EQ(count.FieldByName("C").AsInteger(), 0);
}

class Locks : public DbFixture {
protected:
    void SetUp() override { MakeDatabase("CREATE TABLE TRAVAS (NOME VARCHAR(60) NOT NULL PRIMARY KEY);"); }

    bool FreeForOthers(const std::string& name)
    {
        db::Connection other;
        Configure(other);
        try {
            db::NamedLock lock(other, "TRAVAS", name, 0);
            return true;
        } catch (const db::LockTimeout&) {
            return false;
        }
    }

    // The engine's count of what the table stores, read off the file (by
    // fbstat, with nothing attached): the rows, the record versions and
    // the index entries, live or waiting for the garbage collector.
    std::string StoredIn(const std::string& table) const
    {
        FILE* pipe = popen(("fbstat -r -t " + table + " '" + path + "' 2>&1").c_str(), "r");
        if (!pipe) return "fbstat could not be started";
        std::string output;
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        pclose(pipe);
        std::string stored;
        for (const char* count : {"total records", "total versions", "nodes"}) {
            std::smatch found;
            if (!std::regex_search(output, found, std::regex(std::string(count) + ": ([0-9]+)"))) return output;
            stored += (stored.empty() ? "" : ", ") + std::string(count) + " " + found[1].str();
        }
        return stored;
    }
};

// Closing the connection ends the lock's transaction with it: the lock is
// let go (never committed), and the lock object, dropped later, touches
// nothing that went with the attachment.
TEST_F(Locks, DisconnectWhileALockIsHeldReleasesIt)
{
    auto lock = std::make_unique<db::NamedLock>(connection, "TRAVAS", "VENDEDOR 12", 0);
    EXPECT_FALSE(FreeForOthers("VENDEDOR 12"));
    connection.Disconnect();
    EXPECT_FALSE(connection.Connected());
    EXPECT_TRUE(FreeForOthers("VENDEDOR 12"));
    lock.reset();
    db::Query q(connection);
    q.SetStatement({"SELECT COUNT(*) AS C FROM TRAVAS"});
    q.Open();
    EXPECT_EQ(q.FieldByName("C").AsInteger(), 0);  // rolled back, never written
}

// However a lock is let go, its row leaves nothing behind for the garbage
// collector: a later run would have to write pages to collect it, on a full
// disk too.
TEST_F(Locks, LettingGoLeavesNothingInTheTable)
{
    struct Case {
        const char* name;
        void (*letGo)(db::NamedLock&, db::Connection&);
    };
    const Case cases[] = {
        {"released", [](db::NamedLock& lock, db::Connection&) { lock.Release(); }},
        {"disconnected", [](db::NamedLock&, db::Connection& connection) { connection.Disconnect(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            db::NamedLock lock(connection, "TRAVAS", "VENDEDOR 12", 0);
            c.letGo(lock, connection);
        }
        connection.Disconnect();
        // Before anyone else takes the name: taking it collects what is left.
        EXPECT_EQ(StoredIn("TRAVAS"), "total records 0, total versions 0, nodes 0");
        EXPECT_TRUE(FreeForOthers("VENDEDOR 12"));
    }
}

}  // namespace
