#pragma once
// The attached database, as every call to the server sees it: the client
// library, the attachment's handle, its fault latch and its counters, and
// the gate every call that reaches the server goes through, which checks
// the fault latch: after a fault nothing more reaches that database but the
// rollbacks and the detach.
#include <functional>
#include <utility>

#include "db/client/ClientLibrary.h"
#include "db/sql/ConnectionSettings.h"
#include "db/client/FaultLatch.h"
#include "db/client/FbHandles.h"

namespace db {

class XpbBuilder;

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

    // The gate: every call that reaches the server, but for the rollbacks
    // and the detach on the way out. A call in a transaction goes through
    // the transaction's gate (see TransactionHandle), which ends here.
    template <class Call>
    decltype(auto) Through(Call&& call)
    {
        faults_.Check();
        return call();
    }

    // Detaches, reporting a failure; the statements go with it.
    void End();
    // Detaches quietly: all that may still reach a database after a fault.
    void EndQuietly() noexcept;
    bool Attached() const { return static_cast<bool>(attachment_); }

private:
    const ClientLibrary& lib_;
    FaultLatch& faults_;
    ConnectionCounters& counters_;
    unsigned dialect_;
    Owned<Firebird::IAttachment> attachment_;
};

}  // namespace db
