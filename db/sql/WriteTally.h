#pragma once
// What a connection's writes left in the database, per table: a listener
// the transactions tell what they committed. A row posted in a group, held
// back or rolled back, or in a group whose commit failed, is not in the
// database and is never told.
#include <string>
#include <vector>

namespace db {

struct TableWrites {
    std::string table;  // as the writer named it
    long long added = 0;
    long long changed = 0;
    long long deleted = 0;
};

enum class WriteKind { Added, Changed, Deleted };

// Rows counted per table, tables in the order they were first counted.
class TableCounts {
public:
    void Add(const std::string& table, WriteKind kind, unsigned long long rows);
    void Add(const TableCounts& other);
    const std::vector<TableWrites>& Tables() const { return tables_; }
    bool Empty() const { return tables_.empty(); }
    void Clear() { tables_.clear(); }

private:
    std::vector<TableWrites> tables_;
};

class WriteTally {
public:
    // A transaction committed these rows.
    void Committed(const TableCounts& rows) { committed_.Add(rows); }

    // Committed rows only, tables in the order their first committed write
    // was told.
    const std::vector<TableWrites>& Written() const { return committed_.Tables(); }
    void Clear() { committed_.Clear(); }

private:
    TableCounts committed_;
};

}  // namespace db
