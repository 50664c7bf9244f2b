#pragma once
// A named lock shared by every attachment of one database, wherever the
// clients run: a row inserted into a table with a unique key, in a
// transaction of its own that never commits it. A second holder of the
// same name tries again and again until the first has undone it, or the
// server does it for a client that died, or its time-out runs out.
#include <memory>
#include <string>

#include "base/Error.h"

namespace db {

class Connection;
class Transaction;

// The lock was not granted within the time-out.
class LockTimeout : public base::Error {
public:
    using Error::Error;
};

class NamedLock {
public:
    // Connects when needed. table has one text column "Nome" under a unique
    // key; name is stored as given. timeoutSeconds <= 0 does not wait.
    // Raises LockTimeout when another holder keeps the name, DatabaseError
    // for anything else.
    NamedLock(Connection& connection, const std::string& table, const std::string& name, int timeoutSeconds);
    ~NamedLock();  // rolls back quietly; disconnecting first releases it as Release does
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    // Undoes the row and commits; raises what that meets.
    void Release();

private:
    void TryOnce(Connection& connection, const std::string& table, const std::string& name);

    std::shared_ptr<Transaction> transaction_;
};

}  // namespace db
