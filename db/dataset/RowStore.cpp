/*
 * Packs rows into large byte blocks and gives each an id, its index in rows_, which points at the
 * row's first byte. That byte selects one of two formats: a fetched row holds NULL bits and then
 * its kept columns without tags, a values row holds a tagged value for every column. Reset works
 * out the sizes and slots that appending and reading fetched rows depend on, so it comes first.
 * Blocks are not moved or freed before Clear, so the pointers in rows_ stay valid while the store
 * grows.
 */
#include "db/dataset/RowStore.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "db/client/MessageValues.h"
#include "db/client/WholeNumbers.h"

namespace db {

namespace {

constexpr std::size_t FirstBlockBytes = 4096;
// Past this a block no longer doubles: a large result then wastes at most
// the tail of one block instead of up to half of everything it holds.
constexpr std::size_t LargestBlockBytes = 1 << 20;

// The first byte of a row; the header tests it against 0 inline.
constexpr unsigned char FetchedRow = 0;
constexpr unsigned char ValuesRow = 1;
// A values row: its kind, then the bytes it may grow into when rewritten.
constexpr std::size_t ValuesHeader = 1 + sizeof(std::uint32_t);

// The type tags of a packed value, in the order of the Value alternatives.
enum Tag : unsigned char { NullTag, IntegerTag, DoubleTag, TextTag, DateTimeTag, BooleanTag };
// PackValues writes Value's index as the tag itself, so a reordered Value would be unpacked as the
// wrong type.
static_assert(std::is_same_v<std::variant_alternative_t<IntegerTag, Value>, std::int64_t> &&
              std::is_same_v<std::variant_alternative_t<DoubleTag, Value>, double> &&
              std::is_same_v<std::variant_alternative_t<TextTag, Value>, std::string> &&
              std::is_same_v<std::variant_alternative_t<DateTimeTag, Value>, base::DateTime> &&
              std::is_same_v<std::variant_alternative_t<BooleanTag, Value>, bool>,
              "the tags follow the alternatives of Value");

bool IsText(unsigned type) { return type == WireText || type == WireVarying; }

// Packed fields follow one another without padding, so they are copied out rather than read
// through a typed pointer that might be misaligned.
template <typename T>
T Load(const unsigned char* at)
{
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

template <typename T>
unsigned char* StoreAt(unsigned char* at, T v)
{
    std::memcpy(at, &v, sizeof v);
    return at + sizeof v;
}

// Must agree byte for byte with what PackValues writes and SkipValue steps over, because the
// reservation relies on it. The text abc takes 1 + 4 + 3 = 8 bytes, a NULL takes 1.
std::size_t PackedSize(const Value& v)
{
    switch (v.index()) {
    case NullTag: return 1;
    case TextTag: return 1 + sizeof(std::uint32_t) + std::get<std::string>(v).size();
    case BooleanTag: return 2;
    default: return 1 + 8;
    }
}

std::size_t PackedSize(const std::vector<Value>& values)
{
    std::size_t n = 0;
    for (const Value& v : values) n += PackedSize(v);
    return n;
}

const unsigned char* SkipValue(const unsigned char* at)
{
    switch (*at) {
    case NullTag: return at + 1;
    case TextTag: return at + 1 + sizeof(std::uint32_t) + Load<std::uint32_t>(at + 1);
    case BooleanTag: return at + 2;
    default: return at + 1 + 8;
    }
}

Value UnpackValue(const unsigned char* at)
{
    switch (*at) {
    case IntegerTag: return Load<std::int64_t>(at + 1);
    case DoubleTag: return Load<double>(at + 1);
    case TextTag:
        return std::string(reinterpret_cast<const char*>(at + 1 + sizeof(std::uint32_t)), Load<std::uint32_t>(at + 1));
    case DateTimeTag: return base::DateTime::FromMilliseconds(Load<std::int64_t>(at + 1));
    case BooleanTag: return at[1] != 0;
    default: return Value{};
    }
}

}  // namespace

void RowStore::Reset(const std::vector<OutColumn>& layout, std::vector<bool> kept)
{
    Clear();
    layout_ = layout;
    // DecodeValue reads a packed field through this second layout: the field starts at the pointer
    // itself, and all text has a length prefix, even where the message had fixed-length text.
    packed_ = layout;
    fixedSize_.assign(layout.size(), 0);
    slot_.assign(layout.size(), -1);
    keptColumns_.clear();
    // Starts at 1 for the kind byte. Keeping a 4-byte number and a text of length 10 gives 1 + 4 +
    // (2 + 10) + 1 byte of NULL bits = 18.
    maxRowBytes_ = 1;
    for (std::size_t c = 0; c < layout.size(); ++c) {
        OutColumn& p = packed_[c];
        p.offset = 0;
        if (IsText(p.type)) p.type = WireVarying;
        else fixedSize_[c] = p.length;
        if (!kept.empty() && !kept[c]) continue;
        slot_[c] = static_cast<int>(keptColumns_.size());
        keptColumns_.push_back(c);
        maxRowBytes_ += fixedSize_[c] ? fixedSize_[c] : 2 + layout[c].length;
    }
    // One bit per kept column, rounded up to whole bytes: 9 columns take 2.
    nullBytes_ = (keptColumns_.size() + 7) / 8;
    maxRowBytes_ += nullBytes_;
}

void RowStore::Clear()
{
    // The first block is used again, so a new row can start at the address of the row mapped last;
    // without this it would be read with the old row's field positions.
    mappedRow_ = nullptr;
    // The first block stays for the next open: a look-up opened once per
    // row of a walk would otherwise allocate and free it every time.
    if (!blocks_.empty()) {
        blocks_.resize(1);
        // blockSize_ described the last block, not the one that stays. The first block was made
        // with at least FirstBlockBytes, so this size fits it, and growth starts over from there.
        blockSize_ = std::min(blockSize_, FirstBlockBytes);
    } else {
        blockSize_ = 0;
    }
    used_ = 0;
    rows_.clear();
}

// Returns uninitialised bytes, which the caller must fill. With 4000 of 4096 bytes used, a request
// for 200 leaves the last 96 unused and opens a block of 8192; a request larger than the next size
// gets a block of exactly its own size.
unsigned char* RowStore::Reserve(std::size_t bytes)
{
    if (blocks_.empty() || used_ + bytes > blockSize_) {
        const std::size_t next = blockSize_ == 0 ? FirstBlockBytes : std::min(blockSize_ * 2, LargestBlockBytes);
        blockSize_ = std::max(bytes, next);
        blocks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(blockSize_));
        used_ = 0;
    }
    unsigned char* at = blocks_.back().get() + used_;
    used_ += bytes;
    return at;
}

RowId RowStore::AppendFetched(const unsigned char* message)
{
    // Room for the longest row; what the row leaves unused goes back.
    unsigned char* row = Reserve(maxRowBytes_);
    row[0] = FetchedRow;
    unsigned char* nulls = row + 1;
    std::memset(nulls, 0, nullBytes_);
    unsigned char* at = nulls + nullBytes_;
    for (std::size_t s = 0; s < keptColumns_.size(); ++s) {
        const std::size_t c = keptColumns_[s];
        const OutColumn& m = layout_[c];
        if (IsNullIn(m, message)) {
            // Slot 10 is bit 2 of byte 1. A NULL column takes no bytes after the bits, so readers
            // must test its bit before stepping over it.
            nulls[s / 8] |= static_cast<unsigned char>(1u << (s % 8));
            continue;
        }
        if (IsText(m.type)) {
            const unsigned char* t = message + m.offset;
            unsigned short n;
            if (m.type == WireVarying) {
                std::memcpy(&n, t, sizeof n);
                t += 2;
            } else {
                // Fixed-length text reads without its padding anyway.
                std::size_t len = m.length;
                // Eight blanks are compared at once, then single ones. For abc in a field of 20,
                // len goes 20, 12, 4 and then 3; an all-blank field ends at 0 and is stored as
                // empty text, not NULL.
                constexpr std::uint64_t Blanks = 0x2020202020202020u;
                while (len >= 8 && Load<std::uint64_t>(t + len - 8) == Blanks) len -= 8;
                while (len > 0 && t[len - 1] == ' ') --len;
                n = static_cast<unsigned short>(len);
            }
            std::memcpy(at, &n, sizeof n);
            std::memcpy(at + 2, t, n);
            at += 2 + n;
        } else {
            // The usual sizes as plain moves, not calls.
            const unsigned char* from = message + m.offset;
            switch (fixedSize_[c]) {
            case 2: std::memcpy(at, from, 2); break;
            case 4: std::memcpy(at, from, 4); break;
            case 8: std::memcpy(at, from, 8); break;
            default: std::memcpy(at, from, fixedSize_[c]); break;
            }
            at += fixedSize_[c];
        }
    }
    // Works only because this row was the latest reservation. In the 18-byte example above, a row
    // with the text abc uses 1 + 1 + 4 + 5 = 11 bytes and returns 7.
    used_ -= maxRowBytes_ - static_cast<std::size_t>(at - row);
    rows_.push_back(row);
    return static_cast<RowId>(rows_.size() - 1);
}

// room is how many bytes may follow the header, not how many are used now. The caller must have
// made sure that the packed values fit in it.
unsigned char* RowStore::PackValues(const std::vector<Value>& values, unsigned char* into, std::size_t room)
{
    // Checked before the first byte is written, so a refused Write leaves the held row as it was.
    // Readers find a column by counting values, so the width has to match.
    if (values.size() != layout_.size()) throw std::logic_error("a row of another width");
    into[0] = ValuesRow;
    unsigned char* at = StoreAt(into + 1, static_cast<std::uint32_t>(room));
    for (const Value& v : values) {
        *at++ = static_cast<unsigned char>(v.index());
        switch (v.index()) {
        case IntegerTag: at = StoreAt(at, std::get<std::int64_t>(v)); break;
        case DoubleTag: at = StoreAt(at, std::get<double>(v)); break;
        case TextTag: {
            const std::string& s = std::get<std::string>(v);
            at = StoreAt(at, static_cast<std::uint32_t>(s.size()));
            std::memcpy(at, s.data(), s.size());
            at += s.size();
            break;
        }
        case DateTimeTag: at = StoreAt(at, std::get<base::DateTime>(v).Milliseconds()); break;
        case BooleanTag: *at++ = std::get<bool>(v) ? 1 : 0; break;
        default: break;
        }
    }
    return into;
}

RowId RowStore::AppendValues(const std::vector<Value>& values)
{
    const std::size_t room = PackedSize(values);
    rows_.push_back(PackValues(values, Reserve(ValuesHeader + room), room));
    return static_cast<RowId>(rows_.size() - 1);
}

// The row id stays the same even when the bytes move, so whoever holds ids need not be told.
void RowStore::Write(RowId row, const std::vector<Value>& values)
{
    unsigned char* held = rows_[row];
    const std::size_t size = PackedSize(values);
    // A row edited again and again stays in its place while it fits; only a
    // row that grows, or one packed as fetched, moves (its old bytes stay
    // unused until the dataset closes).
    if (held[0] == ValuesRow && size <= Load<std::uint32_t>(held + 1)) {
        // The old room is passed on, not the new size: a row with room for 20 that shrinks to 12
        // can still grow back to 18 in place.
        PackValues(values, held, Load<std::uint32_t>(held + 1));
        return;
    }
    rows_[row] = PackValues(values, Reserve(ValuesHeader + size), size);
}

// Steps over the kept columns before this one, adding nothing for those that are NULL. It leaves
// the map of MappedField alone, so a key looked up across many rows does not displace the row
// being read field by field.
const unsigned char* RowStore::PackedField(const unsigned char* row, std::size_t column) const
{
    const int slot = slot_[column];
    if (slot < 0) throw std::logic_error("a column the dataset does not hold");
    const unsigned char* nulls = row + 1;
    const auto isNull = [nulls](std::size_t s) { return (nulls[s / 8] & (1u << (s % 8))) != 0; };
    if (isNull(static_cast<std::size_t>(slot))) return nullptr;
    const unsigned char* at = nulls + nullBytes_;
    for (std::size_t s = 0; s < static_cast<std::size_t>(slot); ++s) {
        if (isNull(s)) continue;
        if (const unsigned size = fixedSize_[keptColumns_[s]]) {
            at += size;
        } else {
            at += 2 + Load<unsigned short>(at);
        }
    }
    return at;
}

// The first field read from a row locates all its kept columns in one pass; further reads of that
// row are plain look-ups. A row is recognised by its address, which holds because fetched bytes
// are not rewritten in place.
const unsigned char* RowStore::MappedField(const unsigned char* row, std::size_t column) const
{
    if (row != mappedRow_) {
        const unsigned char* nulls = row + 1;
        const unsigned char* at = nulls + nullBytes_;
        mapped_.resize(keptColumns_.size());
        for (std::size_t s = 0; s < keptColumns_.size(); ++s) {
            if (nulls[s / 8] & (1u << (s % 8))) {
                mapped_[s] = nullptr;
                continue;
            }
            mapped_[s] = at;
            if (const unsigned size = fixedSize_[keptColumns_[s]]) at += size;
            else at += 2 + Load<unsigned short>(at);
        }
        mappedRow_ = row;
    }
    const int slot = slot_[column];
    if (slot < 0) throw std::logic_error("a column the dataset does not hold");
    return mapped_[static_cast<std::size_t>(slot)];
}

// Counts by column, not by slot, since a values row also holds the columns that fetched rows drop.
const unsigned char* RowStore::ValuesField(const unsigned char* row, std::size_t column)
{
    const unsigned char* at = row + ValuesHeader;
    for (std::size_t c = 0; c < column; ++c) at = SkipValue(at);
    return at;
}

Value RowStore::Read(RowId row, std::size_t column) const
{
    const unsigned char* held = rows_[row];
    if (held[0] == ValuesRow) return UnpackValue(ValuesField(held, column));
    const unsigned char* at = MappedField(held, column);
    return at ? DecodeValue(packed_[column], at) : Value{};
}

std::vector<Value> RowStore::ReadAll(RowId row) const
{
    std::vector<Value> out(layout_.size());
    const unsigned char* held = rows_[row];
    if (held[0] == ValuesRow) {
        // One pass over the tags; calling Read for each column would start again from the first
        // value every time.
        const unsigned char* at = held + ValuesHeader;
        for (Value& v : out) {
            v = UnpackValue(at);
            at = SkipValue(at);
        }
        return out;
    }
    // Raises for a fetched row that dropped a column, so KeepsAll has to hold for the row.
    for (std::size_t c = 0; c < layout_.size(); ++c) out[c] = Read(row, c);
    return out;
}

bool RowStore::WholeNumber(RowId row, std::size_t column, std::int64_t& out) const
{
    const unsigned char* held = rows_[row];
    if (held[0] == ValuesRow) {
        const unsigned char* at = ValuesField(held, column);
        // The common case, answered without building a Value.
        if (*at == IntegerTag) {
            out = Load<std::int64_t>(at + 1);
            return true;
        }
        return WholeNumberOf(UnpackValue(at), out);
    }
    const unsigned char* at = PackedField(held, column);
    // A NULL gives false and leaves out untouched.
    return at && WholeNumberValue(packed_[column], at, out);
}

}  // namespace db
