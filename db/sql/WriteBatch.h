#pragma once
// Rows a group posts, held back so that many reach the server in one
// statement: an EXECUTE BLOCK of their INSERTs and UPDATEs, in the order
// they were posted; rows of one shape packed into a few texts (see
// PackedRows), others as typed parameters. Through a server every statement is a round trip, and
// so is asking afterwards how many rows one touched: the block checks each
// UPDATE's count itself and says where it stopped.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/client/Columns.h"
#include "db/sql/WriteTally.h"

namespace db {

class PreparedStatement;
class Session;
class StatementCache;
class TransactionHandle;

// The statement that writes one row of a table: an INSERT of columns, or an
// UPDATE of some columns of the one row found by the others. Its parameters
// are the columns' values, in the order of columns.
struct WriteShape {
    enum class Kind { Insert, Update };
    Kind kind = Kind::Insert;
    std::string relation;              // quoted
    std::vector<std::string> columns;  // quoted; an UPDATE's SET columns first, then those it searches by
    std::size_t setColumns = 0;        // UPDATE: how many of columns it sets
    std::vector<std::string> nullColumns;  // UPDATE: columns it searches as IS NULL
    std::string single;                // the statement alone (see SingleStatement), and what it returns
};

// One row's write: counted under countAs once the server has run it (see
// WriteTally), unless countAs is empty.
struct RowWrite {
    std::shared_ptr<const WriteShape> shape;
    std::vector<InParam> values;  // one per column of the shape
    std::string countAs;
};

// The shape's statement, without its ';', value(c) being what column c
// takes: the one text of both its forms.
std::string WriteStatement(const WriteShape& shape, const std::function<std::string(std::size_t)>& value);
// The statement alone, "?" for each parameter.
std::string SingleStatement(const WriteShape& shape);
// The statement inside a block, whose variable variable(c) holds column c's value.
std::string BlockStatement(const WriteShape& shape, const std::function<std::string(std::size_t)>& variable);

// The error of an UPDATE that did not touch exactly its one row; the change
// was made all the same.
std::string RowCountMessage(unsigned long long touched);

class WriteBatch {
public:
    // The rows go in tra, with statements of the cache; every row the
    // server writes is counted in counted, under the row's countAs.
    WriteBatch(Session& session, StatementCache& statements, TransactionHandle& tra, TableCounts& counted)
        : session_(session), statements_(statements), transaction_(tra), counted_(counted) {}
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    bool Empty() const { return rows_.empty(); }
    // Holds the row; maxRows bounds the rows one statement carries.
    void Add(RowWrite row, std::size_t maxRows);
    // Whether the rows held make a statement as large as one may be.
    bool Full() const;

    // Writes the rows held, in their order, and holds none afterwards,
    // whatever happens; each row written is counted.
    // A block that fails (not a fault) leaves nothing behind: its rows then
    // go again one at a time, so the failing row raises its own error once
    // those before it are written, and those after it are not. An UPDATE
    // that touches other than one row raises its count's error once it and
    // the rows before it are written; the rows after it are not.
    void SendHeldRows();
    // Sends the rows that fill whole blocks, keeping the last ones held.
    void SendFullBlocks();
    // Forgets the rows held (the transaction is going).
    void Drop() noexcept
    {
        rows_.clear();
        packed_.clear();
        runStart_ = 0;
        packedFull_ = false;
    }

    // Writes one row with its own statement, as a row that is not held goes.
    // Returns the rows an UPDATE touched.
    unsigned long long WriteAlone(const RowWrite& row, std::vector<Value>* returning = nullptr);

private:
    struct Block {
        std::shared_ptr<PreparedStatement> statement;
        std::size_t rows = 0;
    };
    void SendFrom(bool fullOnly);
    // Sends rows [from, end) in typed blocks; with fullOnly, the last rows
    // that do not fill one stay held, and it returns false.
    bool SendTyped(std::vector<RowWrite>& rows, std::vector<std::optional<std::string>>& packed, std::size_t from,
                   std::size_t end, bool fullOnly);
    std::size_t Limit() const;
    // Holds the row, with its values packed when they pack.
    void Hold(RowWrite row, std::optional<std::string> packed);
    // Where the run of rows of one shape and types, all packed, that starts
    // at from ends; a row that does not pack is a run of its own.
    std::size_t RunEnd(const std::vector<RowWrite>& rows, const std::vector<std::optional<std::string>>& packed,
                       std::size_t from) const;
    // Rows of the run [from, end) that one packed block carries.
    std::size_t PackedRowsForBlock(const std::vector<std::optional<std::string>>& packed, std::size_t from,
                                   std::size_t end) const;
    // The block for rows [from, from + count), or none when the server will
    // not take one that large; a block of one shape repeated is prepared at
    // full size and given fewer rows.
    Block BlockFor(const std::vector<RowWrite>& rows, std::size_t from, std::size_t count);
    // Rows from `from` that one block may carry.
    std::size_t RowsForBlock(const std::vector<RowWrite>& rows, std::size_t from, std::size_t end) const;
    // Sends rows [from, from + count) in one block; false when the block
    // failed (not a fault) and wrote nothing.
    bool SendBlock(const Block& block, const std::vector<RowWrite>& rows, std::size_t from, std::size_t count);
    // Sends rows [from, from + count) of one run packed; false when the
    // block failed (not a fault) or the server refused it, having written
    // nothing.
    bool SendPacked(const std::vector<RowWrite>& rows, const std::vector<std::optional<std::string>>& packed,
                    std::size_t from, std::size_t count);
    // Runs a block with its values for rows [from, from + count) and counts
    // what it wrote; false when it failed (not a fault) and wrote nothing.
    bool RunBlock(PreparedStatement& statement, const std::vector<InParam>& values, const std::vector<RowWrite>& rows,
                  std::size_t from, std::size_t count);
    void Tally(const RowWrite& row, unsigned long long touched) const;

    Session& session_;
    StatementCache& statements_;
    TransactionHandle& transaction_;
    TableCounts& counted_;
    std::vector<RowWrite> rows_;
    // Beside each row held, its values packed, when they pack.
    std::vector<std::optional<std::string>> packed_;
    // Where the last run of rows held starts (rows_.size() when the last row
    // does not pack), and where its next row would go in a packed block.
    std::size_t runStart_ = 0;
    std::size_t fillPart_ = 0, fillBytes_ = 0;
    bool packedFull_ = false;  // the last run fills a packed block
    // Set when the server would not prepare a packed block: typed from then.
    bool packedRefused_ = false;
    std::size_t maxRows_ = 1;
    // Rows per block the server takes: halved when it refuses one.
    std::size_t blockLimit_ = static_cast<std::size_t>(-1);
};

}  // namespace db
