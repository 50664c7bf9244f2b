#pragma once
// The attached database, as every call to the server sees it: the client
// library, the attachment's handle, its fault latch and its counters, and
// the one gate every call that reaches the server goes through.
//
// The gate checks the fault latch (after a fault nothing more reaches that
// database but the rollbacks and the detach), then sends the rows the
// current transaction holds back, so no statement, lock or schema change
// overtakes a row posted before it, and only then makes the call.
#include <functional>
#include <utility>

#include "db/client/ClientLibrary.h"
#include "db/sql/ConnectionSettings.h"
#include "db/client/FaultLatch.h"
#include "db/client/FbHandles.h"

namespace db {

class XpbBuilder;

// A transaction statements run in: started, when it was not, by the first
// call that needs it.
class TransactionHandle {
public:
    virtual Firebird::ITransaction* Started() = 0;

protected:
    ~TransactionHandle() = default;
};

class Session {
public:
    // Attaches with the settings, or raises; more adds to what the attach
    // asks for.
    Session(const ConnectionSettings& settings, FaultLatch& faults, ConnectionCounters& counters,
            const std::function<void(XpbBuilder&)>& more);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const ClientLibrary& Lib() const { return lib_; }
    Firebird::IAttachment* Raw() const { return attachment_.get(); }
    FaultLatch& Faults() { return faults_; }
    ConnectionCounters& Counters() { return counters_; }
    unsigned Dialect() const { return dialect_; }

    // The rows held back that the gate sends first.
    void BeforeEachCall(std::function<void()> send) { beforeEachCall_ = std::move(send); }

    // The gate: every call that reaches the server, but for the rollbacks
    // and the detach on the way out.
    template <class Call>
    decltype(auto) Through(Call&& call)
    {
        faults_.Check();
        if (beforeEachCall_) beforeEachCall_();
        return call();
    }

    // Detaches, reporting a failure; the statements go with it.
    void Detach();
    // Detaches quietly: all that may still reach a database after a fault.
    void Drop() noexcept;
    bool Attached() const { return static_cast<bool>(attachment_); }

private:
    const ClientLibrary& lib_;
    FaultLatch& faults_;
    ConnectionCounters& counters_;
    unsigned dialect_;
    std::function<void()> beforeEachCall_;
    Owned<Firebird::IAttachment> attachment_;
};

}  // namespace db
