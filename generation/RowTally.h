#pragma once
// The rows a run added and changed, per table of the working database, for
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
};

// Tables in the order the run first wrote them.
const std::vector<TableRows>& RowsWritten();
void ClearRowsWritten();

// Posts the dataset's pending row, then counts it for table: an insert as
// added, an edit as changed. A post that fails counts nothing.
void PostRow(db::Dataset& dataset, const std::string& table);

}  // namespace generation
