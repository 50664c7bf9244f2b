#include "db/WriteTally.h"

#include <algorithm>

namespace db {

TableWrites& WriteTally::Of(std::vector<TableWrites>& tables, const std::string& table)
{
    auto found = std::find_if(tables.begin(), tables.end(), [&](const TableWrites& t) { return t.table == table; });
    if (found != tables.end()) return *found;
    tables.push_back(TableWrites{table});
    return tables.back();
}

void WriteTally::Note(const std::string& table, WriteKind kind, unsigned long long rows)
{
    if (rows == 0) return;
    TableWrites& t = Of(pending_, table);
    const auto n = static_cast<long long>(rows);
    switch (kind) {
    case WriteKind::Added: t.added += n; break;
    case WriteKind::Changed: t.changed += n; break;
    case WriteKind::Deleted: t.deleted += n; break;
    }
}

void WriteTally::Committed()
{
    for (const TableWrites& p : pending_) {
        TableWrites& t = Of(committed_, p.table);
        t.added += p.added;
        t.changed += p.changed;
        t.deleted += p.deleted;
    }
    pending_.clear();
}

void WriteTally::Discarded() { pending_.clear(); }

void WriteTally::Clear()
{
    pending_.clear();
    committed_.clear();
}

}  // namespace db
