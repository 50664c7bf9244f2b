#pragma once
// A stretch of a connection's work in a transaction of another kind than the
// one it found: set when the scope opens, and the kind found back when it
// ends. What the scope's transaction wrote lasts only if the scope commits
// it; a scope left any other way rolls it back.
#include "db/sql/Connection.h"

namespace db {

class TransactionScope {
public:
    // The connection's transaction must hold nothing uncommitted (see
    // Connection::SetTransactionKind).
    TransactionScope(Connection& connection, TransactionKind kind, unsigned commitEvery = 0);
    // Not ended: rolls back, quietly, what was not committed.
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    // Commits and ends the scope, reporting a failure; after a failure the
    // scope has ended too, its uncommitted writes rolled back.
    void Commit();
    // For a failure on its way to the user: keeps what was written before
    // it, as a commit per statement would have, and ends the scope. After a
    // fault nothing is kept. A row held back that fails on the way came
    // before the failure in flight: the rows before it are kept, and its
    // error is raised in place of the other. A commit that fails here is
    // not told: the failure in flight came first, and nothing of the
    // group is counted as written.
    void CommitWhatCameBefore();

private:
    void KeepQuietly() noexcept;
    void Restore() noexcept;

    Connection& connection_;
    TransactionKind foundKind_;
    unsigned foundCommitEvery_;
    bool ended_ = false;
};

}  // namespace db
