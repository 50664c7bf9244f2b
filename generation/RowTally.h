#pragma once
// The rows a run added, changed and deleted, per table of the working
// database, for the run log: what committed transactions left, counted by
// the transactions as the server wrote the rows (see db/sql/WriteTally.h).
#include <string>
#include <vector>

#include "db/sql/WriteTally.h"

namespace db {
class Dataset;
class Query;
}  // namespace db

namespace generation {

using TableRows = db::TableWrites;  // table is the base name, without the seller code

// Tables in the order the run first committed writes to them.
const std::vector<TableRows>& RowsWritten();
void ClearRowsWritten();

// Posts the dataset's pending row, counted for table: an insert as added,
// an edit that sent an UPDATE as changed; once committed.
void PostRow(db::Dataset& dataset, const std::string& table);

// Runs the query's DELETE; the rows it removed are counted for table, once
// committed. Returns them.
unsigned long long ExecDelete(db::Query& query, const std::string& table);

}  // namespace generation
