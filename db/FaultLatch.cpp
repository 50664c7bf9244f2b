#include "db/FaultLatch.h"

namespace db {

void FaultLatch::Note(const DatabaseError& error) noexcept
{
    if (first_ || error.Category() != ErrorCategory::Fault) return;
    try {
        first_ = std::make_shared<const DatabaseError>(error);
    } catch (...) {
        // Out of memory: the error itself is still raised by the caller.
    }
}

void FaultLatch::Check() const
{
    if (first_) throw DatabaseError(*first_);
}

}  // namespace db
