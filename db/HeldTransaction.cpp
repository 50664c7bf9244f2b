/*
 * Runs statements in a separate transaction that registers itself with its attachment on
 * construction and leaves it in Orphan. The destructor and End both go through Orphan, which rolls
 * back before letting go, so a null attachment_ marks an object that is finished for good. Commit
 * and Rollback clear only transaction_, and the attachment stays linked.
 */
#include "db/HeldTransaction.h"

#include <string>
#include <utility>

#include "base/Error.h"
#include "db/Attachment.h"
#include "db/FaultLatch.h"
#include "db/Latin1.h"

namespace db {

HeldTransaction::HeldTransaction(Attachment& attachment) : attachment_(&attachment)
{
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                        isc_tpb_rec_version, isc_tpb_nowait};
    // Rows the connection's own transaction holds back go first: what
    // this one does (a lock, a schema change) must not overtake them.
    attachment_->BeforeStatement();
    Status st(attachment_->Lib(), &attachment_->Faults());
    transaction_ = attachment_->Raw()->startTransaction(&st, sizeof tpb, tpb);
    // Comes last because a constructor that throws gets no destructor call, so an earlier Adopt
    // would never be matched by Disown.
    attachment_->Adopt(this);
}

HeldTransaction::~HeldTransaction() { Orphan(); }

void HeldTransaction::End()
{
    if (!attachment_) return;
    // Fetched before Orphan, which clears attachment_.
    FaultLatch& faults = attachment_->Faults();
    Orphan();
    faults.CheckUntold();
}

void HeldTransaction::Orphan()
{
    if (!attachment_) return;
    Rollback();
    std::exchange(attachment_, nullptr)->Disown(this);
}

void HeldTransaction::Execute(const std::string& utf8Text, unsigned sqlDialect)
{
    if (!attachment_) throw base::Error("A transação terminou com a conexão");
    attachment_->BeforeStatement();
    Status st(attachment_->Lib(), utf8Text, &attachment_->Faults());
    attachment_->Raw()->execute(&st, transaction_, 0, Utf8ToLatin1(utf8Text).c_str(), sqlDialect, nullptr, nullptr,
                               nullptr, nullptr);
}

void HeldTransaction::Commit()
{
    if (!attachment_) throw base::Error("A transação terminou com a conexão");
    if (!transaction_) return;
    // A fault noted on the attachment bars the commit: the work is undone first, then Check raises
    // the fault.
    if (attachment_->Faults().Tripped()) {
        Rollback();
        attachment_->Faults().Check();
    }
    Status st(attachment_->Lib(), &attachment_->Faults());
    try {
        transaction_->commit(&st);
    } catch (...) {
        // A failed commit leaves the interface alive, so the rollback both undoes the work and
        // frees it before the commit's own error goes on.
        Rollback();
        throw;
    }
    transaction_ = nullptr;  // a successful commit releases the interface
}

void HeldTransaction::Rollback()
{
    // Emptied before the call, so a repeated Rollback finds nothing to do.
    Firebird::ITransaction* transaction = std::exchange(transaction_, nullptr);
    if (!transaction) return;
    QuietStatus st(attachment_->Lib(), &attachment_->Faults());
    transaction->rollback(&st);
    if (st.Failed()) transaction->release();
}

}  // namespace db
