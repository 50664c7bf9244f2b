#include "db/Attachment.h"

#include <algorithm>

#include "db/Connection.h"
#include "db/FaultLatch.h"
#include "db/HeldTransaction.h"
#include "db/PreparedStatement.h"
#include "db/XpbBuilder.h"

namespace db {

namespace {

// A bound on how many distinct statements stay prepared per connection; the
// program uses a few dozen, so the bound only matters to a caller that
// generates texts, and then the least recently used goes first.
constexpr std::size_t MaxCachedStatements = 256;

}  // namespace

Attachment::Attachment(Connection& settings)
    : lib_(LoadClientLibrary(settings.LibraryLocation)),
      faults_(settings.MutableFaults()),
      counters_(settings.MutableCounters()),
      dialect_(settings.SqlDialect),
      kind_(settings.Transactions()),
      commitEvery_(settings.CommitEvery())
{
    XpbBuilder dpb(lib_, Firebird::IXpbBuilder::DPB);
    // File name, user and password travel as UTF-8, the program's own text.
    dpb.Tag(isc_dpb_utf8_filename);
    dpb.String(isc_dpb_user_name, settings.User);
    dpb.String(isc_dpb_password, settings.Password);
    dpb.String(isc_dpb_lc_ctype, settings.ClientCodepage);
    dpb.Int(isc_dpb_sql_dialect, settings.SqlDialect);
    dpb.Int(isc_dpb_connect_timeout, settings.ConnectTimeout);

    Firebird::IProvider* provider = lib_.master->getDispatcher();
    Status st(lib_);
    Firebird::IAttachment* att = nullptr;
    try {
        att = provider->attachDatabase(&st, settings.Locator().c_str(), dpb.Length(), dpb.Buffer());
    } catch (...) {
        provider->release();
        throw;
    }
    provider->release();
    attachment_ = Owned<Firebird::IAttachment>(lib_, att);
}

Attachment::~Attachment()
{
    try {
        SendHeldRows();
    } catch (...) {
        // A destructor cannot report.
    }
    // A fault, also one the last rows met, leaves nothing to commit.
    if (faults_.Tripped()) {
        Abandon();
        return;
    }
    held_.Drop();
    ForgetStatements();
    transaction_.Drop();
    // The locks go after the last commit, as in Close.
    RollBackHeld();
    attachment_.Drop();
}

void Attachment::Close()
{
    if (faults_.Tripped()) {
        Abandon();
        return;
    }
    // The last rows are committed before the locks go: a run that waits for
    // this seller must find them written.
    Commit();
    RollBackHeld();
    ForgetStatements();
    attachment_.Close({}, &faults_);
}

void Attachment::Abandon() noexcept
{
    RollBackHeld();
    held_.Drop();
    ForgetStatements();
    if (Firebird::ITransaction* transaction = transaction_.Release()) {
        QuietStatus st(lib_);
        transaction->rollback(&st);
        if (st.Failed()) transaction->release();
    }
    attachment_.Drop();
}

void Attachment::Disown(HeldTransaction* held)
{
    ownTransactions_.erase(std::remove(ownTransactions_.begin(), ownTransactions_.end(), held), ownTransactions_.end());
}

void Attachment::RollBackHeld()
{
    // Each lets go of the attachment as it ends, so whoever holds it later
    // finds it ended and touches nothing of ours.
    while (!ownTransactions_.empty()) ownTransactions_.back()->Orphan();
}

Firebird::ITransaction* Attachment::Transaction()
{
    // Every statement comes here first: rows held back are written before
    // anything else runs, so every read sees them and errors keep their order.
    faults_.Check();
    if (!sending_ && !held_.Empty()) SendHeldRows();
    if (transaction_) return transaction_.get();
    XpbBuilder tpb(lib_, Firebird::IXpbBuilder::TPB);
    if (kind_ == TransactionKind::Snapshot) {
        // Reads only, all of them at the moment the transaction starts.
        tpb.Tag(isc_tpb_read);
        tpb.Tag(isc_tpb_concurrency);
        tpb.Tag(isc_tpb_nowait);
    } else {
        tpb.Tag(isc_tpb_write);
        tpb.Tag(isc_tpb_read_committed);
        tpb.Tag(isc_tpb_rec_version);
        tpb.Tag(isc_tpb_nowait);
        if (kind_ == TransactionKind::AutoCommit) tpb.Tag(isc_tpb_autocommit);
    }
    Status st(lib_, &faults_);
    Firebird::ITransaction* tra = attachment_->startTransaction(&st, tpb.Length(), tpb.Buffer());
    transaction_ = Owned<Firebird::ITransaction>(lib_, tra);
    return tra;
}

void Attachment::SetTransactionKind(TransactionKind kind, unsigned commitEvery)
{
    // Set first: a commit that fails has ended the transaction anyway.
    kind_ = kind;
    commitEvery_ = commitEvery;
    Commit();
}

void Attachment::Commit()
{
    // After a fault, what came before is not committed either: only the
    // rollback is left.
    faults_.Check();
    writtenSinceCommit_ = 0;
    try {
        SendHeldRows();
    } catch (...) {
        // What was written before the failing row stays, as it would have
        // with a commit per row, unless the failure was a fault.
        if (faults_.Tripped()) throw;
        transaction_.Close({}, &faults_);
        throw;
    }
    transaction_.Close({}, &faults_);
}

void Attachment::Defer(const InsertBatch::Shape& shape, std::vector<InParam> row, std::size_t maxRows)
{
    faults_.Check();
    if (!held_.Takes(*shape.single)) SendHeldRows();
    held_.Add(shape, std::move(row), maxRows);
    if (held_.Full()) SendHeldRows();
}

void Attachment::SendHeldRows()
{
    if (sending_ || held_.Empty()) return;
    faults_.Check();
    sending_ = true;
    try {
        held_.Send(*this);
    } catch (...) {
        sending_ = false;
        throw;
    }
    sending_ = false;
}

void Attachment::Wrote()
{
    if (kind_ != TransactionKind::Group || commitEvery_ == 0) return;
    if (++writtenSinceCommit_ >= commitEvery_) Commit();
}

std::shared_ptr<PreparedStatement> Attachment::Prepare(const std::string& text)
{
    if (auto it = byText_.find(text); it != byText_.end()) {
        statements_.splice(statements_.begin(), statements_, it->second);
        return it->second->second;
    }
    auto prepared = std::make_shared<PreparedStatement>(*this, text, dialect_);
    statements_.emplace_front(text, prepared);
    byText_.emplace(statements_.front().first, statements_.begin());
    if (statements_.size() > MaxCachedStatements) {
        byText_.erase(statements_.back().first);
        statements_.pop_back();
    }
    return prepared;
}

void Attachment::ForgetStatements()
{
    byText_.clear();
    statements_.clear();
}

}  // namespace db
