#pragma once
// What an attachment is made with, and what a connection has cost so far.
// Kept apart from the connection so that a second attachment to the same
// database takes every setting, also those added later, and so that the
// layers below the connection read them without knowing it.
#include <limits>
#include <string>

namespace db {

struct ConnectionSettings {
    // Only the Firebird 3.0 client interface is spoken: any other protocol
    // is refused when connecting. HostName empty attaches locally by path;
    // otherwise the locator is HostName + "/" + Port + ":" + Database.
    std::string Protocol = "firebird-3.0";
    std::string HostName = "localhost";
    int Port = 3050;
    std::string Database;
    std::string LibraryLocation;  // empty: the platform's standard client library
    std::string User = "SYSDBA";
    std::string Password;
    std::string ClientCodepage = "LATIN1";
    int ConnectTimeout = 60000;    // passed to the server unchanged
    int SqlDialect = 3;            // asked for at attach, and used for every prepare
    bool WireCompression = false;  // asked of a server for this attachment
    // Rows a group may send in one statement; 0 chooses: as many as a block
    // takes through a server, where every statement is a round trip, one
    // embedded, where a block of rows saves nothing and its compiled
    // statements cost memory.
    int RowsPerStatement = 0;

    std::string Locator() const { return HostName.empty() ? Database : HostName + "/" + std::to_string(Port) + ":" + Database; }
    std::size_t RowsPerStatementNow() const
    {
        if (RowsPerStatement > 0) return static_cast<std::size_t>(RowsPerStatement);
        // Through a server the blocks themselves set the bound.
        return HostName.empty() ? 1 : std::numeric_limits<int>::max();
    }
};

// What the connection has cost the server and the client so far, for
// benchmarks and tests: reuse shows as few prepares over many executions.
struct ConnectionCounters {
    unsigned long long prepares = 0;        // statements prepared by the server
    unsigned long long executions = 0;      // executions and cursor opens
    unsigned long long statementTexts = 0;  // statement texts a dataset built to write rows
    unsigned long long writeBlocks = 0;     // of the executions, blocks of several rows' writes
    // Rows fetched, and the bytes their values take: a text its length,
    // a fixed-length text its whole width, any other value its size. What a
    // read costs on the wire follows these, not the statement count.
    unsigned long long rowsFetched = 0;
    unsigned long long bytesFetched = 0;
};

}  // namespace db
