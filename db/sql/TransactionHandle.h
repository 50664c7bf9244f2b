#pragma once
// A transaction as the statements that run in it see it: started, when it
// was not, by the first call that needs it, and the gate of every call made
// in it. The gate sends what the transaction holds back before the call, so
// no statement, cursor, fetch or BLOB read overtakes a row posted before it;
// the rows' own statements run in it too, and find nothing to send.
#include <utility>

#include "db/client/FbHandles.h"
#include "db/sql/Session.h"

namespace db {

class TransactionHandle {
public:
    virtual Firebird::ITransaction* Started() = 0;

    template <class Call>
    decltype(auto) Through(Session& session, Call&& call)
    {
        BeforeCall();
        return session.Through(std::forward<Call>(call));
    }

protected:
    ~TransactionHandle() = default;
    // Checks the fault latch and sends the rows held back.
    virtual void BeforeCall() = 0;
};

}  // namespace db
