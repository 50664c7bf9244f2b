#pragma once
// A fresh database per test, reached through the embedded engine.
#include <gtest/gtest.h>

#include <string>

#include "TestBed.h"
#include "db/Connection.h"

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

    std::string path;
    db::Connection connection;
};
