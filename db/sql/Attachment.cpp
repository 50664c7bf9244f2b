#include "db/sql/Attachment.h"

#include <stdexcept>

#include "db/sql/PreparedStatement.h"

namespace db {

Attachment::Attachment(const ConnectionSettings& settings, FaultLatch& faults, ConnectionCounters& counters,
                       WriteTally* tally, TransactionOptions options)
    : tally_(tally),
      session_(settings, faults, counters, [](XpbBuilder& dpb) { NewTypes::AskAtAttach(dpb); }),
      types_(session_),
      statements_(session_, types_),
      current_(std::make_unique<Transaction>(session_, statements_, options, tally_))
{
}

Attachment::~Attachment() { EndQuietly(); }

void Attachment::End()
{
    if (!session_.Faults().Tripped()) {
        // What its holder did not commit is not kept, and it goes before
        // the locks: a run that waits for this seller never starts while
        // such rows may still be there.
        current_->Rollback();
        EndSideTransactions();
    }
    // A lock whose release met a fault is still open on the server, which
    // would refuse the detach with a message that hides the cause.
    if (session_.Faults().Tripped()) {
        EndQuietly();
        return;
    }
    // The detach frees every statement on the server: freeing them one by
    // one before it would cost a round trip each.
    session_.End();
    StatementsDetached();
}

void Attachment::EndQuietly() noexcept
{
    if (!session_.Attached()) return;
    // The group's rows go before the locks, so a run waiting for this
    // seller never starts while they may still be there.
    current_->Rollback();
    RollBackSideTransactions();
    session_.EndQuietly();
    StatementsDetached();
}

void Attachment::Begin(TransactionOptions options)
{
    // Ending a group here would commit or lose its writes behind the
    // caller's back; the caller says which.
    if (current_->Uncommitted())
        throw std::logic_error("the group has writes that were neither committed nor rolled back");
    // Auto-commit and snapshot transactions hold nothing to keep.
    current_->Rollback();
    current_ = std::make_unique<Transaction>(session_, statements_, options, tally_);
}

std::shared_ptr<Transaction> Attachment::SideTransaction()
{
    TransactionOptions options;
    options.kind = TransactionKind::Group;
    // Locks and schema changes count nothing for the run log.
    auto transaction = std::make_shared<Transaction>(session_, statements_, options, nullptr);
    // Rows the current transaction holds back go first: what this one does
    // (a lock, a schema change) must not overtake them.
    current_->SendHeldRows();
    transaction->Started();
    std::erase_if(side_, [](const std::weak_ptr<Transaction>& side) { return side.expired(); });
    side_.push_back(transaction);
    return transaction;
}

void Attachment::EndSideTransactions()
{
    // One that raises leaves the others to the quiet end that follows.
    for (const std::weak_ptr<Transaction>& side : side_)
        if (const auto transaction = side.lock()) transaction->End();
    side_.clear();
}

void Attachment::RollBackSideTransactions() noexcept
{
    // Each lets go of the session as it ends, so whoever holds it later
    // finds it ended and touches nothing of ours.
    for (const std::weak_ptr<Transaction>& side : side_)
        if (const auto transaction = side.lock()) transaction->EndQuietly();
    side_.clear();
}

std::shared_ptr<PreparedStatement> Attachment::Prepare(const std::string& text, Markers markers)
{
    return statements_.Prepare(text, *current_, markers);
}

void Attachment::ForgetStatements() noexcept { statements_.Forget(); }

void Attachment::StatementsDetached() noexcept { statements_.Detached(); }

}  // namespace db
