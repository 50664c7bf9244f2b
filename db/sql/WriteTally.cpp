/*
 * Keeps per-table row counts in a vector searched linearly by exact name, so tables stay in
 * first-counted order; merging goes through the same single-count path.
 */
#include "db/sql/WriteTally.h"

#include <algorithm>

namespace db {

void TableCounts::Add(const std::string& table, WriteKind kind, unsigned long long rows)
{
    // Returning before the search keeps a zero count from creating an entry, so Empty() stays
    // true.
    if (rows == 0) return;
    auto found = std::find_if(tables_.begin(), tables_.end(), [&](const TableWrites& t) { return t.table == table; });
    if (found == tables_.end()) {
        tables_.push_back(TableWrites{table});
        // push_back may reallocate and invalidates the end iterator, so found is taken anew.
        found = tables_.end() - 1;
    }
    const auto n = static_cast<long long>(rows);
    switch (kind) {
    case WriteKind::Added: found->added += n; break;
    case WriteKind::Changed: found->changed += n; break;
    case WriteKind::Deleted: found->deleted += n; break;
    }
}

void TableCounts::Add(const TableCounts& other)
{
    for (const TableWrites& t : other.tables_) {
        Add(t.table, WriteKind::Added, static_cast<unsigned long long>(t.added));
        Add(t.table, WriteKind::Changed, static_cast<unsigned long long>(t.changed));
        Add(t.table, WriteKind::Deleted, static_cast<unsigned long long>(t.deleted));
    }
}

}  // namespace db
