// The order of a dataset's rows under inserts at one place: the pattern of
// the item list, where every new row goes before the one inserted last.
#include <gtest/gtest.h>

#include <list>
#include <random>

#include "db/dataset/RowOrder.h"

namespace {

std::vector<db::RowId> Walk(const db::RowOrder& order)
{
    std::vector<db::RowId> rows;
    for (auto at = order.First(); at; at = order.Next(at)) rows.push_back(order.At(at));
    return rows;
}

TEST(RowOrder, InsertsBeforeTheLastInsertedKeepTheirOrderFarPastEveryBlockAndLabel)
{
    db::RowOrder order;
    order.Reset(1000);
    std::list<db::RowId> expected;
    for (db::RowId r = 0; r < 1000; ++r) expected.push_back(r);

    // Each new row before the previous one, all between rows 499 and 500:
    // enough to split the same place's blocks over and over and use up the
    // labels between two blocks many times.
    auto at = order.Find(500);
    auto place = std::next(expected.begin(), 500);
    const db::RowId inserted = 200000;
    for (db::RowId i = 0; i < inserted; ++i) {
        const db::RowId row = 1000 + i;
        at = order.InsertBefore(at, row);
        ASSERT_EQ(order.At(at), row);
        place = expected.insert(place, row);
    }
    EXPECT_EQ(order.Count(), 1000u + inserted);
    EXPECT_EQ(Walk(order), std::vector<db::RowId>(expected.begin(), expected.end()));

    // Comparisons agree with the walk, across blocks and within one.
    EXPECT_TRUE(order.Before(499, 1000 + inserted - 1));
    EXPECT_TRUE(order.Before(1000 + inserted - 1, 1000));
    EXPECT_TRUE(order.Before(1001, 1000));
    EXPECT_TRUE(order.Before(1000, 500));
    EXPECT_FALSE(order.Before(500, 1000));
    EXPECT_EQ(order.At(order.Find(1000 + 12345)), 1000u + 12345);
}

TEST(RowOrder, RandomInsertsAndRemovalsMatchAPlainList)
{
    std::mt19937 random(12);
    db::RowOrder order;
    order.Reset(50);
    std::vector<db::RowId> expected;
    for (db::RowId r = 0; r < 50; ++r) expected.push_back(r);
    db::RowId next = 50;
    for (int step = 0; step < 20000; ++step) {
        const std::size_t pos = random() % (expected.size() + 1);
        if (random() % 4 == 0 && !expected.empty() && pos < expected.size()) {
            const auto after = order.Remove(order.Find(expected[pos]));
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(pos));
            if (pos < expected.size()) {
                ASSERT_EQ(order.At(after), expected[pos]);
            } else {
                ASSERT_FALSE(after);
            }
        } else {
            const auto at = pos == expected.size() ? db::RowOrder::Cursor{} : order.Find(expected[pos]);
            order.InsertBefore(at, next);
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(pos), next++);
        }
    }
    ASSERT_EQ(Walk(order), expected);
    ASSERT_EQ(order.Count(), expected.size());
    for (std::size_t i = 0; i + 1 < expected.size(); i += 97) EXPECT_TRUE(order.Before(expected[i], expected[i + 1]));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(order.At(order.Last()), expected.back());
}

}  // namespace
