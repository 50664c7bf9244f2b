#pragma once
// What a transaction is for, chosen when it is made. Kept apart from the
// transaction itself so that the layers above name a kind without seeing
// the client's interface.
#include <cstddef>

namespace db {

enum class TransactionKind {
    AutoCommit,  // each statement committed as it completes
    // Reads and writes in one transaction that sees its own writes; Commit
    // (and, when asked, every so many written statements) makes them visible.
    Group,
    // Reads only, all of them as the database stood when the first one ran.
    Snapshot,
};

struct TransactionOptions {
    TransactionKind kind = TransactionKind::AutoCommit;
    unsigned commitEvery = 0;          // a group: a commit after so many written statements; 0: none
    std::size_t rowsPerStatement = 1;  // a group: rows one statement may carry
};

}  // namespace db
