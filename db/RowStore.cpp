#include "db/RowStore.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace db {

namespace {

constexpr std::size_t FirstBlockBytes = 4096;

bool IsText(unsigned type) { return type == SQL_TEXT || type == SQL_VARYING; }

}  // namespace

void RowStore::Reset(const std::vector<OutColumn>& layout)
{
    Clear();
    layout_ = layout;
    packed_ = layout;
    fixedSize_.assign(layout.size(), 0);
    for (std::size_t c = 0; c < layout.size(); ++c) {
        OutColumn& p = packed_[c];
        p.offset = 0;
        if (IsText(p.type)) p.type = SQL_VARYING;
        else fixedSize_[c] = p.length;
    }
    nullBytes_ = (layout.size() + 7) / 8;
    maxRowBytes_ = nullBytes_;
    for (std::size_t c = 0; c < layout.size(); ++c) maxRowBytes_ += fixedSize_[c] ? fixedSize_[c] : 2 + layout[c].length;
}

void RowStore::Clear()
{
    blocks_.clear();
    blockSize_ = 0;
    used_ = 0;
    packedRow_.clear();
    loose_.clear();
}

unsigned char* RowStore::Reserve(std::size_t bytes)
{
    if (blocks_.empty() || used_ + bytes > blockSize_) {
        blockSize_ = std::max(bytes, blockSize_ == 0 ? FirstBlockBytes : blockSize_ * 2);
        blocks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(blockSize_));
        used_ = 0;
    }
    unsigned char* at = blocks_.back().get() + used_;
    used_ += bytes;
    return at;
}

RowId RowStore::AppendFetched(const unsigned char* message)
{
    // Fetched rows come first; rows held as values only follow them.
    if (packedRow_.size() != loose_.size()) throw std::logic_error("a fetched row after a row held as values");
    // Room for the longest row; what the row leaves unused goes back.
    unsigned char* row = Reserve(maxRowBytes_);
    std::memset(row, 0, nullBytes_);
    unsigned char* at = row + nullBytes_;
    for (std::size_t c = 0; c < layout_.size(); ++c) {
        const OutColumn& m = layout_[c];
        if (IsNullIn(m, message)) {
            row[c / 8] |= static_cast<unsigned char>(1u << (c % 8));
            continue;
        }
        if (IsText(m.type)) {
            const unsigned char* t = message + m.offset;
            unsigned short n;
            if (m.type == SQL_VARYING) {
                std::memcpy(&n, t, sizeof n);
                t += 2;
            } else {
                // Fixed-length text reads without its padding anyway.
                std::size_t len = m.length;
                while (len > 0 && t[len - 1] == ' ') --len;
                n = static_cast<unsigned short>(len);
            }
            std::memcpy(at, &n, sizeof n);
            std::memcpy(at + 2, t, n);
            at += 2 + n;
        } else {
            std::memcpy(at, message + m.offset, fixedSize_[c]);
            at += fixedSize_[c];
        }
    }
    used_ -= maxRowBytes_ - static_cast<std::size_t>(at - row);
    packedRow_.push_back(row);
    loose_.emplace_back();
    return static_cast<RowId>(packedRow_.size() - 1);
}

RowId RowStore::AppendValues(std::vector<Value> values)
{
    const RowId row = static_cast<RowId>(loose_.size());
    loose_.push_back(std::make_unique<std::vector<Value>>(std::move(values)));
    return row;
}

const unsigned char* RowStore::Field(RowId row, std::size_t column) const
{
    const unsigned char* p = packedRow_[row];
    if (p[column / 8] & (1u << (column % 8))) return nullptr;
    const unsigned char* at = p + nullBytes_;
    for (std::size_t c = 0; c < column; ++c) {
        if (p[c / 8] & (1u << (c % 8))) continue;
        if (fixedSize_[c]) {
            at += fixedSize_[c];
        } else {
            unsigned short n;
            std::memcpy(&n, at, sizeof n);
            at += 2 + n;
        }
    }
    return at;
}

Value RowStore::Read(RowId row, std::size_t column) const
{
    if (const auto& values = loose_[row]) return (*values)[column];
    const unsigned char* at = Field(row, column);
    return at ? DecodeValue(packed_[column], at) : Value{};
}

std::vector<Value> RowStore::ReadAll(RowId row) const
{
    if (const auto& values = loose_[row]) return *values;
    std::vector<Value> out(layout_.size());
    for (std::size_t c = 0; c < layout_.size(); ++c) out[c] = Read(row, c);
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
    const unsigned char* at = Field(row, column);
    return at && WholeNumberValue(packed_[column], at, out);
}

}  // namespace db
