#pragma once
// A stretch of a connection's work in a transaction of another kind than
// auto-commit: set when the scope opens, back to auto-commit when it closes.
#include "db/Connection.h"

namespace db {

class TransactionScope {
public:
    TransactionScope(Connection& connection, TransactionKind kind, unsigned commitEvery = 0);
    // Without End: commits quietly, so a run that failed keeps what it wrote
    // before the failure, as it would have in auto-commit.
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    // Commits, reporting a failure, and goes back to auto-commit.
    void End();

private:
    Connection& connection_;
    bool ended_ = false;
};

}  // namespace db
