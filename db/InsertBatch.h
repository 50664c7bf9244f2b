#pragma once
// Rows posted in a group, held back so that several reach the server in one
// statement, an EXECUTE BLOCK of their INSERTs: through a server every
// statement is a round trip.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "db/Message.h"
#include "db/WriteTally.h"

namespace db {

class Attachment;
class PreparedStatement;

class InsertBatch {
public:
    // One table's INSERT: the statement that writes a single row, and the
    // table and columns (quoted, in that statement's order) a block repeats.
    struct Shape {
        std::shared_ptr<PreparedStatement> single;
        std::string relation;
        std::vector<std::string> fields;
    };

    bool Empty() const { return rows_.empty(); }
    bool Full() const { return !rows_.empty() && rows_.size() >= capacity_; }
    // Whether a row written by this statement, and counted so, may join the
    // rows held.
    bool Takes(const PreparedStatement& single, const std::string& countAs) const
    {
        return Empty() || (shape_.single.get() == &single && countAs_ == countAs);
    }
    // maxRows bounds the rows held (rounded down to a power of two), as
    // the first row held finds it.
    void Add(const Shape& shape, std::vector<InParam> row, const std::string& countAs, std::size_t maxRows);

    // Writes the rows held, in their order, and holds none afterwards,
    // whatever happens; the attachment is told of each row written. A block
    // that fails leaves nothing behind: its rows then go again one at a time,
    // so the failing row raises its own error once those before it are
    // written, and those after it are not.
    void Send(Attachment& attachment);
    // Forgets the rows held (the transaction is going).
    void Drop();

private:
    static std::string BlockText(const Shape& shape, std::size_t rows);
    // The block statement for so many rows, or null when the server would
    // not prepare it.
    std::shared_ptr<PreparedStatement> PrepareBlock(Attachment& attachment, const Shape& shape, std::size_t rows);

    Shape shape_;
    std::string countAs_;
    std::vector<std::vector<InParam>> rows_;
    std::size_t capacity_ = 1;
    // Block texts the server would not prepare: asking again would fail
    // again, at the cost of a round trip each time, so their rows go one by
    // one for the rest of the attachment's life.
    std::unordered_set<std::string> unpreparable_;
};

}  // namespace db
