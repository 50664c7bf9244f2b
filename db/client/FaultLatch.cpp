#include "db/client/FaultLatch.h"

namespace db {

void FaultLatch::Note(const DatabaseError& error) noexcept
{
    if (error.Category() != ErrorCategory::Fault) return;
    if (first_) {
        // The user hears of the trouble from this one.
        untold_ = false;
        return;
    }
    try {
        first_ = std::make_shared<const DatabaseError>(error);
    } catch (...) {
        // Out of memory: the error itself is still raised by the caller.
    }
}

void FaultLatch::NoteUntold(const DatabaseError& error) noexcept
{
    if (first_ || error.Category() != ErrorCategory::Fault) return;
    Note(error);
    untold_ = first_ != nullptr;
}

void FaultLatch::Dropped() noexcept
{
    if (first_) untold_ = true;
}

void FaultLatch::Check()
{
    if (!first_) return;
    untold_ = false;
    throw DatabaseError(*first_);
}

void FaultLatch::CheckUntold()
{
    if (untold_) Check();
}

}  // namespace db
