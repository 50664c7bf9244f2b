#pragma once
// The rows of an open dataset, held compactly: a fetched row stays the
// message the server sent, decoded only when a field is read; a row the
// program inserted or changed is held as values.
#include <cstdint>
#include <memory>
#include <vector>

#include "db/Message.h"
#include "db/Value.h"

namespace db {

using RowId = std::uint32_t;

class RowStore {
public:
    void Reset(const std::vector<OutColumn>& layout, unsigned messageLength);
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
    const unsigned char* Message(RowId row) const;

    std::vector<OutColumn> layout_;
    unsigned stride_ = 0;
    // Chunks that double: chunk 0 and 1 hold firstRows_ rows, chunk k holds
    // firstRows_ << (k - 1). A one-row result costs one small block, a large
    // one is never copied as it grows, and a row's place is computed.
    std::size_t firstRows_ = 1;
    std::vector<std::unique_ptr<unsigned char[]>> chunks_;
    RowId fetched_ = 0;
    std::vector<std::unique_ptr<std::vector<Value>>> loose_;  // one slot per row, set once written
};

}  // namespace db
