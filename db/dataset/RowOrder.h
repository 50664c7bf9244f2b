#pragma once
// The order of a dataset's rows: the result's order, with rows inserted
// before any row. Rows sit in small blocks chained in order, so an insert
// touches one block (and splits it when full) instead of renumbering the
// dataset. Blocks carry labels that compare in order; they are spread again
// only after many splits at one place, and that touches blocks, not rows.
#include <cstdint>
#include <vector>

#include "db/dataset/RowStore.h"

namespace db {

class RowOrder {
    struct Block;

public:
    // A place in the order; block null is past the end (or an empty order).
    struct Cursor {
        Block* block = nullptr;
        std::uint32_t index = 0;
        explicit operator bool() const { return block != nullptr; }
    };

    RowOrder() = default;
    ~RowOrder();
    RowOrder(const RowOrder&) = delete;
    RowOrder& operator=(const RowOrder&) = delete;

    // Rows 0 .. count-1 in that order.
    void Reset(RowId count);
    void Clear();
    std::size_t Count() const { return count_; }

    Cursor First() const;
    Cursor Last() const;
    Cursor Next(Cursor at) const;
    RowId At(Cursor at) const;
    Cursor Find(RowId row) const;
    // Places row before at (at empty: at the end); returns the row's place.
    Cursor InsertBefore(Cursor at, RowId row);
    // Takes the row at this place out; returns the place of the row that
    // followed it (empty when it was the last).
    Cursor Remove(Cursor at);
    // Whether row a comes before row b.
    bool Before(RowId a, RowId b) const;

private:
    struct Block {
        std::uint64_t label = 0;
        Block* prev = nullptr;
        Block* next = nullptr;
        std::vector<RowId> rows;
    };

    Block* NewBlockAfter(Block* after);
    void Unlink(Block* block);
    void Relabel();
    std::uint32_t IndexIn(const Block* block, RowId row) const;

    Block* head_ = nullptr;
    Block* tail_ = nullptr;
    std::size_t count_ = 0;
    std::vector<Block*> blockOf_;  // by row id; null when the row is not in the order
};

}  // namespace db
