#pragma once
// The rows of an open dataset, held compactly: a fetched row is packed from
// the message the server sent (NULLs as bits, text without its padding) and
// decoded only when a field is read; a row the program inserted or changed
// is held as values.
#include <cstdint>
#include <memory>
#include <vector>

#include "db/Message.h"
#include "db/Value.h"

namespace db {

using RowId = std::uint32_t;

class RowStore {
public:
    void Reset(const std::vector<OutColumn>& layout);
    void Clear();

    RowId AppendFetched(const unsigned char* message);
    RowId AppendValues(std::vector<Value> values);
    std::size_t Size() const { return loose_.size(); }

    Value Read(RowId row, std::size_t column) const;
    std::vector<Value> ReadAll(RowId row) const;
    // The row as it now stands in the database.
    void Write(RowId row, std::vector<Value> values);
    // The whole number a key column of the row holds (see WholeNumberIn).
    bool WholeNumber(RowId row, std::size_t column, std::int64_t& out) const;

private:
    // Where a packed column's value starts, null when the column is NULL.
    const unsigned char* Field(RowId row, std::size_t column) const;
    unsigned char* Reserve(std::size_t bytes);

    std::vector<OutColumn> layout_;    // as the server sent the message
    std::vector<OutColumn> packed_;    // the same columns as packed: offset 0, text as VARYING
    std::vector<unsigned> fixedSize_;  // bytes of a packed value, 0 for text
    std::size_t nullBytes_ = 0;
    std::size_t maxRowBytes_ = 0;

    // Blocks that double from one page: a one-row result costs one small
    // block, a large one is never copied as it grows.
    std::vector<std::unique_ptr<unsigned char[]>> blocks_;
    std::size_t blockSize_ = 0;
    std::size_t used_ = 0;
    std::vector<const unsigned char*> packedRow_;  // by row id, fetched rows only
    std::vector<std::unique_ptr<std::vector<Value>>> loose_;  // one slot per row, set once written
};

}  // namespace db
