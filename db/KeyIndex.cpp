/*
 * Maps a key to its rows, keeping one row in one_ and any further ones in twins_. A key in twins_
 * is also in one_, and its list there is not left empty.
 */
#include "db/KeyIndex.h"

#include <algorithm>

namespace db {

void KeyIndex::Add(const LocateKey& key, RowId row)
{
    if (!one_.emplace(key, row).second) twins_[key].push_back(row);
}

void KeyIndex::Remove(const LocateKey& key, RowId row)
{
    auto it = one_.find(key);
    if (it == one_.end()) return;
    auto twins = twins_.find(key);
    if (it->second == row) {
        if (twins == twins_.end()) {
            one_.erase(it);
            return;
        }
        // The last twin takes the vacated place: with 5 in one_ and 8, 9 as twins, removing 5
        // leaves 9 and the twin 8.
        it->second = twins->second.back();
        twins->second.pop_back();
    } else if (twins != twins_.end()) {
        auto& list = twins->second;
        list.erase(std::remove(list.begin(), list.end(), row), list.end());
    }
    if (twins != twins_.end() && twins->second.empty()) twins_.erase(twins);
}

std::optional<RowId> KeyIndex::First(const LocateKey& key, const RowOrder& order) const
{
    auto it = one_.find(key);
    if (it == one_.end()) return std::nullopt;
    RowId first = it->second;
    // Neither map keeps dataset order, so every twin is compared.
    if (auto twins = twins_.find(key); twins != twins_.end())
        for (RowId row : twins->second)
            if (order.Before(row, first)) first = row;
    return first;
}

}  // namespace db
