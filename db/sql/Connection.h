#pragma once
// One attachment to a Firebird database with its current transaction. The
// settings are plain members: the data module sets them, and the first
// dataset operation on an unconnected connection connects with them as they
// stand.
#include <memory>
#include <string>
#include <vector>

#include "db/sql/ConnectionSettings.h"
#include "db/client/FaultLatch.h"
#include "db/sql/SqlParameters.h"
#include "db/sql/TransactionKind.h"
#include "db/sql/WriteBatch.h"
#include "db/sql/WriteTally.h"

namespace db {

class Attachment;
class ParameterList;
class PreparedStatement;
class TransactionHandle;

class Connection : public ConnectionSettings {
public:
    Connection();
    // Disconnects quietly: what was not committed is rolled back.
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Connect();     // no effect when connected; after a fault raises it again
    // Rolls back what was not committed and detaches, reporting a failure;
    // after a fault rolls back, quietly, and raises the fault if it has not
    // been raised before (a rollback met it). No effect when not connected.
    void Disconnect();
    bool Connected() const;

    // The first fault of this connection (see FaultLatch); every later use of
    // the database raises it again without reaching the server.
    const FaultLatch& Faults() const { return faults_; }
    FaultLatch& MutableFaults() { return faults_; }

    // Every relation name of the database (tables, views, system tables),
    // upper case, without trailing blanks.
    std::vector<std::string> GetTableNames();
    // The column names of one table in their order; an unquoted name in any
    // case is looked up in upper case. Unknown table: empty list.
    std::vector<std::string> GetColumnNames(const std::string& tableName);
    // Statements that stand or fall together, in a transaction of their own
    // committed once at the end: Firebird's auto-commit commits a schema
    // statement piece by piece, so a client that dies half-way could leave
    // a table the engine cannot use. Connects when needed; on a failure
    // nothing of them is kept and the database's error is raised.
    void RunInOneTransaction(const std::vector<std::string>& statements);

    // Makes the open group's writes lasting and visible to other readers,
    // reporting a failure; the group goes on. No effect without an open
    // group or when not connected. When a row held back fails, the rows before it are
    // committed and its error raised.
    void Commit();
    // Sends the rows a group holds back. When one fails (not a fault), the
    // rows before it stay in the group, uncommitted, and its error is
    // raised. No effect when nothing is held.
    void SendHeldRows();
    // Forgets the open group's writes since its last commit. No effect when not
    // connected.
    void Rollback();
    // Whether a group holds writes since its last commit.
    bool Uncommitted() const;
    // A statement the caller ran wrote rows it counted itself: they are
    // counted under countAs (see Tally), as a statement that returns its
    // count is.
    void Wrote(const std::string& countAs, WriteKind kind, unsigned long long rows);

    // What this connection's committed writes left, per table; by default a
    // tally of its own. Set before the connection connects, or it raises
    // std::logic_error: what is attached keeps the tally it was made with.
    void CountWritesIn(WriteTally& tally);
    WriteTally& Tally() { return *tally_; }

    // The attachment, connecting when needed.
    Attachment& Attached();

    // What the datasets ask of it, connecting when needed. The statement
    // prepared for text (see Attachment::Prepare), and the transaction
    // statements run in now: the held one, or auto-commit.
    std::shared_ptr<PreparedStatement> Prepare(const std::string& text, Markers markers);
    TransactionHandle& Current();
    // One row's INSERT or UPDATE in that transaction (see Transaction::Write).
    void Write(RowWrite row, std::vector<Value>* returning = nullptr);
    // A statement without a result set (see RunStatement), its rows counted
    // under countAs as kind when countAs is not empty.
    unsigned long long Run(const std::string& text, const ParameterList& params, Markers markers,
                           const std::string& countAs, WriteKind kind);

    const ConnectionCounters& Counters() const { return counters_; }
    ConnectionCounters& MutableCounters() { return counters_; }

    // The kind of the open transaction (see HeldTransaction); auto-commit
    // when none is open.
    TransactionKind Transactions() const { return held_.kind; }

private:
    friend class HeldTransaction;
    // The transaction a holder opens, which following statements run in
    // until it ends: at most one at a time. Lasts across a reconnect.
    void Open(TransactionOptions held);
    void EndHeld() noexcept;
    TransactionOptions Options() const;

    FaultLatch faults_;
    WriteTally ownTally_;
    WriteTally* tally_ = &ownTally_;
    ConnectionCounters counters_;
    TransactionOptions held_;  // auto-commit: none held
    std::unique_ptr<Attachment> attachment_;  // uses the members above; the destructor ends it first
};

}  // namespace db
