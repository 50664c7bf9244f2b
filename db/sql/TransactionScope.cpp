#include "db/sql/TransactionScope.h"

namespace db {

TransactionScope::TransactionScope(Connection& connection, TransactionKind kind, unsigned commitEvery)
    : connection_(connection), foundKind_(connection.Transactions()), foundCommitEvery_(connection.CommitEvery())
{
    connection_.SetTransactionKind(kind, commitEvery);
}

TransactionScope::~TransactionScope()
{
    if (ended_) return;
    connection_.Rollback();
    Restore();
}

void TransactionScope::Commit()
{
    ended_ = true;
    try {
        connection_.Commit();
    } catch (...) {
        connection_.Rollback();
        Restore();
        throw;
    }
    Restore();
}

void TransactionScope::CommitWhatCameBefore()
{
    if (ended_) return;
    ended_ = true;
    if (connection_.Faults().Tripped()) {
        // Only the rollback is left; the failure in flight is the fault or
        // came after it.
        connection_.Rollback();
        Restore();
        return;
    }
    try {
        connection_.SendHeldRows();
    } catch (...) {
        KeepQuietly();
        Restore();
        throw;
    }
    KeepQuietly();
    Restore();
}

void TransactionScope::KeepQuietly() noexcept
{
    if (connection_.Faults().Tripped()) {
        connection_.Rollback();
        return;
    }
    try {
        connection_.Commit();
    } catch (...) {
        // Rolled back by the failed commit. The error in flight came first
        // and is the one raised; a fault of this commit is told later.
        connection_.MutableFaults().Dropped();
    }
}

void TransactionScope::Restore() noexcept
{
    try {
        connection_.SetTransactionKind(foundKind_, foundCommitEvery_);
    } catch (...) {
        // Nothing uncommitted is left by now, so only a rollback of a
        // transaction without writes could have failed here.
    }
}

}  // namespace db
