#include "db/sql/WriteBatch.h"

#include <algorithm>

#include "base/Error.h"
#include "base/Text.h"
#include "db/client/DatabaseError.h"
#include "db/sql/Block.h"
#include "db/sql/PackedRows.h"
#include "db/sql/PreparedStatement.h"
#include "db/sql/Session.h"
#include "db/sql/StatementCache.h"

namespace db {

namespace {

// An EXECUTE BLOCK may name tables 255 times ("Too many Contexts" after);
// an INSERT names its table once, an UPDATE twice (the row before and
// after).
constexpr std::size_t MaxContexts = 250;
constexpr std::size_t MaxStatements = MaxContexts;

std::size_t Contexts(const WriteShape& shape) { return shape.kind == WriteShape::Kind::Insert ? 1 : 2; }
// Far more parameters and bytes than a block of our widest rows needs, far
// below what the engine takes (a block of 250 sales rows is some 100 KB).
constexpr std::size_t MaxParameters = 8000;
constexpr unsigned MaxMessageBytes = 192 * 1024;

std::string Parameter(std::size_t statement, std::size_t column)
{
    return "P" + std::to_string(statement) + "_" + std::to_string(column);
}

// Each statement runs only when N says the block carries its row, so a
// block of one shape serves any number of rows up to its size. An UPDATE
// that touches other than one row stops the block where it is, with
// DONE naming it and TOUCHED its count.
std::string BlockText(const std::vector<const WriteShape*>& shapes)
{
    Block block;
    block.Input("N", "INTEGER").Output("DONE", "INTEGER").Output("TOUCHED", "INTEGER").Body("TOUCHED = 0;\n");
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        const WriteShape& shape = *shapes[k];
        for (std::size_t c = 0; c < shape.columns.size(); ++c)
            block.Input(Parameter(k, c), "TYPE OF COLUMN " + shape.relation + "." + shape.columns[c]);
        const std::string guard = "IF (N > " + std::to_string(k) + ") THEN ";
        const std::string write = BlockStatement(shape, [k](std::size_t c) { return Parameter(k, c); });
        if (shape.kind == WriteShape::Kind::Insert)
            block.Body(guard + write + ";\n");
        else
            block.Body(guard + "BEGIN " + write + "; TOUCHED = ROW_COUNT; IF (TOUCHED <> 1) THEN BEGIN DONE = " +
                       std::to_string(k) + "; SUSPEND; EXIT; END END\n");
    }
    return block.Body("DONE = N;\nSUSPEND;\n").Text();
}

// Runs of one shape shorter than this go typed, with the rows around them:
// a block of their own would cost more round trips than it saves.
constexpr std::size_t MinPackedRun = 32;

bool SameRun(const RowWrite& a, const RowWrite& b)
{
    if (a.shape != b.shape || a.values.size() != b.values.size()) return false;
    for (std::size_t c = 0; c < a.values.size(); ++c)
        if (a.values[c].hint != b.values[c].hint) return false;
    return true;
}

// Whether a packed row of size bytes still fits a block whose next row
// would go at bytes of part; if so, it is placed there.
bool TakesPacked(std::size_t& part, std::size_t& bytes, std::size_t size)
{
    if (bytes + size > PackedPartBytes) {
        if (part + 1 >= PackedParts) return false;
        ++part;
        bytes = 0;
    }
    bytes += size;
    return true;
}

// The value a column takes where a block carries no row: a NULL of the
// type the row's own value travels in, so the message keeps its layout.
InParam Unused(const InParam& like) { return InParam{Value{}, like.hint}; }

}  // namespace

std::string WriteStatement(const WriteShape& shape, const std::function<std::string(std::size_t)>& value)
{
    if (shape.kind == WriteShape::Kind::Insert) {
        std::string values;
        for (std::size_t c = 0; c < shape.columns.size(); ++c) values += (c ? ", " : "") + value(c);
        return "INSERT INTO " + shape.relation + " (" + base::Joined(shape.columns, ", ") + ") VALUES (" + values + ")";
    }
    std::string sets, where;
    for (std::size_t c = 0; c < shape.columns.size(); ++c) {
        const std::string term = shape.columns[c] + " = " + value(c);
        if (c < shape.setColumns)
            sets += (c ? ", " : "") + term;
        else
            where += (where.empty() ? "" : " AND ") + term;
    }
    for (const std::string& column : shape.nullColumns)
        where += (where.empty() ? "" : " AND ") + column + " IS NULL";
    // Without a condition it would change every row of the table.
    if (where.empty()) throw base::Error("Não há coluna pela qual achar a linha a alterar em " + shape.relation);
    return "UPDATE " + shape.relation + " SET " + sets + " WHERE " + where;
}

std::string SingleStatement(const WriteShape& shape)
{
    return WriteStatement(shape, [](std::size_t) { return std::string("?"); });
}

std::string BlockStatement(const WriteShape& shape, const std::function<std::string(std::size_t)>& variable)
{
    return WriteStatement(shape, [&variable](std::size_t c) { return ":" + variable(c); });
}

std::string RowCountMessage(unsigned long long touched)
{
    return std::to_string(touched) + " record(s) updated. Only one record should have been updated.";
}

void WriteBatch::Add(RowWrite row, std::size_t maxRows)
{
    if (rows_.empty()) maxRows_ = std::max<std::size_t>(maxRows, 1);
    std::optional<std::string> packed;
    if (!packedRefused_) packed = PackRow(row.values, session_.Dialect());
    Hold(std::move(row), std::move(packed));
}

void WriteBatch::Hold(RowWrite row, std::optional<std::string> packed)
{
    const bool extends = packed && runStart_ < rows_.size() && SameRun(rows_[runStart_], row);
    if (!extends) {
        runStart_ = packed ? rows_.size() : rows_.size() + 1;
        fillPart_ = fillBytes_ = 0;
        packedFull_ = false;
    }
    if (packed && !packedFull_) packedFull_ = !TakesPacked(fillPart_, fillBytes_, packed->size());
    rows_.push_back(std::move(row));
    packed_.push_back(std::move(packed));
}

bool WriteBatch::Full() const
{
    if (rows_.empty()) return false;
    if (rows_.size() >= maxRows_) return true;
    const std::size_t run = rows_.size() - std::min(runStart_, rows_.size());
    if (packedFull_) return true;
    // The rows before the last run go typed or as runs of their own: they
    // are sent once they would fill a typed block.
    const std::size_t before = rows_.size() - run;
    return before >= Limit() || (before > 0 && RowsForBlock(rows_, 0, before) < before);
}

std::size_t WriteBatch::Limit() const { return std::min({maxRows_, blockLimit_, MaxStatements}); }

std::size_t WriteBatch::RowsForBlock(const std::vector<RowWrite>& rows, std::size_t from, std::size_t end) const
{
    const std::size_t limit = Limit();
    std::size_t parameters = 1;
    std::size_t contexts = 0;
    unsigned bytes = 0;
    std::size_t count = 0;
    for (std::size_t r = from; r < end && count < limit; ++r, ++count) {
        parameters += rows[r].values.size();
        contexts += Contexts(*rows[r].shape);
        // Estimated from what each value takes in our message: enough to
        // keep far from the engine's bounds.
        for (const InParam& value : rows[r].values) {
            const auto* text = std::get_if<std::string>(&value.value);
            bytes += 8 + (text ? static_cast<unsigned>(text->size()) : 8);
        }
        if (count > 0 && (parameters > MaxParameters || bytes > MaxMessageBytes || contexts > MaxContexts)) break;
    }
    return std::max<std::size_t>(count, 1);
}

std::size_t WriteBatch::PackedRowsForBlock(const std::vector<std::optional<std::string>>& packed, std::size_t from,
                                           std::size_t end) const
{
    std::size_t part = 0, bytes = 0, count = 0;
    for (std::size_t r = from; r < end && count < maxRows_; ++r, ++count)
        if (!TakesPacked(part, bytes, packed[r]->size())) break;
    return std::max<std::size_t>(count, 1);
}

std::size_t WriteBatch::RunEnd(const std::vector<RowWrite>& rows, const std::vector<std::optional<std::string>>& packed,
                               std::size_t from) const
{
    std::size_t end = from + 1;
    if (packed[from])
        while (end < rows.size() && packed[end] && SameRun(rows[from], rows[end])) ++end;
    return end;
}

void WriteBatch::SendHeldRows() { SendFrom(false); }

void WriteBatch::SendFullBlocks() { SendFrom(true); }

void WriteBatch::SendFrom(bool fullOnly)
{
    // Given up before they are sent: the statements that send them find
    // nothing held, and a failure leaves nothing held either.
    std::vector<RowWrite> rows;
    rows.swap(rows_);
    std::vector<std::optional<std::string>> packed;
    packed.swap(packed_);
    runStart_ = fillPart_ = fillBytes_ = 0;
    packedFull_ = false;
    const std::size_t n = rows.size();
    // A run goes packed when it is long enough to be worth a block of its
    // own, or when it ends the rows held and may yet grow.
    const auto packs = [&](std::size_t from, std::size_t end) {
        return packed[from] && !packedRefused_ && (end - from >= MinPackedRun || (fullOnly && end == n));
    };
    std::size_t next = 0;
    while (next < n) {
        const std::size_t runEnd = RunEnd(rows, packed, next);
        if (!packs(next, runEnd)) {
            // Typed, with the short runs that follow, up to a run that packs.
            std::size_t end = runEnd;
            while (end < n) {
                const std::size_t after = RunEnd(rows, packed, end);
                if (packs(end, after)) break;
                end = after;
            }
            if (!SendTyped(rows, packed, next, end, fullOnly && end == n)) return;
            next = end;
            continue;
        }
        while (next < runEnd) {
            const std::size_t count = PackedRowsForBlock(packed, next, runEnd);
            if (fullOnly && runEnd == n && next + count == n && count < maxRows_) {
                // The last rows may yet fill a block: they stay held.
                for (std::size_t r = next; r < n; ++r) Hold(std::move(rows[r]), std::move(packed[r]));
                return;
            }
            // A packed block that fails goes again typed, where each row's
            // own error comes in its place.
            if (count < 2 || packedRefused_ || !SendPacked(rows, packed, next, count))
                SendTyped(rows, packed, next, next + count, false);
            next += count;
        }
    }
}

bool WriteBatch::SendTyped(std::vector<RowWrite>& rows, std::vector<std::optional<std::string>>& packed,
                           std::size_t from, std::size_t end, bool fullOnly)
{
    std::size_t next = from;
    while (next < end) {
        std::size_t count = RowsForBlock(rows, next, end);
        if (fullOnly && next + count == end && count < Limit()) {
            // The last rows may yet fill a block: they stay held.
            for (std::size_t r = next; r < end; ++r) Hold(std::move(rows[r]), std::move(packed[r]));
            return false;
        }
        if (count > 1) {
            if (const Block block = BlockFor(rows, next, count); block.statement) {
                count = std::min(count, block.rows);
                if (SendBlock(block, rows, next, count)) {
                    next += count;
                    continue;
                }
            }
        }
        // One at a time: each row's own error, in its place.
        for (std::size_t r = next; r < next + count; ++r) WriteAlone(rows[r]);
        next += count;
    }
    return true;
}

WriteBatch::Block WriteBatch::BlockFor(const std::vector<RowWrite>& rows, std::size_t from, std::size_t count)
{
    const WriteShape& first = *rows[from].shape;
    bool oneShape = true;
    for (std::size_t r = from; r < from + count && oneShape; ++r) oneShape = rows[r].shape.get() == &first;
    for (;;) {
        // One shape repeated is prepared at full size, given fewer rows; a
        // run of shapes as it stands.
        const std::size_t size = oneShape ? std::min(Limit(), MaxContexts / Contexts(first)) : count;
        if (size < 2 || (!oneShape && size > Limit())) return {};
        std::vector<const WriteShape*> statements;
        for (std::size_t k = 0; k < size; ++k) statements.push_back(rows[oneShape ? from : from + k].shape.get());
        try {
            return Block{statements_.PrepareBlock(BlockText(statements), transaction_), size};
        } catch (const base::Error&) {
            if (session_.Faults().Tripped()) throw;
            // A server that will not take a block this large may take a
            // smaller one; at one row a block saves nothing.
            blockLimit_ = std::max<std::size_t>(1, std::min(blockLimit_, size) / 2);
            if (blockLimit_ < 2 || !oneShape) return {};
        }
    }
}

bool WriteBatch::SendBlock(const Block& block, const std::vector<RowWrite>& rows, std::size_t from,
                           std::size_t count)
{
    std::vector<InParam> values;
    values.push_back(InParam{static_cast<std::int64_t>(count), ColumnType::Integer});
    for (std::size_t r = from; r < from + count; ++r)
        values.insert(values.end(), rows[r].values.begin(), rows[r].values.end());
    for (std::size_t r = count; r < block.rows; ++r)
        for (const InParam& value : rows[from].values) values.push_back(Unused(value));
    return RunBlock(*block.statement, values, rows, from, count);
}

bool WriteBatch::SendPacked(const std::vector<RowWrite>& rows, const std::vector<std::optional<std::string>>& packed,
                            std::size_t from, std::size_t count)
{
    std::vector<ColumnType> types;
    for (const InParam& value : rows[from].values) types.push_back(value.hint);
    std::shared_ptr<PreparedStatement> statement;
    try {
        statement = statements_.PrepareBlock(PackedBlockText(*rows[from].shape, types), transaction_);
    } catch (const base::Error&) {
        if (session_.Faults().Tripped()) throw;
        packedRefused_ = true;
        return false;
    }
    std::vector<InParam> values(PackedParts, InParam{std::string(), ColumnType::VarChar});
    std::size_t part = 0, bytes = 0;
    for (std::size_t r = from; r < from + count; ++r) {
        TakesPacked(part, bytes, packed[r]->size());
        std::get<std::string>(values[part].value) += *packed[r];
    }
    return RunBlock(*statement, values, rows, from, count);
}

bool WriteBatch::RunBlock(PreparedStatement& statement, const std::vector<InParam>& values,
                          const std::vector<RowWrite>& rows, std::size_t from, std::size_t count)
{
    std::int64_t done = -1, touched = 0;
    ++session_.Counters().writeBlocks;
    try {
        statement.FetchAll(transaction_, values, [&](const unsigned char* message) {
            const std::vector<Value> row = statement.DecodeAll(transaction_, message);
            if (const auto* d = std::get_if<std::int64_t>(&row[0])) done = *d;
            if (const auto* t = std::get_if<std::int64_t>(&row[1])) touched = *t;
        });
    } catch (const base::Error&) {
        if (session_.Faults().Tripped()) throw;
        return false;  // the block's rows went with it
    }
    if (done < 0 || static_cast<std::size_t>(done) > count)
        throw base::Error("O bloco de gravação não disse quantas linhas gravou");
    const auto written = static_cast<std::size_t>(done);
    for (std::size_t r = from; r < from + written; ++r) Tally(rows[r], 1);
    if (written == count) return true;
    // The row the block stopped at was changed, but not as one row.
    Tally(rows[from + written], static_cast<unsigned long long>(touched));
    throw base::Error(RowCountMessage(static_cast<unsigned long long>(touched)));
}

unsigned long long WriteBatch::WriteAlone(const RowWrite& row, std::vector<Value>* returning)
{
    const std::shared_ptr<PreparedStatement> statement = statements_.Prepare(row.shape->single, transaction_);
    if (row.shape->kind == WriteShape::Kind::Insert) {
        // An INSERT of values that returns without error has written its row.
        statement->ExecuteWithoutCount(transaction_, row.values, returning);
        Tally(row, 1);
        return 1;
    }
    const unsigned long long touched = statement->Execute(transaction_, row.values);
    Tally(row, touched);
    if (touched != 1) throw base::Error(RowCountMessage(touched));
    return touched;
}

void WriteBatch::Tally(const RowWrite& row, unsigned long long touched) const
{
    if (!row.countAs.empty())
        counted_.Add(row.countAs, row.shape->kind == WriteShape::Kind::Insert ? WriteKind::Added : WriteKind::Changed,
                     touched);
}

}  // namespace db
