#include "db/sql/Transaction.h"

#include <exception>
#include <utility>

#include "base/Error.h"
#include "db/client/Latin1.h"
#include "db/client/XpbBuilder.h"

namespace db {

Transaction::Transaction(Session& session, StatementCache& statements, TransactionOptions options,
                         WriteTally* tally)
    : session_(&session),
      options_(options),
      tally_(tally),
      batch_(session, statements, *this, pending_)
{
}

Transaction::~Transaction() { Rollback(); }

Session& Transaction::OwnSession()
{
    if (!session_) throw base::Error("A transação terminou com a conexão");
    return *session_;
}

Firebird::ITransaction* Transaction::Started()
{
    if (handle_) return handle_.get();
    Session& session = OwnSession();
    XpbBuilder tpb(session.Lib(), Firebird::IXpbBuilder::TPB);
    if (options_.kind == TransactionKind::Snapshot) {
        // Reads only, all of them at the moment the transaction starts.
        tpb.Tag(isc_tpb_read);
        tpb.Tag(isc_tpb_concurrency);
        tpb.Tag(isc_tpb_nowait);
    } else {
        tpb.Tag(isc_tpb_write);
        tpb.Tag(isc_tpb_read_committed);
        tpb.Tag(isc_tpb_rec_version);
        tpb.Tag(isc_tpb_nowait);
        if (options_.kind == TransactionKind::AutoCommit) tpb.Tag(isc_tpb_autocommit);
    }
    Status st(session.Lib(), &session.Faults());
    Firebird::ITransaction* started =
        session.Through([&] { return session.Raw()->startTransaction(&st, tpb.Length(), tpb.Buffer()); });
    handle_ = Owned<Firebird::ITransaction>(session.Lib(), started, &session.Faults());
    return started;
}

void Transaction::Write(RowWrite row, std::vector<Value>* returning)
{
    OwnSession().Faults().Check();
    // Held only where nothing comes back for the row and a commit comes
    // later anyway.
    if (returning == nullptr && options_.rowsPerStatement > 1 && Group()) {
        written_ = true;
        batch_.Add(std::move(row), options_.rowsPerStatement);
        if (batch_.Full()) Send(&WriteBatch::SendFullBlocks);
        CountTowardsCommit();
        return;
    }
    if (Group()) written_ = true;  // an UPDATE of the wrong count raises after writing
    try {
        batch_.WriteAlone(row, returning);
    } catch (...) {
        TellAutoCommitted();
        throw;
    }
    TellAutoCommitted();
    if (Group()) CountTowardsCommit();
}

void Transaction::Wrote(const std::string& countAs, WriteKind kind, unsigned long long rows)
{
    Counted(countAs, kind, rows);
    if (!Group()) return;
    written_ = true;
    CountTowardsCommit();
}

void Transaction::Counted(const std::string& countAs, WriteKind kind, unsigned long long rows)
{
    if (countAs.empty()) return;
    pending_.Add(countAs, kind, rows);
    TellAutoCommitted();
}

void Transaction::TellAutoCommitted()
{
    // In auto-commit each statement is committed as it completes.
    if (options_.kind != TransactionKind::AutoCommit || pending_.Empty()) return;
    if (tally_) tally_->Committed(pending_);
    pending_.Clear();
}

void Transaction::CountTowardsCommit()
{
    if (options_.commitEvery != 0 && ++writtenSinceCommit_ >= options_.commitEvery) Commit();
}

void Transaction::SendHeldRows() { Send(&WriteBatch::SendHeldRows); }

void Transaction::Send(void (WriteBatch::*send)())
{
    // The statements that carry the rows run in this transaction, and its
    // gate must not send them again from under them.
    if (sending_ || batch_.Empty()) return;
    sending_ = true;
    struct Sent {
        bool& sending;
        ~Sent() { sending = false; }
    } sent{sending_};
    (batch_.*send)();
}

void Transaction::BeforeCall()
{
    OwnSession().Faults().Check();
    SendHeldRows();
}

void Transaction::ExecuteImmediate(const std::string& utf8Text)
{
    Session& session = OwnSession();
    Status st(session.Lib(), utf8Text, &session.Faults());
    const std::string text = Utf8ToLatin1(utf8Text);
    Through(session, [&] {
        session.Raw()->execute(&st, Started(), 0, text.c_str(), session.Dialect(), nullptr, nullptr, nullptr, nullptr);
    });
}

void Transaction::Commit()
{
    // After a fault, what came before is not committed either: only the
    // rollback is left.
    if (OwnSession().Faults().Tripped()) {
        Rollback();
        faulted_ = true;
        session_->Faults().Check();
    }
    std::exception_ptr heldRowError;
    try {
        SendHeldRows();
    } catch (...) {
        if (session_->Faults().Tripped()) {
            Rollback();
            faulted_ = true;
            throw;
        }
        // What was written before the failing row stays, as it would have
        // with a commit per row; the row's error came first and is the one
        // told, whatever the commit meets.
        heldRowError = std::current_exception();
    }
    try {
        CommitOnServer();
    } catch (...) {
        if (!heldRowError) throw;
        // The row's error came first and is the one raised; a fault of this
        // commit is told later.
        session_->Faults().Dropped();
        std::rethrow_exception(heldRowError);
    }
    if (heldRowError) std::rethrow_exception(heldRowError);
}

void Transaction::CommitOnServer()
{
    writtenSinceCommit_ = 0;
    Firebird::ITransaction* transaction = handle_.Release();
    if (!transaction) {
        Ended(true);
        return;
    }
    Session& session = OwnSession();
    Status st(session.Lib(), &session.Faults());
    try {
        // A commit that succeeds lets go of the interface itself.
        session.Through([&] { transaction->commit(&st); });
    } catch (...) {
        // A failed commit leaves the transaction open on the server,
        // holding writes that will never be committed now, and the locks
        // on them: dropped, it is rolled back.
        Owned<Firebird::ITransaction>(session.Lib(), transaction, &session.Faults()).Drop();
        faulted_ = faulted_ || session.Faults().Tripped();
        Ended(false);
        throw;
    }
    Ended(true);
}

void Transaction::Rollback() noexcept
{
    batch_.Drop();
    writtenSinceCommit_ = 0;
    // Dropped, a transaction rolls back, on the way out: not through the
    // gate, which after a fault lets nothing else through.
    handle_.Drop();
    Ended(false);
}

void Transaction::EndQuietly() noexcept
{
    if (!session_) return;
    Rollback();
    session_ = nullptr;
}

void Transaction::End()
{
    if (!session_) return;
    FaultLatch& faults = session_->Faults();
    if (!undoneBy_.empty() && handle_ && !faults.Tripped()) {
        try {
            ExecuteImmediate(undoneBy_);
            Commit();
        } catch (...) {
            EndQuietly();
            throw;
        }
    }
    EndQuietly();
    faults.CheckUntold();
}

void Transaction::UndoneBy(std::string statement) { undoneBy_ = std::move(statement); }

void Transaction::Ended(bool committed) noexcept
{
    written_ = false;
    if (tally_ && committed && !pending_.Empty()) tally_->Committed(pending_);
    pending_.Clear();
}

}  // namespace db
