// Rows of one shape held in a group go packed into a few texts that a block
// takes apart: what reaches the table must be exactly what a statement per
// row writes, value for value, error for error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "DbFixture.h"
#include "base/DateTime.h"
#include "base/Error.h"
#include "db/dataset/Query.h"
#include "db/sql/HeldTransaction.h"

namespace {

const char* Schema = R"(
CREATE TABLE W (K INTEGER, I INTEGER, B BIGINT, S SMALLINT, F FLOAT, D DATE, C CHAR(10), V VARCHAR(20));
CREATE TABLE U (A INTEGER, N CHAR(3));
)";

// One column's value of a row: set on the field, or NULL when unset.
using Setter = std::function<void(db::Query&)>;
struct RowSpec {
    std::vector<Setter> set;
};

Setter Int(const char* field, std::int64_t v) { return [=](db::Query& q) { q.FieldByName(field).SetAsInteger(v); }; }
Setter Real(const char* field, double v) { return [=](db::Query& q) { q.FieldByName(field).SetAsFloat(v); }; }
Setter Text(const char* field, std::string v) { return [=](db::Query& q) { q.FieldByName(field).SetAsString(v); }; }
Setter Day(const char* field, base::DateTime v) { return [=](db::Query& q) { q.FieldByName(field).SetAsDateTime(v); }; }

std::string Bits(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return std::to_string(bits);
}

class PackedWrites : public DbFixture {
protected:
    void SetUp() override { MakeDatabase(Schema); }

    // Inserts the rows into W in one group, keys from firstKey; returns the
    // error raised, if any, and counts the blocks sent.
    std::string Insert(const std::vector<RowSpec>& rows, int firstKey, int perStatement,
                       unsigned long long* blocks = nullptr)
    {
        connection.Disconnect();
        connection.RowsPerStatement = perStatement;
        const unsigned long long before = connection.Counters().writeBlocks;
        std::string raised;
        {
            db::GroupTransaction group(connection);
            try {
                db::Query w(connection);
                w.SetStatement({"SELECT * FROM W"});
                w.Open();
                int key = firstKey;
                for (const RowSpec& row : rows) {
                    w.Insert();
                    w.FieldByName("K").SetAsInteger(key++);
                    for (const Setter& set : row.set) set(w);
                    w.Post();
                }
                group.Commit();
                group.End();
            } catch (const base::Error& e) {
                raised = e.what();
                group.KeepWhatCameBefore();
            }
        }
        if (blocks) *blocks = connection.Counters().writeBlocks - before;
        return raised;
    }

    // W's rows with keys from firstKey, as read back: keys relative to it,
    // a FLOAT by its bits, a date by its day.
    std::vector<std::string> Stored(int firstKey)
    {
        db::Connection reader;
        Configure(reader);
        db::Query q(reader);
        q.SetStatement({"SELECT * FROM W WHERE K >= :Par0 AND K < :Par1 ORDER BY K"});
        q.ParamAsInteger(0, firstKey);
        q.ParamAsInteger(1, firstKey + 100000);
        q.Open();
        std::vector<std::string> rows;
        for (; !q.Eof(); q.Next()) {
            std::string row = std::to_string(q.FieldByName("K").AsLargeInt() - firstKey);
            for (const char* field : {"I", "B", "S"})
                row += q.FieldByName(field).IsNull() ? "|null" : "|" + std::to_string(q.FieldByName(field).AsLargeInt());
            row += q.FieldByName("F").IsNull() ? "|null" : "|" + Bits(q.FieldByName("F").AsFloat());
            row += q.FieldByName("D").IsNull() ? "|null" : "|" + std::to_string(q.FieldByName("D").AsDateTime().Days());
            for (const char* field : {"C", "V"})
                row += q.FieldByName(field).IsNull() ? "|null" : "|[" + q.FieldByName(field).AsString() + "]";
            rows.push_back(row);
        }
        return rows;
    }
};

// Values at the edges of what each column takes, texts full of what the
// packing itself uses, and many random ones; a NULL in every column.
std::vector<RowSpec> EdgeRows()
{
    const double floatMax = std::numeric_limits<float>::max();
    const double tiny = std::numeric_limits<float>::denorm_min();
    std::vector<RowSpec> rows = {
        {{Int("I", 0), Int("B", 0), Int("S", 0), Real("F", 0), Day("D", base::DateTime::FromDate(2022, 3, 5)),
          Text("C", ""), Text("V", "")}},
        {{Int("I", 2147483647), Int("B", std::numeric_limits<std::int64_t>::max()), Int("S", 32767),
          Real("F", floatMax), Day("D", base::DateTime::FromDate(9999, 12, 31)), Text("C", "0123456789"),
          Text("V", "01234567890123456789")}},
        {{Int("I", -2147483647 - 1), Int("B", std::numeric_limits<std::int64_t>::min()), Int("S", -32768),
          Real("F", -floatMax), Day("D", base::DateTime::FromDate(1, 1, 1)), Text("C", " "), Text("V", "  ")}},
        {{Int("F", 16777217), Real("I", 12.0), Day("D", base::DateTime::FromDate(1899, 12, 30)),
          Text("C", "a;b:c;"), Text("V", "12:;:")}},
        {{Real("F", 0.1), Day("D", base::DateTime::FromMilliseconds(1'234'567'890'123)), Text("C", "ção ñ é"),
          Text("V", "'quoted' \"twice\"")}},
        {{Real("F", tiny), Text("C", "\x01\t\n"), Text("V", "end ")}},
        {{Real("F", 3.99), Real("B", -9007199254740992.0)}},
        {{Real("F", 1e-40), Text("V", "9:")}},
        {{}},
        // Broken UTF-8 at a text's end, where the next value's digits follow.
        {{Text("C", "a\xC3"), Text("V", "\xE3\x81"), Int("I", 5)}},
    };
    std::mt19937 random(20270103);
    for (int i = 0; i < 1000; ++i) {
        std::uint32_t bits = static_cast<std::uint32_t>(random());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isfinite(f)) f = static_cast<float>(i);
        std::string text;
        for (int n = static_cast<int>(random() % 11); n > 0; --n) text += static_cast<char>(' ' + random() % 95);
        rows.push_back({{Int("I", static_cast<std::int32_t>(random())), Int("B", static_cast<std::int64_t>(random()) << 31),
                         Int("S", static_cast<std::int16_t>(random())), Real("F", f),
                         Day("D", base::DateTime::FromDays(static_cast<std::int64_t>(random() % 3'000'000) - 693'593)),
                         Text("C", text), Text("V", text + text)}});
    }
    // Values that travel typed, within the same group.
    rows.push_back({{Real("F", -0.0), Text("C", "neg zero")}});
    rows.push_back({{Real("I", 2.5), Text("C", "half")}});
    return rows;
}

TEST_F(PackedWrites, RowsReachTheTableAsAStatementPerRowWritesThem)
{
    const std::vector<RowSpec> rows = EdgeRows();
    ASSERT_EQ(Insert(rows, 0, 1), "");
    unsigned long long blocks = 0;
    ASSERT_EQ(Insert(rows, 1'000'000, 1'000'000, &blocks), "");

    const std::vector<std::string> alone = Stored(0), packed = Stored(1'000'000);
    ASSERT_EQ(alone.size(), rows.size());
    ASSERT_EQ(packed.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(packed[r], alone[r]) << "row " << r;
    // What the values became, told apart from what they were sent as.
    EXPECT_EQ(alone[3], "3|12|null|null|" + Bits(16777216.0) + "|0|[a;b:c;]|[12:;:]");
    EXPECT_EQ(alone[8], "8|null|null|null|null|null|null|null");
    EXPECT_EQ(alone[rows.size() - 2], std::to_string(rows.size() - 2) + "|null|null|null|" + Bits(-0.0) +
                                          "|null|[neg zero]|null");
    // Typed, a thousand rows take at least four blocks of 250 and a block
    // per row travelling typed.
    EXPECT_LE(blocks, 4u);
}

// A row that fails in a packed run, and an edit of other than one row, stop
// the writing where a statement per row would: the rows before are kept,
// the failing one and those after are not, and its own error is told.
TEST_F(PackedWrites, AFailingRowStopsAPackedRunWhereAStatementPerRowWould)
{
    struct Case {
        const char* name;
        const char* error;
        const char* kept;  // in every row the outcome keeps
        std::size_t rows;  // the rows of the outcome that have it
    };
    const Case cases[] = {
        // Rows 0 to 39 written, the 41st fails.
        {"a text too long for its column", "truncation", ";", 40},
        // Rows 0 to 49 and both twins of 50 changed.
        {"an edit of twin rows", "2 record(s) updated. Only one record should have been updated.", "new", 52},
    };
    for (const Case& c : cases) {
        std::vector<std::string> outcomes;
        std::vector<std::string> errors;
        for (const int perStatement : {1, 1'000'000}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(perStatement) + " rows per statement");
            connection.Disconnect();
            MakeDatabase(Schema);
            const bool edits = std::string(c.name) == cases[1].name;
            std::string raised;
            if (edits) {
                {
                    db::GroupTransaction setup(connection);
                    db::Query u(connection);
                    u.SetStatement({"SELECT * FROM U"});
                    u.Open();
                    for (int a = 0; a < 100; ++a) {
                        u.Insert();
                        u.FieldByName("A").SetAsInteger(a == 51 ? 50 : a);
                        u.FieldByName("N").SetAsString("old");
                        u.Post();
                    }
                    setup.Commit();
                    setup.End();
                }
                connection.Disconnect();
                connection.RowsPerStatement = perStatement;
                db::GroupTransaction group(connection);
                try {
                    db::Query u(connection);
                    u.SetStatement({"SELECT * FROM U ORDER BY A"});
                    u.Open();
                    for (; !u.Eof(); u.Next()) {
                        u.Edit();
                        u.FieldByName("N").SetAsString("new");
                        u.Post();
                    }
                    group.Commit();
                    group.End();
                } catch (const base::Error& e) {
                    raised = e.what();
                    group.KeepWhatCameBefore();
                }
            } else {
                std::vector<RowSpec> rows;
                for (int r = 0; r < 100; ++r) rows.push_back({{Int("I", r), Text("C", r == 40 ? "eleven char" : "ok")}});
                raised = Insert(rows, 0, perStatement);
            }
            EXPECT_NE(raised.find(c.error), std::string::npos) << raised;
            errors.push_back(raised);
            db::Connection reader;
            Configure(reader);
            db::Query q(reader);
            q.SetStatement({edits ? "SELECT A || N AS R FROM U ORDER BY A, N" : "SELECT K || '' AS R FROM W ORDER BY K"});
            q.Open();
            std::string outcome;
            for (; !q.Eof(); q.Next()) outcome += q.FieldByName("R").AsString() + ";";
            outcomes.push_back(outcome);
        }
        EXPECT_EQ(outcomes[1], outcomes[0]) << c.name;
        EXPECT_EQ(errors[1], errors[0]) << c.name;
        std::size_t kept = 0;
        for (std::size_t at = outcomes[0].find(c.kept); at != std::string::npos; at = outcomes[0].find(c.kept, at + 1))
            ++kept;
        EXPECT_EQ(kept, c.rows) << outcomes[0];
    }
}

}  // namespace
