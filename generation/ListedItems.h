#pragma once
// The seller's item list as the run needs it: only whether a sale's line is
// listed. Every item ever listed stays until its date is purged, so the list
// grows with the seller's history while the run adds a day's worth; its keys
// are held packed, eight bytes an item.
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace db {
class Query;
}

namespace generation {

class ListedItems {
public:
    // Reads the keys of every listed item through keys, a query of the
    // sale and line numbers only; rows missing either are never matched.
    void Load(db::Query& keys);
    bool Contains(std::int32_t sale, std::int32_t line) const;
    // The line is listed: known to be, or listed by this run.
    void Add(std::int32_t sale, std::int32_t line);

private:
    static std::uint64_t Key(std::int32_t sale, std::int32_t line)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(sale)) << 32) | static_cast<std::uint32_t>(line);
    }
    std::vector<std::uint64_t> loaded_;        // sorted
    std::unordered_set<std::uint64_t> added_;
};

}  // namespace generation
