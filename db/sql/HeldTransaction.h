#pragma once
// A transaction its caller holds. Its kind is its type, chosen when it is
// made; from then until it ends, the connection's datasets and statements
// run in it, and a connection has at most one open. It keeps only what is
// committed: ended by name, destroyed, or left by an error, it rolls back
// what was not, and the connection goes back to committing each statement
// as it completes.
#include "db/sql/Connection.h"

namespace db {

class HeldTransaction {
public:
    // Not ended: rolls back, quietly, what was not committed.
    ~HeldTransaction();
    HeldTransaction(const HeldTransaction&) = delete;
    HeldTransaction& operator=(const HeldTransaction&) = delete;

    // Rolls back what was not committed and gives the connection back to
    // auto-commit; then, as a commit would, raises the connection's fault
    // when it met one (this rollback's, or one a caller dropped). No effect
    // once ended.
    void End();

protected:
    // Raises std::logic_error when the connection has one open already.
    HeldTransaction(Connection& connection, TransactionOptions options);
    // The same without raising: for a destructor, or an error in flight.
    void EndQuietly() noexcept;

    Connection& connection_;
    bool ended_ = false;
};

// Reads and writes that see each other at once and others only once
// committed: by Commit, and also after every commitEvery statements that
// wrote (0: only by Commit).
class GroupTransaction : public HeldTransaction {
public:
    explicit GroupTransaction(Connection& connection, unsigned commitEvery = 0);

    // Makes the writes so far lasting and visible, reporting a failure; the
    // group goes on. A failed commit rolls the group back.
    void Commit();
    // For a failure on its way to the user: keeps what was written before
    // it, as a commit per statement would have, and ends the group. After a
    // fault nothing is kept. A row held back that fails on the way came
    // before the failure in flight: the rows before it are kept, and its
    // error is raised in place of the other. A commit that fails here is
    // not told: the failure in flight came first, and nothing of the group
    // is counted as written.
    void KeepWhatCameBefore();

private:
    void KeepQuietly() noexcept;
};

// Reads only, all of them as the database stood at the first one.
class SnapshotTransaction : public HeldTransaction {
public:
    explicit SnapshotTransaction(Connection& connection);
};

}  // namespace db
