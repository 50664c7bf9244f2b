#pragma once
// A transaction of an attachment: of a kind chosen when it is made, started
// at its first use, and kept only when committed. Commit() is the one way
// to commit: the group's own interval calls it too. Left any other way,
// destroyed, or rolled back, it keeps nothing.
//
// A group holds back the rows posted to it in its batch (see WriteBatch)
// and sends them at its gate (see TransactionHandle) and before it commits.
// What the server wrote is counted for the run log as the server writes it,
// and told to the tally only once it is committed.
#include <cstddef>
#include <string>
#include <vector>

#include "db/client/FbHandles.h"
#include "db/sql/Session.h"
#include "db/sql/TransactionHandle.h"
#include "db/sql/TransactionKind.h"
#include "db/sql/WriteBatch.h"
#include "db/sql/WriteTally.h"

namespace db {

class StatementCache;

class Transaction : public TransactionHandle {
public:
    // tally, when not null, hears what committed; it outlives the transaction.
    Transaction(Session& session, StatementCache& statements, TransactionOptions options, WriteTally* tally);
    // Rolls back, quietly, what was not committed: a destructor cannot report.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Whether the database failed under it: nothing more may be written.
    bool Faulted() const { return faulted_; }
    // Whether it holds writes not committed yet, sent or held.
    bool Uncommitted() const { return written_; }

    // Starts it on the server, through the session's gate, when it was not.
    Firebird::ITransaction* Started() override;

    // One row's INSERT or UPDATE. In a group, where nothing comes back for
    // the row, it may be held and sent with others; its error, if any, is
    // then raised where they are sent. Otherwise written now; returning,
    // when given, receives what the statement returns. An UPDATE that
    // touches other than one row raises its count's error, once written.
    void Write(RowWrite row, std::vector<Value>* returning = nullptr);
    // A statement that wrote has run: its rows are counted under countAs
    // (when not empty), and a group commits every so many such statements.
    void Wrote(const std::string& countAs, WriteKind kind, unsigned long long rows);
    // Sends the rows held back; raises the first one's error that fails,
    // the rows before it written.
    void SendHeldRows();
    // One statement without parameters or result (a lock's row, a schema
    // change), through its gate.
    void ExecuteImmediate(const std::string& utf8Text);

    // Sends what is held, then commits; the next use starts another. When a
    // held row fails (not a fault), the rows before it are committed and its
    // error raised. When the commit fails, the transaction is rolled back
    // and the error raised. After a fault only a rollback is left.
    void Commit();
    // Forgets what is held and rolls back what was sent, quietly.
    void Rollback() noexcept;
    // The attachment is going: rolled back now, and its session never used
    // again.
    void EndQuietly() noexcept;
    // Rolls back and lets go of the session, raising a fault the connection
    // met and has not told yet (this rollback's, for one). When its writes
    // are undone by a statement (UndoneBy), that statement and a commit end
    // it instead, and raise what they meet.
    void End();
    // Its writes are undone at its End by this statement (a rollback to a
    // savepoint) and a commit, which reports a page it could not write.
    void UndoneBy(std::string statement);

private:
    void BeforeCall() override;
    void Send(void (WriteBatch::*send)());
    Session& OwnSession();  // raises once it has ended quietly
    void CommitOnServer();
    void CountTowardsCommit();
    // Rows the server has written, counted under countAs (when not empty):
    // told at once in auto-commit, at the commit in a group.
    void Counted(const std::string& countAs, WriteKind kind, unsigned long long rows);
    void TellAutoCommitted();
    void Ended(bool committed) noexcept;
    bool Group() const { return options_.kind == TransactionKind::Group; }

    Session* session_;  // null once it has ended quietly
    TransactionOptions options_;
    WriteTally* const tally_;
    bool faulted_ = false;
    bool written_ = false;  // since it began, held rows included
    bool sending_ = false;  // its held rows are on their way: their own statements send nothing
    unsigned writtenSinceCommit_ = 0;
    std::string undoneBy_;
    Owned<Firebird::ITransaction> handle_;
    TableCounts pending_;  // what the server wrote since the last commit; before batch_, which counts into it
    WriteBatch batch_;
};

}  // namespace db
