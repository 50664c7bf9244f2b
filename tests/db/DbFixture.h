#pragma once
// A fresh database per test, reached through the embedded engine.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestBed.h"
#include "base/Error.h"
#include "db/sql/Connection.h"
#include "db/client/DatabaseError.h"
#include "db/dataset/Query.h"

// The text of what step raised as the program's own error (base::Error);
// nothing raised, or the server's error (db::DatabaseError) instead, fails
// the test and gives "".
inline std::string OwnError(const std::function<void()>& step)
{
    try {
        step();
        ADD_FAILURE() << "nothing was raised";
    } catch (const db::DatabaseError& e) {
        ADD_FAILURE() << "raised as the server's error: " << e.what();
    } catch (const base::Error& e) {
        return e.what();
    }
    return "";
}

class DbFixture : public ::testing::Test {
protected:
    // Creates the database with schema, then sets up a connection to it
    // (not yet connected).
    void MakeDatabase(const std::string& schema)
    {
        path = testbed::ScratchDir() + "/test.fdb";
        testbed::CreateDatabase(path, schema);
        Configure(connection);
    }

    void Configure(db::Connection& c) const
    {
        c.HostName = "";
        c.Database = path;
        c.User = testbed::User();
        c.Password = testbed::Password();
    }

    // What another attachment reads with sql: each row's columns joined by
    // between, each row ended by ";".
    std::string SeenByAnother(const std::string& sql, const std::vector<std::string>& columns,
                              const std::string& between = "") const
    {
        db::Connection other;
        Configure(other);
        db::Query rows(other);
        rows.SetStatement({sql});
        rows.Open();
        std::string seen;
        for (; !rows.Eof(); rows.Next()) {
            for (std::size_t i = 0; i < columns.size(); ++i)
                seen += (i ? between : "") + rows.FieldByName(columns[i]).AsString();
            seen += ";";
        }
        return seen;
    }

    std::string path;
    db::Connection connection;
};
