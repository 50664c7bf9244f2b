#pragma once
// A named lock shared by every attachment of one database, wherever the
// clients run: a row inserted into a table with a unique key, in a
// transaction of its own that is never committed. A second holder of the
// same name tries again and again until the first rolls back, or the server
// does it for a client that died, or its time-out runs out.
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
    ~NamedLock();  // releases quietly; closing the connection first releases it too
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    // Raises a fault the rollback meets.
    void Release();

private:
    void TryOnce(Connection& connection, const std::string& table, const std::string& name);

    std::shared_ptr<Transaction> transaction_;
};

}  // namespace db
