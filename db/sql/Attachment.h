#pragma once
// The live side of a Connection: the session (the attached database), the
// prepared statements, the current transaction (the one a holder opened, or
// auto-commit), and the side transactions that locks and schema changes
// take. It owns them all; none of them knows the connection. The rules
// they keep together are in docs/design.md ("How grouped writes end").
#include <memory>
#include <string>
#include <vector>

#include "db/sql/ConnectionSettings.h"
#include "db/sql/NewTypes.h"
#include "db/sql/Session.h"
#include "db/sql/StatementCache.h"
#include "db/sql/Transaction.h"

namespace db {

class FaultLatch;
class PreparedStatement;
class WriteTally;

class Attachment {
public:
    // Attaches, or raises; the current transaction is of the kind options
    // name. tally, when not null, hears what the current transactions
    // committed; it outlives the attachment.
    Attachment(const ConnectionSettings& settings, FaultLatch& faults, ConnectionCounters& counters,
               WriteTally* tally, TransactionOptions options);
    // Rolls back what was not committed, lets the locks go and detaches,
    // quietly: a destructor cannot report.
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    // Rolls back what was not committed, lets the locks go and detaches,
    // reporting a failure. After a fault: EndQuietly.
    void End();
    // Rolls back every transaction, sends nothing held and detaches,
    // quietly: all that may still reach a database after a fault.
    void EndQuietly() noexcept;

    const ClientLibrary& Lib() const { return session_.Lib(); }

    // The transaction statements run in.
    Transaction& Current() { return *current_; }
    // A new current transaction of the kind options name, for the one
    // a holder opens or ends (see HeldTransaction); the one before must
    // hold nothing uncommitted, or this raises.
    void Begin(TransactionOptions options);

    // A transaction of its own, beside the current one: a lock's, or a
    // schema change's. Ended before the detach, which the server refuses
    // while one is open; the caller may keep it longer, ended.
    std::shared_ptr<Transaction> SideTransaction();

    // The statement prepared for this UTF-8 text with markers of the kind
    // given, in the current transaction; see StatementCache for who may keep it.
    std::shared_ptr<PreparedStatement> Prepare(const std::string& text, Markers markers = Markers::Named);
    std::size_t CachedStatements() const { return statements_.Size(); }
    // Before a schema change: prepared statements may hold the old layout.
    void ForgetStatements() noexcept;

private:
    // Each by its own End: a lock's by its undoing statement and a commit.
    void EndSideTransactions();
    void RollBackSideTransactions() noexcept;
    // After the detach, which ended every statement on the server.
    void StatementsDetached() noexcept;

    WriteTally* const tally_;
    Session session_;
    NewTypes types_;
    StatementCache statements_;
    std::unique_ptr<Transaction> current_;
    std::vector<std::weak_ptr<Transaction>> side_;
};

}  // namespace db
