// The rows Locate finds, checked against a plain search of every row while
// rows come and go: twins, keys changed by edits, and removals that leave
// holes in the middle of a run of the table.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "db/dataset/KeyIndex.h"

namespace {

struct Rows {
    std::map<db::RowId, db::LocateKey> keyOf;  // rows that hold a key now

    bool Key(db::RowId row, db::LocateKey& key) const
    {
        auto it = keyOf.find(row);
        if (it == keyOf.end()) return false;
        key = it->second;
        return true;
    }

    // The plain search: the first row in order holding the key.
    std::optional<db::RowId> First(const db::LocateKey& key, const db::RowOrder& order) const
    {
        for (auto at = order.First(); at; at = order.Next(at))
            if (auto it = keyOf.find(order.At(at)); it != keyOf.end() && it->second == key) return it->first;
        return std::nullopt;
    }
};

TEST(KeyIndex, FindsWhatAPlainSearchFindsWhileRowsComeAndGo)
{
    // Few distinct keys for many rows, so twins are the rule, and inserts
    // at the front, so the first in order is seldom the first filed.
    constexpr db::RowId Initial = 3000;
    db::RowOrder order;
    order.Reset(Initial);
    Rows rows;
    db::KeyIndex index({0, 1});
    std::mt19937 random(12);
    const auto someKey = [&random] {
        return db::LocateKey{static_cast<std::int64_t>(random() % 400), static_cast<std::int64_t>(random() % 3)};
    };
    for (db::RowId r = 0; r < Initial; ++r) {
        rows.keyOf[r] = someKey();
        index.Add(rows.keyOf[r], r);
    }
    const auto check = [&](const char* after) {
        for (std::int64_t a = -1; a <= 400; a += 7)
            for (std::int64_t b = 0; b < 3; ++b) {
                const db::LocateKey key{a, b};
                ASSERT_EQ(index.First(key, order, [&](db::RowId r, db::LocateKey& k) { return rows.Key(r, k); }),
                          rows.First(key, order))
                    << after << ": key " << a << "/" << b;
            }
    };
    check("filled");

    db::RowId next = Initial;
    for (int step = 0; step < 6000; ++step) {
        const db::RowId row = static_cast<db::RowId>(random() % next);
        switch (random() % 3) {
        case 0: {  // a new row before a row picked at random
            const db::LocateKey key = someKey();
            order.InsertBefore(order.Find(row), next);
            rows.keyOf[next] = key;
            index.Add(key, next);
            ++next;
            break;
        }
        case 1:  // an edit that changes the key, as a post does it
            if (auto it = rows.keyOf.find(row); it != rows.keyOf.end()) {
                index.Remove(it->second, row);
                it->second = someKey();
                index.Add(it->second, row);
            }
            break;
        default:  // an edit that leaves the row without a whole-number key
            if (auto it = rows.keyOf.find(row); it != rows.keyOf.end()) {
                index.Remove(it->second, row);
                rows.keyOf.erase(it);
            }
            break;
        }
    }
    EXPECT_EQ(index.Size(), rows.keyOf.size());
    check("after the inserts and edits");

    // A row not filed under the key given is left alone.
    const auto [someRow, itsKey] = *rows.keyOf.begin();
    index.Remove(db::LocateKey{itsKey.a + 1000, itsKey.b}, someRow);
    EXPECT_EQ(index.Size(), rows.keyOf.size());
    check("after a removal of a key the row is not filed under");
}

TEST(KeyIndex, AnEmptyIndexFindsNothing)
{
    db::RowOrder order;
    order.Reset(0);
    db::KeyIndex index({0});
    EXPECT_EQ(index.First({1, 0}, order, [](db::RowId, db::LocateKey&) { return true; }), std::nullopt);
    index.Remove({1, 0}, 0);
    EXPECT_EQ(index.Size(), 0u);
}

}  // namespace
