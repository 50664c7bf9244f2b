#pragma once
// The rows a run added, changed and deleted, per table of the working database, for
// the run log. Counted where the rows are posted, by whoever posts them.
#include <string>
#include <vector>

namespace db {
class Dataset;
}

namespace generation {

struct TableRows {
    std::string table;  // base name, without the seller code
    int added = 0;
    int changed = 0;
    long long deleted = 0;
};

// Tables in the order the run first wrote them.
const std::vector<TableRows>& RowsWritten();
void ClearRowsWritten();

// Posts the dataset's pending row, then counts it for table: an insert as
// added, an edit that changed a value as changed. A post that fails counts
// nothing.
void PostRow(db::Dataset& dataset, const std::string& table);

// Counts rows a statement deleted from table; a table that lost none is not
// listed for it.
void CountDeleted(const std::string& table, unsigned long long rows);

}  // namespace generation
