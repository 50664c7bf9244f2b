#pragma once
// What a connection's writes left in the database, per table: counted when
// the server has run the statement, and kept only once the transaction that
// holds it commits. A row posted in a group, held back or rolled back, or in
// a group whose commit failed, is not in the database and is not counted.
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

class WriteTally {
public:
    // Rows the server has just written for table, not yet committed.
    void Note(const std::string& table, WriteKind kind, unsigned long long rows);
    // The transaction committed: what it wrote counts.
    void Committed();
    // The transaction rolled back, or its commit failed: what it wrote is gone.
    void Discarded();

    // Committed rows only, tables in the order their first committed write
    // was noted.
    const std::vector<TableWrites>& Written() const { return committed_; }
    void Clear();

private:
    static TableWrites& Of(std::vector<TableWrites>& tables, const std::string& table);

    std::vector<TableWrites> pending_;
    std::vector<TableWrites> committed_;
};

}  // namespace db
