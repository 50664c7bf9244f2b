#include "db/sql/HeldTransaction.h"

#include <stdexcept>

namespace db {

HeldTransaction::HeldTransaction(Connection& connection, TransactionOptions options) : connection_(connection)
{
    connection_.Open(options);
}

HeldTransaction::~HeldTransaction() { EndQuietly(); }

void HeldTransaction::End()
{
    if (ended_) return;
    EndQuietly();
    connection_.MutableFaults().Check();
}

void HeldTransaction::EndQuietly() noexcept
{
    if (ended_) return;
    ended_ = true;
    connection_.EndHeld();
}

GroupTransaction::GroupTransaction(Connection& connection, unsigned commitEvery)
    : HeldTransaction(connection, TransactionOptions{TransactionKind::Group, commitEvery})
{
}

void GroupTransaction::Commit()
{
    if (ended_) throw std::logic_error("the group has ended");
    connection_.Commit();
}

void GroupTransaction::KeepWhatCameBefore()
{
    if (ended_) return;
    if (connection_.Faults().Tripped()) {
        // Only the rollback is left; the failure in flight is the fault or
        // came after it.
        EndQuietly();
        return;
    }
    try {
        connection_.SendHeldRows();
    } catch (...) {
        KeepQuietly();
        EndQuietly();
        throw;
    }
    KeepQuietly();
    EndQuietly();
}

void GroupTransaction::KeepQuietly() noexcept
{
    if (connection_.Faults().Tripped()) return;  // EndQuietly rolls back
    try {
        connection_.Commit();
    } catch (...) {
        // Rolled back by the failed commit. The error in flight came first
        // and is the one raised; a fault of this commit is told later.
        connection_.MutableFaults().Dropped();
    }
}

SnapshotTransaction::SnapshotTransaction(Connection& connection)
    : HeldTransaction(connection, TransactionOptions{TransactionKind::Snapshot, 0})
{
}

}  // namespace db
