#include "db/RowStore.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace db {

namespace {

constexpr std::size_t FirstChunkBytes = 4096;

// Chunk k starts at row firstRows << (k - 1) (chunk 0 at row 0).
std::size_t ChunkOf(std::size_t row, std::size_t firstRows)
{
    return static_cast<std::size_t>(std::bit_width(row / firstRows));
}

std::size_t ChunkStart(std::size_t chunk, std::size_t firstRows)
{
    return chunk == 0 ? 0 : firstRows << (chunk - 1);
}

}  // namespace

void RowStore::Reset(const std::vector<OutColumn>& layout, unsigned messageLength)
{
    Clear();
    layout_ = layout;
    stride_ = messageLength;
    firstRows_ = std::max<std::size_t>(1, FirstChunkBytes / std::max(1u, stride_));
}

void RowStore::Clear()
{
    chunks_.clear();
    loose_.clear();
    fetched_ = 0;
}

const unsigned char* RowStore::Message(RowId row) const
{
    const std::size_t chunk = ChunkOf(row, firstRows_);
    return chunks_[chunk].get() + (row - ChunkStart(chunk, firstRows_)) * stride_;
}

RowId RowStore::AppendFetched(const unsigned char* message)
{
    // Fetched rows come first and are numbered from 0, so a row's message is
    // found by its number alone; rows held as values only follow them.
    if (fetched_ != loose_.size()) throw std::logic_error("a fetched row after a row held as values");
    const RowId row = fetched_;
    const std::size_t chunk = ChunkOf(row, firstRows_);
    if (chunk == chunks_.size()) {
        const std::size_t rows = chunk == 0 ? firstRows_ : firstRows_ << (chunk - 1);
        chunks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(rows * stride_));
    }
    std::memcpy(chunks_[chunk].get() + (row - ChunkStart(chunk, firstRows_)) * stride_, message, stride_);
    ++fetched_;
    loose_.emplace_back();
    return row;
}

RowId RowStore::AppendValues(std::vector<Value> values)
{
    const RowId row = static_cast<RowId>(loose_.size());
    loose_.push_back(std::make_unique<std::vector<Value>>(std::move(values)));
    return row;
}

Value RowStore::Read(RowId row, std::size_t column) const
{
    if (const auto& values = loose_[row]) return (*values)[column];
    return DecodeColumn(layout_[column], Message(row));
}

std::vector<Value> RowStore::ReadAll(RowId row) const
{
    if (const auto& values = loose_[row]) return *values;
    std::vector<Value> out(layout_.size());
    const unsigned char* message = Message(row);
    for (std::size_t c = 0; c < layout_.size(); ++c) out[c] = DecodeColumn(layout_[c], message);
    return out;
}

void RowStore::Write(RowId row, std::vector<Value> values)
{
    if (auto& held = loose_[row]) *held = std::move(values);
    else held = std::make_unique<std::vector<Value>>(std::move(values));
}

bool RowStore::WholeNumber(RowId row, std::size_t column, std::int64_t& out) const
{
    if (const auto& values = loose_[row]) return WholeNumberOf((*values)[column], out);
    return WholeNumberIn(layout_[column], Message(row), out);
}

}  // namespace db
