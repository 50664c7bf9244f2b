// Attaches once and prints the error's message: the client reads where its
// message file lies when it loads, so the tests run this in a process of
// its own with the environment they choose.
// Usage: db_error_probe HOST PORT DATABASE
#include <cstdio>
#include <cstdlib>
#include <string>

#include "TestBed.h"
#include "db/sql/Connection.h"
#include "db/client/DatabaseError.h"

int main(int argc, char** argv)
{
    if (argc != 4) return 2;
    db::Connection c;
    c.HostName = argv[1];
    c.Port = std::atoi(argv[2]);
    c.Database = argv[3];
    c.User = testbed::User();
    c.Password = testbed::Password();
    try {
        c.Connect();
    } catch (const db::DatabaseError& e) {
        std::printf("%s\ngds=%ld sqlcode=%d\n", e.what(), e.GdsCode(), e.SqlCode());
        return 0;
    } catch (const std::exception& e) {
        std::printf("not a database error: %s\n", e.what());
        return 1;
    }
    std::printf("attached\n");
    return 1;
}
