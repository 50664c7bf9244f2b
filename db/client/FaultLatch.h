#pragma once
// The first fault a connection met: an I/O error, a damaged page, a bug
// check, missing rights, a shutdown or a lost connection. From then on
// nothing more goes to that database but the rollback and the detach, as
// isql -bail stops at its first error: an engine told to go on after a page
// write failed (a full disk) can write over the pages that hold the whole
// database together, and one run's trouble then costs every seller's lists.
#include <memory>

#include "db/client/DatabaseError.h"

namespace db {

class FaultLatch {
public:
    // Whether the caller raises the error it notes (Now), or met it where
    // nothing can be raised: a rollback or a detach on the way out, a
    // destructor (Later: the connection's next use or its disconnect raises
    // it).
    enum class Told { Now, Later };
    // Keeps error when it is a fault and none was kept before; anything else
    // leaves the connection usable. Told now, a fault kept before is told by
    // it too.
    void Note(const DatabaseError& error, Told told = Told::Now) noexcept;
    // The fault kept was raised by a call whose error was dropped for an
    // earlier one: it is untold again.
    void Dropped() noexcept;
    bool Tripped() const { return first_ != nullptr; }
    // The fault kept, null when none.
    const DatabaseError* First() const { return first_.get(); }
    // Raises the fault kept, unchanged, when there is one: whatever the
    // program tries next, the user reads the cause.
    void Check();
    // Raises the fault kept when it is untold; once raised, it is told.
    void CheckUntold();

private:
    std::shared_ptr<const DatabaseError> first_;
    bool untold_ = false;
};

}  // namespace db
