#include "db/sql/Lock.h"

#include <firebird/Interface.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "base/Text.h"
#include "db/sql/Attachment.h"
#include "db/sql/Connection.h"
#include "db/client/DatabaseError.h"
#include "db/sql/Transaction.h"

namespace db {

namespace {

// A wait that ran out, or a conflict when no wait was asked for: the name is
// held elsewhere. The rows are never committed, so a duplicate key, which
// is what a unique-key wait that ran out reports, means the same. "Object in
// use" is a conflict over the table itself (a schema change under way), not
// over a name: taken for a held name it would keep a run waiting for a
// holder that does not exist. Any other failure is an ordinary database
// error.
bool HeldElsewhere(const DatabaseError& error)
{
    //   isc_obj_in_use 335544453
    if (error.Names(isc_obj_in_use)) return false;
    return error.Category() == ErrorCategory::Conflict || error.Category() == ErrorCategory::Duplicate;
}

constexpr const char* LockSavepoint = "QuivoraTrava";

}  // namespace

NamedLock::NamedLock(Connection& connection, const std::string& table, const std::string& name, int timeoutSeconds)
{
    // The wait is ours, not the engine's: an attachment waiting inside the
    // engine cannot answer the engine's requests to let go of the metadata it
    // caches, and a holder that changes the schema meanwhile would wait for it
    // in turn until the time-out ran out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (auto pause = std::chrono::milliseconds(20);; pause = std::min(pause * 2, std::chrono::milliseconds(250))) {
        try {
            TryOnce(connection, table, name);
            return;
        } catch (const LockTimeout&) {
            if (std::chrono::steady_clock::now() + pause > deadline) throw;
        }
        std::this_thread::sleep_for(pause);
    }
}

void NamedLock::TryOnce(Connection& connection, const std::string& table, const std::string& name)
{
    std::shared_ptr<Transaction> transaction = connection.Attached().SideTransaction();
    // The row is never committed, so nobody else ever sees it. It is undone
    // by a rollback to a savepoint and a commit, not by a rollback: the
    // engine's rollback reports success when it cannot write a page (it
    // marks the transaction dead instead), where a commit reports the
    // write. Both leave the table as it was.
    transaction->ExecuteImmediate("SAVEPOINT " + std::string(LockSavepoint));
    const std::string text = "INSERT INTO " + table + " (Nome) VALUES (" + base::Quoted(name, '\'') + ")";
    try {
        transaction->ExecuteImmediate(text);
    } catch (const DatabaseError& error) {
        if (HeldElsewhere(error)) throw LockTimeout(error.what());
        throw;
    }
    transaction->UndoneBy("ROLLBACK TO SAVEPOINT " + std::string(LockSavepoint));
    transaction_ = std::move(transaction);
}

// A fault the rollback meets stays with the connection, which raises it at
// its next use or its disconnect.
NamedLock::~NamedLock() = default;

void NamedLock::Release()
{
    if (const std::shared_ptr<Transaction> transaction = std::move(transaction_)) transaction->End();
}

}  // namespace db
