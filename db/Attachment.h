#pragma once
// The live side of a Connection: the attachment, its one transaction of the
// kind the connection asks for (started at first use), the rows a group
// holds back, and the prepared statements, reused by statement text because
// Firebird 3 keeps no statement cache of its own.
//
// Two rules hold everything together:
// - A transaction rolls back unless it is committed: by Commit, by Close, or
//   by the auto-commit the connection asks for. Nothing commits on its way
//   out.
// - Rows held back go to the server before any other statement of this
//   attachment binds, runs or changes the schema, and before a commit. Each
//   place that is about to do one of those calls BeforeStatement first; no
//   getter sends anything.
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/ClientLibrary.h"
#include "db/FbHandles.h"
#include "db/WriteBatch.h"
#include "db/NewTypes.h"
#include "db/WriteTally.h"

namespace db {

class Connection;
class FaultLatch;
class HeldTransaction;
class PreparedStatement;
struct ConnectionCounters;

class Attachment {
public:
    explicit Attachment(Connection& owner);  // attaches, or raises
    // Rolls back what was not committed, lets the locks go and detaches,
    // quietly: a destructor cannot report.
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    // Commits, then lets the locks go and detaches, reporting a failure.
    // After a fault: Abandon.
    void Close();
    // Rolls back every transaction, sends nothing held and detaches,
    // quietly: all that may still reach a database after a fault.
    void Abandon() noexcept;

    // Told of every fault a call on this attachment meets; once it holds one,
    // every statement, commit and held row raises that fault instead.
    FaultLatch& Faults() { return faults_; }

    const ClientLibrary& Lib() const { return lib_; }
    Firebird::IAttachment* Raw() const { return attachment_.get(); }
    // The transaction statements run in: the one open, or a new one of the
    // kind the connection asks for. Sends nothing.
    Firebird::ITransaction* StartedTransaction();

    // Sends the rows held back, raising the first one's error that fails.
    // Called before any statement binds or runs, and before a schema change.
    void BeforeStatement();

    // Sends what is held, then commits the transaction; the next statement
    // starts another. When a held row fails (not a fault), the rows before
    // it are committed and its error raised. When the commit fails, the
    // transaction is rolled back and the error raised.
    void Commit();
    // Forgets what is held and rolls the transaction back, quietly.
    void Rollback() noexcept;
    // Whether the transaction holds writes not committed yet, sent or held.
    bool Uncommitted() const { return written_; }

    // One row's INSERT or UPDATE. In a group, where nothing comes back for
    // the row, it may be held and sent with others (see WriteBatch); its
    // error, if any, is then raised where they are sent. Otherwise it is
    // written now; returning, when given, receives what the statement
    // returns. An UPDATE that touches other than one row raises its
    // count's error, once written. Counted under the row's countAs once
    // written, when that is not empty.
    void Write(RowWrite row, std::vector<Value>* returning = nullptr);
    // A statement that wrote has run: its rows are counted under countAs
    // (when not empty), and a group commits every so many such statements.
    void Wrote(const std::string& countAs, WriteKind kind, unsigned long long rows);
    // Rows the server has written, counted under countAs (when not empty):
    // at once in auto-commit, at the commit in a group.
    void Written(const std::string& countAs, WriteKind kind, unsigned long long rows);

    // The statement prepared for this UTF-8 text (markers :ParN or "?"),
    // prepared now when it is not cached. Holders other than the cache keep
    // it only for one use, or by weak_ptr: an evicted or forgotten statement
    // must be freed before the attachment goes.
    std::shared_ptr<PreparedStatement> Prepare(const std::string& text);
    // The same, kept by the caller alone: for a large statement used a few
    // times, whose compiled request should not stay on the server.
    std::shared_ptr<PreparedStatement> PrepareUncached(const std::string& text);
    // Before a schema change: prepared statements may hold the old layout.
    void ForgetStatements();
    std::size_t CachedStatements() const { return statements_.size(); }

    ConnectionCounters& Counters() { return counters_; }
    // How this session meets Firebird 4's types (see NewTypes).
    NewTypes& Types() { return newTypes_; }

    // Transactions of their own on this attachment (named locks): rolled
    // back before it detaches, which the server refuses while one is open.
    void Adopt(HeldTransaction* held) { ownTransactions_.push_back(held); }
    void Disown(HeldTransaction* held);

private:
    void RollBackHeld();
    // After the detach, which ended every statement on the server.
    void StatementsDetached() noexcept;
    // A group commits every so many written statements, held rows included.
    void CountTowardsCommit();
    // The transaction ended with a commit (true) or without one.
    void Ended(bool committed) noexcept;

    using Lru = std::list<std::pair<std::string, std::shared_ptr<PreparedStatement>>>;

    Connection& owner_;  // the settings, the transaction kind, the counters and the tally
    const ClientLibrary& lib_;
    FaultLatch& faults_;
    ConnectionCounters& counters_;
    unsigned writtenSinceCommit_ = 0;
    bool written_ = false;  // since the transaction began, held rows included
    WriteBatch held_{*this};
    NewTypes newTypes_;
    Owned<Firebird::IAttachment> attachment_;
    Owned<Firebird::ITransaction> transaction_;
    std::vector<HeldTransaction*> ownTransactions_;
    Lru statements_;  // most recently used first
    std::unordered_map<std::string_view, Lru::iterator> byText_;  // views into statements_
};

}  // namespace db
