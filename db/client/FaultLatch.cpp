#include "db/client/FaultLatch.h"

namespace db {

void FaultLatch::Note(const DatabaseError& error, Told told) noexcept
{
    if (error.Category() != ErrorCategory::Fault) return;
    if (first_) {
        // The user hears of the trouble from this one.
        if (told == Told::Now) untold_ = false;
        return;
    }
    try {
        first_ = std::make_shared<const DatabaseError>(error);
    } catch (...) {
        // Out of memory: the error itself is still raised by the caller;
        // one met on the way out is lost with it.
        return;
    }
    untold_ = told == Told::Later;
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
