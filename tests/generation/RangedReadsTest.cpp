// A read of many ranges of numbers in one statement must find each row of
// every range once, in the ranges' order, however the numbers fall: runs,
// single numbers, negative ones, more ranges than one text or one statement
// holds. A row lost or found twice would make the item walk skip a sale or
// read it twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../db/DbFixture.h"
#include "db/sql/KeyedSelect.h"
#include "db/dataset/Query.h"
#include "generation/KeyedReads.h"

namespace {

const db::RangedSelect EachRow{"SELECT n, tag FROM t WHERE n BETWEEN :LO AND :HI ORDER BY n",
                               {{"N", "TYPE OF COLUMN t.n"}, {"TAG", "TYPE OF COLUMN t.tag"}}};

// Rows for every number from -50 to 60,000, tagged, found by an index as a
// sales database finds its sales.
constexpr const char* Schema =
    "CREATE TABLE t (n INTEGER, tag VARCHAR(10));\n"
    "CREATE INDEX ix_t_n ON t (n);\n"
    "SET TERM ^ ;\n"
    "EXECUTE BLOCK AS DECLARE i INTEGER = -50; BEGIN\n"
    "  WHILE (i <= 60000) DO BEGIN INSERT INTO t VALUES (:i, 'r' || :i); i = i + 1; END\n"
    "END^\nSET TERM ; ^\nCOMMIT;\n";

class RangedReads : public DbFixture {
protected:
    void SetUp() override { MakeDatabase(Schema); }

    std::vector<std::int64_t> Read(const std::vector<std::int64_t>& numbers, bool& read) {
        db::Query query(connection);
        std::vector<std::int64_t> found;
        read = generation::ReadRanges(query, EachRow, numbers, [](db::Query&, int) {}, [&] {
            const std::int64_t n = query.FieldByName("N").AsInteger();
            EXPECT_EQ(query.FieldByName("TAG").AsString(), "r" + std::to_string(n));
            found.push_back(n);
        });
        return found;
    }
};

struct Case {
    const char* name;
    std::vector<std::int64_t> numbers;
};

std::vector<std::int64_t> Every(std::int64_t from, std::int64_t to, std::int64_t step) {
    std::vector<std::int64_t> numbers;
    for (std::int64_t n = from; n <= to; n += step) numbers.push_back(n);
    return numbers;
}

std::vector<std::int64_t> Joined(std::vector<std::int64_t> a, const std::vector<std::int64_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(RangedReads, FindEveryNumberOnceInOrder) {
    const Case cases[] = {
        {"one number", {7}},
        {"negative numbers and zero, run and single", {-50, -49, -48, -3, 0, 1}},
        {"runs with gaps", Joined(Every(100, 2000, 1), Every(3000, 9000, 1))},
        // Single numbers fill more than one text, then more than one
        // statement.
        {"more single numbers than one text holds", Every(1, 12000, 2)},
        {"more single numbers than one statement holds", Every(-49, 59999, 2)},
        {"numbers with no row", {70000, 70001, 80000}},
    };
    for (const Case& c : cases) {
        bool read = false;
        std::vector<std::int64_t> expected;
        for (std::int64_t n : c.numbers)
            if (n <= 60000) expected.push_back(n);
        EXPECT_EQ(Read(c.numbers, read), expected) << c.name;
        EXPECT_TRUE(read) << c.name;
    }
}

TEST_F(RangedReads, AReadThatFailsIsGivenUpAndSaysSo) {
    db::Query query(connection);
    const db::RangedSelect missing{"SELECT n FROM no_such_table WHERE n BETWEEN :LO AND :HI", {{"N", "INTEGER"}}};
    int rows = 0;
    EXPECT_FALSE(generation::ReadRanges(query, missing, {1, 2, 3}, [](db::Query&, int) {}, [&] { ++rows; }));
    EXPECT_EQ(rows, 0);
    EXPECT_FALSE(connection.Faults().Tripped());
}

}  // namespace
