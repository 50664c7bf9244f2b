#pragma once
// Statements that stand or fall together: run in one transaction of their
// own on the connection's attachment and committed once at the end, apart
// from the connection's auto-commit transaction. Firebird's auto-commit
// commits a schema statement piece by piece, so a client that dies half-way
// can leave a table in the catalogue that the engine cannot use; inside one
// transaction a death leaves nothing at all.
#include <string>
#include <vector>

namespace db {

class Connection;

// Connects when needed. On a failure nothing of them is kept and the
// database's error is raised.
void RunInOneTransaction(Connection& connection, const std::vector<std::string>& statements);

}  // namespace db
