#pragma once
// The key indexes of a dataset's rows: one per set of key columns Locate
// has searched by, built at the first search and kept up to date as rows
// are posted. A row whose key column holds no whole number is in none.
#include <memory>
#include <optional>
#include <vector>

#include "db/client/Value.h"
#include "db/dataset/KeyIndex.h"
#include "db/dataset/RowStore.h"

namespace db {

class RowKeys {
public:
    void Clear() { indexes_.clear(); }
    // A posted row now holds values, or held them until now.
    void Added(RowId row, const std::vector<Value>& values);
    void Removed(RowId row, const std::vector<Value>& values);
    // Of the rows whose columns hold key, the first in the order.
    std::optional<RowId> First(const std::vector<int>& columns, const LocateKey& key, const RowStore& store,
                               const RowOrder& order);

private:
    KeyIndex& On(const std::vector<int>& columns, const RowStore& store, const RowOrder& order);

    std::vector<std::unique_ptr<KeyIndex>> indexes_;
};

}  // namespace db
