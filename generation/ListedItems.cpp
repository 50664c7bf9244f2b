/*
 * Answers whether a sale's line is listed from two stores: a vector that Load fills and sorts once
 * for binary search, and a hash set that takes later additions, so Add never has to re-sort the
 * vector.
 */
#include "generation/ListedItems.h"

#include <algorithm>

#include "db/dataset/Query.h"

namespace generation {

void ListedItems::Load(db::Query& keys)
{
    loaded_.clear();
    db::Field* sale = nullptr;
    db::Field* line = nullptr;
    keys.OpenEach([&] {
        // The fields are looked up on the first row only and reused for each later one.
        if (!sale) {
            sale = &keys.FieldByName("NumeroVenda");
            line = &keys.FieldByName("NumeroLanc");
        }
        if (!sale->IsNull() && !line->IsNull()) loaded_.push_back(Key(sale->AsInteger(), line->AsInteger()));
    });
    std::sort(loaded_.begin(), loaded_.end());
}

bool ListedItems::Contains(std::int32_t sale, std::int32_t line) const
{
    const std::uint64_t key = Key(sale, line);
    return std::binary_search(loaded_.begin(), loaded_.end(), key) || added_.count(key) > 0;
}

void ListedItems::Add(std::int32_t sale, std::int32_t line) { added_.insert(Key(sale, line)); }

}  // namespace generation
