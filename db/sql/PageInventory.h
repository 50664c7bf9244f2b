#pragma once
// After a page write fails (a full disk), the engine can leave its page
// inventory saying that the header page is free; the next page it hands
// out, to any program, then overwrites the header, and the whole database
// is lost. The engine's own validation, what gfix -v -full runs, mends the
// inventory. It needs the database to itself, so it runs once every
// attachment of this program to it is gone.
#include "db/sql/Connection.h"

namespace db {

// Whether the connection's fault was a failed read or write of the file,
// after which the inventory may be wrong.
bool WriteMayHaveFailed(const Connection& connection);
// Whether it was a failed write.
bool WriteFailed(const Connection& connection);

// Validates the database the settings name, through the engine's service
// manager (the local engine, or the server), mending what validation mends.
// Raises DatabaseError when the engine refuses (another attachment has the
// database, the login lacks the rights).
void MendPageInventory(const ConnectionSettings& settings);

}  // namespace db
