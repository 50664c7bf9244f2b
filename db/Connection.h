#pragma once
// One attachment to a Firebird database with its one transaction. The
// settings are plain members: the data module sets them, and the first
// dataset operation on an unconnected connection connects with them as they
// stand.
#include <memory>
#include <string>
#include <vector>

namespace db {

class Attachment;  // the live attachment, transaction and statement cache

class Connection {
public:
    Connection();
    ~Connection();  // disconnects, which commits
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Settings. HostName empty attaches locally by path; otherwise the locator
    // is HostName + "/" + Port + ":" + Database.
    std::string Protocol = "firebird-3.0";
    std::string HostName = "localhost";
    int Port = 3050;
    std::string Database;
    std::string LibraryLocation;  // empty: the platform's standard client library
    std::string User = "SYSDBA";
    std::string Password;
    std::string ClientCodepage = "LATIN1";
    int ConnectTimeout = 60000;   // passed to the server unchanged
    int SqlDialect = 3;

    std::string Locator() const;

    void Connect();     // no effect when connected
    void Disconnect();  // commits; no effect when not connected
    bool Connected() const;

    // Every relation name of the database (tables, views, system tables),
    // upper case, without trailing blanks.
    std::vector<std::string> GetTableNames();
    // The column names of one table in their order; an unquoted name in any
    // case is looked up in upper case. Unknown table: empty list.
    std::vector<std::string> GetColumnNames(const std::string& tableName);

    // For the dataset layer: connects when needed.
    Attachment& Live();

private:
    std::unique_ptr<Attachment> live_;
};

}  // namespace db
