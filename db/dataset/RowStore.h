#pragma once
// The rows of an open dataset, kept compactly. A fetched row is packed from
// the message the server sent (NULLs as bits, text without its padding) and
// decoded only when a field is read; a row the program inserted or changed
// is packed from its values. Either way a row costs its bytes and one
// pointer, whatever the size of the result.
#include <cstdint>
#include <memory>
#include <vector>

#include "db/client/Columns.h"
#include "db/client/Value.h"

namespace db {

using RowId = std::uint32_t;

class RowStore {
public:
    // kept: per column, whether fetched rows keep it (empty: every column).
    // Rows appended or written as values always keep every column.
    void Reset(const std::vector<OutColumn>& layout, std::vector<bool> kept = {});
    void Clear();

    RowId AppendFetched(const unsigned char* message);
    RowId AppendValues(const std::vector<Value>& values);
    std::size_t Size() const { return rows_.size(); }

    // Whether the row keeps this column (a fetched row may have dropped it).
    bool Keeps(RowId row, std::size_t column) const { return rows_[row][0] != 0 || slot_[column] >= 0; }
    bool KeepsAll(RowId row) const { return rows_[row][0] != 0 || keptColumns_.size() == layout_.size(); }
    // The column's value; the row must hold it.
    Value Read(RowId row, std::size_t column) const;
    std::vector<Value> ReadAll(RowId row) const;
    // The row as it now stands in the database.
    void Write(RowId row, const std::vector<Value>& values);
    // The whole number a key column of the row holds (see WholeNumberValue).
    bool WholeNumber(RowId row, std::size_t column, std::int64_t& out) const;

private:
    // Where a fetched row's column starts, null when it is NULL.
    const unsigned char* PackedField(const unsigned char* row, std::size_t column) const;
    const unsigned char* MappedField(const unsigned char* row, std::size_t column) const;
    // Where a values row's column starts (its type tag).
    static const unsigned char* ValuesField(const unsigned char* row, std::size_t column);
    unsigned char* PackValues(const std::vector<Value>& values, unsigned char* into, std::size_t room);
    unsigned char* Reserve(std::size_t bytes);

    std::vector<OutColumn> layout_;    // as the server sent the message
    std::vector<OutColumn> packed_;    // the same columns as packed: offset 0, text as VARYING
    std::vector<unsigned> fixedSize_;  // bytes of a packed value, 0 for text
    std::vector<int> slot_;            // column -> place among the kept columns, -1 when dropped
    std::vector<std::size_t> keptColumns_;
    std::size_t nullBytes_ = 0;
    std::size_t maxRowBytes_ = 0;

    // Blocks that double from one page up to a bound: a one-row result costs
    // one small block, a large one is never copied as it grows and wastes at
    // most the end of its last block.
    std::vector<std::unique_ptr<unsigned char[]>> blocks_;
    std::size_t blockSize_ = 0;
    std::size_t used_ = 0;
    std::vector<unsigned char*> rows_;  // by row id; the first byte says which kind

    // Where each kept column of the last fetched row read starts: a walk
    // reads several fields of one row, and each would otherwise step over
    // all the columns before it.
    mutable const unsigned char* mappedRow_ = nullptr;
    mutable std::vector<const unsigned char*> mapped_;  // by place among the kept columns; null: NULL
};

}  // namespace db
