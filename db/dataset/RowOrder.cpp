/*
 * Keeps row ids in a doubly linked chain of blocks, with blockOf_ leading from an id straight to
 * its block. Order between blocks is read from their labels, order inside a block from the
 * position in its vector. New blocks come from NewBlockAfter, and whatever moves a row must update
 * blockOf_ with it. A block is never left empty between calls. Inserting or removing can shift
 * positions, so cursors taken earlier may name another row afterwards.
 */
#include "db/dataset/RowOrder.h"

#include <algorithm>

namespace db {

namespace {

// Rows per block: an insert moves at most this many ids, a split copies
// half, and finding a row (after every successful Locate) looks through one.
constexpr std::size_t BlockRows = 64;
// Halving a gap of 2^32 leaves room for 32 new blocks at one place before Relabel has to run.
constexpr std::uint64_t LabelGap = std::uint64_t{1} << 32;

}  // namespace

RowOrder::~RowOrder() { Clear(); }

void RowOrder::Clear()
{
    for (Block* b = head_; b;) {
        Block* next = b->next;
        delete b;
        b = next;
    }
    head_ = tail_ = nullptr;
    count_ = 0;
    blockOf_.clear();
}

RowOrder::Block* RowOrder::NewBlockAfter(Block* after)
{
    Block* b = new Block;
    b->rows.reserve(BlockRows);
    b->prev = after;
    b->next = after ? after->next : head_;
    if (b->next) b->next->prev = b;
    else tail_ = b;
    if (after) after->next = b;
    else head_ = b;
    // The label falls midway between the neighbours, with 0 standing in before the head: between
    // 2^32 and 2^33 it becomes 2^32 + 2^31.
    const std::uint64_t low = after ? after->label : 0;
    if (!b->next) {
        b->label = low + LabelGap;
    } else if (b->next->label - low >= 2) {
        b->label = low + (b->next->label - low) / 2;
    } else {
        // The block is already linked, so this pass labels it too.
        Relabel();
    }
    return b;
}

void RowOrder::Relabel()
{
    std::uint64_t label = 0;
    for (Block* b = head_; b; b = b->next) b->label = (label += LabelGap);
}

void RowOrder::Unlink(Block* block)
{
    if (block->prev) block->prev->next = block->next;
    else head_ = block->next;
    if (block->next) block->next->prev = block->prev;
    else tail_ = block->prev;
    delete block;
}

void RowOrder::Reset(RowId count)
{
    Clear();
    blockOf_.assign(count, nullptr);
    Block* b = nullptr;
    for (RowId row = 0; row < count; ++row) {
        if (!b || b->rows.size() == BlockRows) b = NewBlockAfter(tail_);
        b->rows.push_back(row);
        blockOf_[row] = b;
    }
    count_ = count;
}

RowOrder::Cursor RowOrder::First() const { return head_ ? Cursor{head_, 0} : Cursor{}; }

RowOrder::Cursor RowOrder::Last() const
{
    // Blocks in the chain hold at least one row, so the subtraction cannot wrap.
    return tail_ ? Cursor{tail_, static_cast<std::uint32_t>(tail_->rows.size() - 1)} : Cursor{};
}

RowOrder::Cursor RowOrder::Next(Cursor at) const
{
    if (!at) return at;
    if (at.index + 1 < at.block->rows.size()) return Cursor{at.block, at.index + 1};
    return at.block->next ? Cursor{at.block->next, 0} : Cursor{};
}

RowId RowOrder::At(Cursor at) const { return at.block->rows[at.index]; }

std::uint32_t RowOrder::IndexIn(const Block* block, RowId row) const
{
    // The row must be in this block; otherwise the result is the block's size, which is no valid
    // index.
    return static_cast<std::uint32_t>(std::find(block->rows.begin(), block->rows.end(), row) - block->rows.begin());
}

RowOrder::Cursor RowOrder::Find(RowId row) const
{
    Block* b = row < blockOf_.size() ? blockOf_[row] : nullptr;
    return b ? Cursor{b, IndexIn(b, row)} : Cursor{};
}

// The row must not be in the order already, since blockOf_ can name just one place for it.
RowOrder::Cursor RowOrder::InsertBefore(Cursor at, RowId row)
{
    if (row >= blockOf_.size()) blockOf_.resize(row + 1, nullptr);
    if (!at) {
        // Appending opens a new block once the tail holds 64 ids, so it never causes a split.
        if (!tail_ || tail_->rows.size() >= BlockRows) NewBlockAfter(tail_);
        at = Cursor{tail_, static_cast<std::uint32_t>(tail_->rows.size())};
    }
    Block* b = at.block;
    b->rows.insert(b->rows.begin() + at.index, row);
    blockOf_[row] = b;
    ++count_;
    if (b->rows.size() >= 2 * BlockRows) {
        // Split in halves; the later half moves to a new block.
        Block* later = NewBlockAfter(b);
        const std::size_t half = b->rows.size() / 2;
        later->rows.assign(b->rows.begin() + static_cast<std::ptrdiff_t>(half), b->rows.end());
        b->rows.resize(half);
        for (RowId moved : later->rows) blockOf_[moved] = later;
        // Inserting at 70 into 127 ids makes 128; half is 64, so the row is now at 6 in the later
        // block.
        if (at.index >= half) at = Cursor{later, static_cast<std::uint32_t>(at.index - half)};
    }
    return at;
}

RowOrder::Cursor RowOrder::Remove(Cursor at)
{
    Block* b = at.block;
    blockOf_[b->rows[at.index]] = nullptr;
    b->rows.erase(b->rows.begin() + at.index);
    --count_;
    // The follower slid into the freed index, so the same cursor now names it.
    if (at.index < b->rows.size()) return at;
    // Read before Unlink, which deletes the block.
    Block* next = b->next;
    if (b->rows.empty()) Unlink(b);
    return next ? Cursor{next, 0} : Cursor{};
}

// Both rows must be in the order, as their blocks are used without a null check.
bool RowOrder::Before(RowId a, RowId b) const
{
    const Block* ba = blockOf_[a];
    const Block* bb = blockOf_[b];
    if (ba != bb) return ba->label < bb->label;
    return IndexIn(ba, a) < IndexIn(ba, b);
}

}  // namespace db
