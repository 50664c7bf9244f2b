#pragma once
// Rows by the whole-number values of one or two columns: what Locate
// searches. Built on the first Locate with those columns and kept up to date
// as rows are posted.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "db/RowOrder.h"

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
    void Add(const LocateKey& key, RowId row);
    void Remove(const LocateKey& key, RowId row);
    // Of the rows with this key, the first in the dataset's order.
    std::optional<RowId> First(const LocateKey& key, const RowOrder& order) const;

private:
    struct Hash {
        std::size_t operator()(const LocateKey& k) const
        {
            return std::hash<std::int64_t>()(k.a) * 1000003u ^ std::hash<std::int64_t>()(k.b);
        }
    };

    std::vector<int> columns_;
    // Most keys name one row; the others' further rows wait in twins_.
    std::unordered_map<LocateKey, RowId, Hash> one_;
    std::unordered_map<LocateKey, std::vector<RowId>, Hash> twins_;
};

}  // namespace db
