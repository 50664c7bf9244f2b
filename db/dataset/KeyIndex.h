#pragma once
// Rows by the whole-number values of one or two columns: what Locate
// searches. Built on the first Locate with those columns and kept up to date
// as rows are posted.
//
// The table holds row ids only, with a part of their key's hash; a key is
// read back from its row when a search meets that hash. Eight bytes a slot,
// at most 70% of slots used: some eleven to twenty bytes a row, where a map
// of keys to rows took over fifty. Twins (rows with one key) sit side by
// side in the table, so a search sees them all.
#include <cstdint>
#include <optional>
#include <vector>

#include "db/dataset/RowOrder.h"

namespace db {

struct LocateKey {
    std::int64_t a = 0;
    std::int64_t b = 0;
    bool operator==(const LocateKey&) const = default;
};

class KeyIndex {
public:
    explicit KeyIndex(std::vector<int> columns) : columns_(std::move(columns)) {}

    const std::vector<int>& Columns() const { return columns_; }
    std::size_t Size() const { return count_; }
    void Add(const LocateKey& key, RowId row);
    // Takes out the row filed under this key; nothing when it is not there.
    void Remove(const LocateKey& key, RowId row);

    // Of the rows with this key, the first in the dataset's order. keyOf(row,
    // key) gives the key a row holds now, false when it holds none.
    template <typename KeyOf>
    std::optional<RowId> First(const LocateKey& key, const RowOrder& order, KeyOf&& keyOf) const
    {
        if (count_ == 0) return std::nullopt;
        const std::uint32_t hash = Hash(key);
        std::optional<RowId> first;
        LocateKey held;
        for (std::size_t i = hash & mask_; slots_[i].row != Empty; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.hash != hash || !keyOf(s.row, held) || !(held == key)) continue;
            if (!first || order.Before(s.row, *first)) first = s.row;
        }
        return first;
    }

private:
    struct Slot {
        std::uint32_t hash = 0;
        RowId row = Empty;
    };
    static constexpr RowId Empty = ~RowId{0};

    static std::uint32_t Hash(const LocateKey& key);
    void Grow();
    void Place(Slot slot);

    std::vector<int> columns_;
    std::vector<Slot> slots_;  // a power of two in size, never more than 7/10 full
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

}  // namespace db
