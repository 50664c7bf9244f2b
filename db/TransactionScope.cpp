#include "db/TransactionScope.h"

namespace db {

TransactionScope::TransactionScope(Connection& connection, TransactionKind kind, unsigned commitEvery)
    : connection_(connection)
{
    connection_.SetTransactionKind(kind, commitEvery);
}

TransactionScope::~TransactionScope()
{
    if (ended_) return;
    try {
        End();
    } catch (...) {
        // A destructor cannot report; the failure that brought us here is
        // already on its way to the caller.
    }
}

void TransactionScope::End()
{
    ended_ = true;
    connection_.SetTransactionKind(TransactionKind::AutoCommit);
}

}  // namespace db
