#pragma once
// What a dataset holds while open, shared by the files that implement it:
// its rows with their order and key indexes, its fields, and the row being
// inserted or edited. Private to the dataset.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/dataset/Dataset.h"
#include "db/dataset/DatasetFields.h"
#include "db/dataset/RowKeys.h"
#include "db/dataset/RowOrder.h"
#include "db/dataset/RowStore.h"
#include "db/dataset/RowWriter.h"

namespace db {

class PreparedStatement;

struct Dataset::Impl {
    explicit Impl(FieldOwner& owner) : fields(owner) {}

    DatasetState state = DatasetState::Inactive;
    std::weak_ptr<PreparedStatement> source;  // what the open result came from
    std::vector<ColumnInfo> columns;
    RowStore store;
    RowOrder order;
    RowOrder::Cursor current;
    bool eof = true;
    RowKeys keys;
    DatasetFields fields;

    std::vector<Value> editing;   // the current row while inserting or editing
    std::vector<Value> original;  // the row as read, while editing
    RowWriter writer;

    // Decoded values of the current row, column by column as they are read.
    mutable std::vector<Value> decoded;
    mutable std::vector<std::uint64_t> decodedTag;
    std::uint64_t tag = 1;

    std::string lastKeyFields;  // the last Locate's field list, parsed
    std::vector<int> lastKeyColumns;
    std::vector<std::string> keepOnly;  // the fields fetched rows keep; empty: all
    std::vector<bool> kept;             // as the row store was last laid out

    void Moved() { ++tag; }
    bool HasRow() const { return static_cast<bool>(current); }
    RowId CurrentRow() const { return order.At(current); }
    bool Changing() const { return state == DatasetState::Edit || state == DatasetState::Insert; }

    // Per column, whether fetched rows keep it; empty: all.
    std::vector<bool> KeptColumns() const;
    // The columns an edit changed that a post writes.
    std::vector<std::size_t> ChangedColumns() const;
};

}  // namespace db
