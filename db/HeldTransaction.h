#pragma once
// A transaction of its own on a connection's attachment, beside the
// connection's auto-commit one. Dropped without Commit() it rolls back:
// nothing it wrote is kept, and every lock it took goes with it, also when
// the process dies, since the server then rolls it back itself, or when the
// connection is closed first.
#include <vector>

#include "db/FbHandles.h"

namespace db {

class Attachment;

class HeldTransaction {
public:
    // Read committed, read-write, no wait: a conflict is reported at once.
    explicit HeldTransaction(Attachment& attachment);
    ~HeldTransaction();  // rolls back quietly
    HeldTransaction(const HeldTransaction&) = delete;
    HeldTransaction& operator=(const HeldTransaction&) = delete;

    // One statement without parameters or result; raises DatabaseError.
    void Execute(const std::string& utf8Text, unsigned sqlDialect);
    void Commit();  // keeps what it wrote; raises on failure
    // Quiet; a fault it meets is kept by the attachment's latch, untold.
    // No effect when already ended.
    void Rollback();
    // Rolls back and lets go of the attachment, raising a fault the
    // connection has met and not told yet (this rollback's, for one).
    void End();
    // The attachment is going: roll back now and never touch it again.
    void Orphan();

private:
    Attachment* attachment_;
    Firebird::ITransaction* transaction_ = nullptr;
};

}  // namespace db
