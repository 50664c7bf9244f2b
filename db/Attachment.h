#pragma once
// The live side of a Connection: the attachment, its one transaction of the
// kind the connection asks for (started at first use) and the prepared
// statements, reused by statement text because Firebird 3 keeps no statement
// cache of its own.
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/ClientLibrary.h"
#include "db/FbHandles.h"
#include "db/InsertBatch.h"

namespace db {

class Connection;
class FaultLatch;
class HeldTransaction;
class PreparedStatement;
struct ConnectionCounters;
enum class TransactionKind;

class Attachment {
public:
    explicit Attachment(Connection& settings);  // attaches, or raises
    // Commits and detaches quietly; after a fault, rolls back instead.
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    // Commits and detaches, reporting a failure. After a fault: Abandon.
    void Close();
    // Rolls back every transaction, sends nothing held and detaches,
    // quietly: all that may still reach a database after a fault.
    void Abandon() noexcept;

    // Told of every fault a call on this attachment meets; once it holds one,
    // every statement, commit and held row raises that fault instead.
    FaultLatch& Faults() { return faults_; }

    const ClientLibrary& Lib() const { return lib_; }
    Firebird::IAttachment* Raw() const { return attachment_.get(); }
    Firebird::ITransaction* Transaction();

    // Ends the current transaction with a commit; the next statement starts
    // one of the given kind.
    void SetTransactionKind(TransactionKind kind, unsigned commitEvery);
    TransactionKind Kind() const { return kind_; }
    // Commits the current transaction, reporting a failure; the next
    // statement starts another.
    void Commit();
    // After each statement that wrote: a group commits every commitEvery of them.
    void Wrote();

    // A row for a table's INSERT, sent with others of the same table before
    // any other statement of this attachment runs, before a commit, or when
    // the batch is full. Its error, if any, is raised there.
    void Defer(const InsertBatch::Shape& shape, std::vector<InParam> row, std::size_t maxRows);
    void SendHeldRows();

    // The statement prepared for this UTF-8 text (markers :ParN or "?"),
    // prepared now when it is not cached. Holders other than the cache keep
    // it only for one use, or by weak_ptr: an evicted or forgotten statement
    // must be freed before the attachment goes.
    std::shared_ptr<PreparedStatement> Prepare(const std::string& text);
    // Before a schema change: prepared statements may hold the old layout.
    void ForgetStatements();
    std::size_t CachedStatements() const { return statements_.size(); }

    ConnectionCounters& Counters() { return counters_; }

    // Transactions of their own on this attachment (named locks): rolled
    // back before it detaches, which the server refuses while one is open.
    void Adopt(HeldTransaction* held) { ownTransactions_.push_back(held); }
    void Disown(HeldTransaction* held);

private:
    void RollBackHeld();

    using Lru = std::list<std::pair<std::string, std::shared_ptr<PreparedStatement>>>;

    const ClientLibrary& lib_;
    FaultLatch& faults_;
    ConnectionCounters& counters_;
    int dialect_;
    TransactionKind kind_;
    unsigned commitEvery_ = 0;  // 0: only when told
    unsigned writtenSinceCommit_ = 0;
    InsertBatch held_;
    bool sending_ = false;
    Owned<Firebird::IAttachment> attachment_;
    Owned<Firebird::ITransaction> transaction_;
    std::vector<HeldTransaction*> ownTransactions_;
    Lru statements_;  // most recently used first
    std::unordered_map<std::string_view, Lru::iterator> byText_;  // views into statements_
};

}  // namespace db
