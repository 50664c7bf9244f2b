#include "db/Attachment.h"

#include <algorithm>

#include "db/Connection.h"
#include "db/DatabaseError.h"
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

// At the attach the engine looks the connection's character set up in the
// file's catalogue. When a read of the file fails there, it says only that
// the character set is not defined, and the I/O error goes to its own log
// alone; the same words come from an engine without its character-set
// module. Every database defines the character sets the program asks for,
// so the user is told what failed before the engine's words.
DatabaseError WithCauseOfAttach(const DatabaseError& error, const std::string& database)
{
    //   isc_bad_dpb_content 335544325, isc_charset_not_found 335544509
    if (!error.Names(isc_bad_dpb_content) || !error.Names(isc_charset_not_found)) return error;
    return DatabaseError("O arquivo " + database +
                             " não pôde ser lido ao conectar: o Firebird não achou nele o conjunto de caracteres, "
                             "que todo banco define (o erro de leitura fica no firebird.log; com o arquivo bom, "
                             "falta ao Firebird o módulo fbintl). " +
                             error.what(),
                         error);
}

}  // namespace

Attachment::Attachment(Connection& owner)
    : owner_(owner),
      lib_(LoadClientLibrary(owner.LibraryLocation)),
      faults_(owner.MutableFaults()),
      counters_(owner.MutableCounters())
{
    XpbBuilder dpb(lib_, Firebird::IXpbBuilder::DPB);
    // File name, user and password travel as UTF-8, the program's own text.
    dpb.Tag(isc_dpb_utf8_filename);
    dpb.String(isc_dpb_user_name, owner.User);
    dpb.String(isc_dpb_password, owner.Password);
    dpb.String(isc_dpb_lc_ctype, owner.ClientCodepage);
    dpb.Int(isc_dpb_sql_dialect, owner.SqlDialect);
    dpb.Int(isc_dpb_connect_timeout, owner.ConnectTimeout);
    // Through a server the run's rows travel in large blocks, and the
    // client sends a packet of at most 8 KB at a time: compressed, a block
    // takes a few packets instead of dozens. A server that cannot compress
    // simply does not.
    if (!owner.HostName.empty() && owner.WireCompression) dpb.String(isc_dpb_config, "WireCompression=true");

    Firebird::IProvider* provider = lib_.master->getDispatcher();
    Status st(lib_);
    Firebird::IAttachment* att = nullptr;
    try {
        att = provider->attachDatabase(&st, owner.Locator().c_str(), dpb.Length(), dpb.Buffer());
    } catch (const DatabaseError& error) {
        provider->release();
        throw WithCauseOfAttach(error, owner.Database);
    } catch (...) {
        provider->release();
        throw;
    }
    provider->release();
    attachment_ = Owned<Firebird::IAttachment>(lib_, att, &faults_);
}

Attachment::~Attachment() { Abandon(); }

void Attachment::Close()
{
    if (!faults_.Tripped()) {
        // The last rows are committed before the locks go: a run that waits
        // for this seller must find them written.
        Commit();
        RollBackHeld();
    }
    // A lock whose rollback met a fault is still open on the server, which
    // would refuse the detach with a message that hides the cause.
    if (faults_.Tripped()) {
        Abandon();
        return;
    }
    // The detach frees every statement on the server: freeing them one by
    // one before it would cost a round trip each.
    attachment_.Close({}, &faults_);
    StatementsDetached();
}

void Attachment::Abandon() noexcept
{
    // The group's rows go before the locks, so a run waiting for this
    // seller never starts while they may still be there.
    Rollback();
    RollBackHeld();
    attachment_.Drop();
    StatementsDetached();
}

void Attachment::StatementsDetached() noexcept
{
    held_.Detached();
    for (auto& [text, statement] : statements_) statement->Detached();
    byText_.clear();
    statements_.clear();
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

Firebird::ITransaction* Attachment::StartedTransaction()
{
    if (transaction_) return transaction_.get();
    faults_.Check();
    XpbBuilder tpb(lib_, Firebird::IXpbBuilder::TPB);
    const TransactionKind kind = owner_.Transactions();
    if (kind == TransactionKind::Snapshot) {
        // Reads only, all of them at the moment the transaction starts.
        tpb.Tag(isc_tpb_read);
        tpb.Tag(isc_tpb_concurrency);
        tpb.Tag(isc_tpb_nowait);
    } else {
        tpb.Tag(isc_tpb_write);
        tpb.Tag(isc_tpb_read_committed);
        tpb.Tag(isc_tpb_rec_version);
        tpb.Tag(isc_tpb_nowait);
        if (kind == TransactionKind::AutoCommit) tpb.Tag(isc_tpb_autocommit);
    }
    Status st(lib_, &faults_);
    Firebird::ITransaction* tra = attachment_->startTransaction(&st, tpb.Length(), tpb.Buffer());
    transaction_ = Owned<Firebird::ITransaction>(lib_, tra, &faults_);
    return tra;
}

void Attachment::BeforeStatement()
{
    faults_.Check();
    // The batch gives its rows up before it sends them, so the statements
    // that send them find nothing held here.
    if (!held_.Empty()) held_.Send();
}

void Attachment::Commit()
{
    // After a fault, what came before is not committed either: only the
    // rollback is left.
    faults_.Check();
    try {
        if (!held_.Empty()) held_.Send();
    } catch (...) {
        // What was written before the failing row stays, as it would have
        // with a commit per row, unless the failure was a fault.
        if (faults_.Tripped()) {
            Rollback();
            throw;
        }
        try {
            Commit();  // nothing is held any more
        } catch (...) {
            // The row's error came first and is the one raised; the rows
            // before it are rolled back with the failed commit, and the
            // tally no longer counts them. A fault of that commit is told
            // later.
            faults_.Dropped();
        }
        throw;
    }
    writtenSinceCommit_ = 0;
    if (Firebird::ITransaction* transaction = transaction_.Release()) {
        Status st(lib_, &faults_);
        try {
            transaction->commit(&st);  // releases the interface when it succeeds
        } catch (...) {
            // A failed commit leaves the transaction open on the server,
            // holding writes that will never be committed now, and the locks
            // on them.
            QuietStatus quiet(lib_, &faults_);
            transaction->rollback(&quiet);
            if (quiet.Failed()) transaction->release();
            Ended(false);
            throw;
        }
    }
    Ended(true);
}

void Attachment::Rollback() noexcept
{
    held_.Drop();
    writtenSinceCommit_ = 0;
    // Dropped, a transaction rolls back.
    transaction_.Drop();
    Ended(false);
}

void Attachment::Ended(bool committed) noexcept
{
    written_ = false;
    if (committed)
        owner_.Tally().Committed();
    else
        owner_.Tally().Discarded();
}

void Attachment::Write(RowWrite row, std::vector<Value>* returning)
{
    faults_.Check();
    // Held only where nothing comes back for the row and a commit comes
    // later anyway; embedded, where a block saves no round trip, one per
    // statement unless asked otherwise.
    const std::size_t perStatement = owner_.RowsPerStatementNow();
    if (returning == nullptr && perStatement > 1 && owner_.Transactions() == TransactionKind::Group) {
        written_ = true;
        held_.Add(std::move(row), perStatement);
        if (held_.Full()) held_.SendFullBlocks();
        CountTowardsCommit();
        return;
    }
    const bool group = owner_.Transactions() == TransactionKind::Group;
    if (group) written_ = true;  // an UPDATE of the wrong count raises after writing
    held_.WriteAlone(row, returning);
    if (group) CountTowardsCommit();
}

void Attachment::Written(const std::string& countAs, WriteKind kind, unsigned long long rows)
{
    if (countAs.empty()) return;
    owner_.Tally().Note(countAs, kind, rows);
    // In auto-commit the statement is committed as it completes.
    if (owner_.Transactions() == TransactionKind::AutoCommit) owner_.Tally().Committed();
}

void Attachment::Wrote(const std::string& countAs, WriteKind kind, unsigned long long rows)
{
    Written(countAs, kind, rows);
    if (owner_.Transactions() != TransactionKind::Group) return;
    written_ = true;
    CountTowardsCommit();
}

void Attachment::CountTowardsCommit()
{
    const unsigned every = owner_.CommitEvery();
    if (every != 0 && ++writtenSinceCommit_ >= every) Commit();
}

std::shared_ptr<PreparedStatement> Attachment::Prepare(const std::string& text)
{
    if (auto it = byText_.find(text); it != byText_.end()) {
        statements_.splice(statements_.begin(), statements_, it->second);
        return it->second->second;
    }
    faults_.Check();  // after a fault no prepare reaches the engine
    auto prepared = std::make_shared<PreparedStatement>(*this, text, owner_.SqlDialect);
    statements_.emplace_front(text, prepared);
    byText_.emplace(statements_.front().first, statements_.begin());
    if (statements_.size() > MaxCachedStatements) {
        byText_.erase(statements_.back().first);
        statements_.pop_back();
    }
    return prepared;
}

std::shared_ptr<PreparedStatement> Attachment::PrepareUncached(const std::string& text)
{
    faults_.Check();
    return std::make_shared<PreparedStatement>(*this, text, owner_.SqlDialect);
}

void Attachment::ForgetStatements()
{
    held_.ForgetStatements();
    byText_.clear();
    statements_.clear();
}

}  // namespace db
