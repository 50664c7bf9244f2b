/*
 * Finds rows by whole-number keys through indexes made on demand. The first search on a set of
 * columns walks the rows in their order and files them; later posts reach the existing indexes
 * through Added and Removed. A search checks its candidates against the keys the store holds now,
 * so store, order and indexes must change together.
 */
#include "db/dataset/RowKeys.h"

#include "db/client/WholeNumbers.h"

namespace db {

namespace {

bool KeyOfStored(const RowStore& store, RowId row, const std::vector<int>& columns, LocateKey& key)
{
    if (!store.WholeNumber(row, static_cast<std::size_t>(columns[0]), key.a)) return false;
    return columns.size() < 2 || store.WholeNumber(row, static_cast<std::size_t>(columns[1]), key.b);
}

bool KeyOfValues(const std::vector<Value>& values, const std::vector<int>& columns, LocateKey& key)
{
    if (!WholeNumberOf(values[static_cast<std::size_t>(columns[0])], key.a)) return false;
    return columns.size() < 2 || WholeNumberOf(values[static_cast<std::size_t>(columns[1])], key.b);
}

}  // namespace

void RowKeys::Added(RowId row, const std::vector<Value>& values)
{
    LocateKey key;
    for (auto& index : indexes_)
        if (KeyOfValues(values, index->Columns(), key)) index->Add(key, row);
}

// The key is worked out from values, so they must be the ones the row was filed under, not its new
// ones.
void RowKeys::Removed(RowId row, const std::vector<Value>& values)
{
    LocateKey key;
    for (auto& index : indexes_)
        if (KeyOfValues(values, index->Columns(), key)) index->Remove(key, row);
}

std::optional<RowId> RowKeys::First(const std::vector<int>& columns, const LocateKey& key, const RowStore& store,
                                    const RowOrder& order)
{
    return On(columns, store, order).First(key, order, [&store, &columns](RowId row, LocateKey& stored) {
        return KeyOfStored(store, row, columns, stored);
    });
}

KeyIndex& RowKeys::On(const std::vector<int>& columns, const RowStore& store, const RowOrder& order)
{
    // Column order counts: {1, 2} and {2, 1} get separate indexes.
    for (auto& i : indexes_)
        if (i->Columns() == columns) return *i;
    auto built = std::make_unique<KeyIndex>(columns);
    LocateKey key;
    for (auto at = order.First(); at; at = order.Next(at)) {
        const RowId row = order.At(at);
        if (KeyOfStored(store, row, columns, key)) built->Add(key, row);
    }
    // Listed only once filled, so a failure while building leaves no partial index. Held by
    // pointer, the index stays put when the list grows.
    indexes_.push_back(std::move(built));
    return *indexes_.back();
}

}  // namespace db
