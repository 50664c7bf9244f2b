#pragma once
// Runs on one working database take turns where they would otherwise break
// each other: one run per seller at a time, and one schema change at a time
// across all runs. The locks live in the working database itself, so they
// hold for clients on different machines and die with a run that dies.
#include <memory>
#include <string>

#include "db/sql/Lock.h"

namespace db {
class Query;
}

// The table of the locks' rows; none of them is ever committed.
extern const char* const LockTableName;

// How long a run waits for a lock: QUIVORA_LOCK_TIMEOUT in seconds when set,
// else 60. The connection settings' time-out of 60000 is read as
// milliseconds here: taken as seconds it would keep a run waiting for more
// than sixteen hours.
int LockTimeoutSeconds();

class CatalogueSight;

// Creates the lock table when it is missing or unusable, for a working
// database made before the locks existed. Statements go through query; a
// table the catalogue, as sight shows it, has whole is taken as it is.
void EnsureLockTable(db::Query& query, const CatalogueSight& sight);

// Held from before the upkeep of the seller's tables to the end of the run.
// Codes that differ only in letter case name the same tables, so they share
// the lock. On time-out raises db::LockTimeout with a message naming the
// seller.
std::unique_ptr<db::NamedLock> LockSeller(db::Connection& working, const std::string& sellerCode);

// The line a run shows while it waits for its seller's lock.
std::string SellerWaitLine(const std::string& sellerCode);

// Held while a run changes the schema, and looks at it again before it
// does; a run whose tables the catalogue shows complete never takes it.
// Waited for ten times as long as a seller's lock, since every run that
// changes something queues for it.
std::unique_ptr<db::NamedLock> LockSchema(db::Connection& working);
