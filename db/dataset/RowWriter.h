#pragma once
// The INSERT and UPDATE statements that post a dataset's rows. Each text is
// built once per shape (one INSERT per table; one UPDATE per set of changed
// columns and pattern of NULLs in the row searched for) and its prepared
// statement reused for every row of that shape.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/sql/WriteBatch.h"
#include "db/client/Columns.h"
#include "db/client/Value.h"

namespace db {

class Connection;
class PreparedStatement;

class RowWriter {
public:
    // columns as the open result describes them; relation the table posts
    // write to; readOnly marks columns never written; key is the row's key
    // column, or -1.
    void Reset(const std::vector<ColumnInfo>& columns, std::string relation, std::vector<bool> readOnly, int key);
    bool CanWrite() const { return !relation_.empty(); }
    bool Writable(std::size_t column) const;

    // One INSERT naming every writable column; the key comes back into row.
    // The attachment may hold a row whose key does not come back and send
    // it with the next ones (see Transaction::Write). Counted under countAs
    // once written, when countAs is not empty.
    void Insert(Connection& connection, std::vector<Value>& row, const std::string& countAs);
    // One UPDATE of the changed columns, finding the row by its key where
    // the dataset has one, otherwise by every value as read; it must touch
    // exactly that row, or its count's error is raised. The attachment may
    // hold it like an INSERT. Counted under countAs as changed.
    void Update(Connection& connection, const std::vector<Value>& row, const std::vector<Value>& original,
                const std::vector<std::size_t>& changed, const std::string& countAs);

private:
    bool FetchesKey() const { return key_ >= 0 && Writable(static_cast<std::size_t>(key_)); }

    std::vector<ColumnInfo> described_;  // the open result's columns; the statements below were built for them
    std::string relation_;
    std::vector<bool> readOnly_;
    int key_ = -1;
    std::vector<std::size_t> where_;  // the columns an UPDATE searches by
    std::shared_ptr<const WriteShape> insert_;
    std::unordered_map<std::string, std::shared_ptr<const WriteShape>> updates_;  // by changed columns and NULLs
};

}  // namespace db
