#include "db/InsertBatch.h"

#include <algorithm>

#include "base/Error.h"
#include "db/Attachment.h"
#include "db/FaultLatch.h"
#include "db/PreparedStatement.h"

namespace db {

namespace {

// Rows per block: enough to cut the round trips by most, few enough that a
// wide table's block stays far below the server's limits on statement text
// and message size. Each block size is a statement the engine compiles and
// keeps: with 32 rows an embedded run's peak memory grew by 7 MB, with 8 by 4.
constexpr std::size_t MaxRows = 8;
constexpr std::size_t MaxParameters = 128;

}  // namespace

void InsertBatch::Add(const Shape& shape, std::vector<InParam> row, const std::string& countAs, std::size_t maxRows)
{
    if (rows_.empty()) {
        shape_ = shape;
        countAs_ = countAs;
        const std::size_t fit =
            std::clamp<std::size_t>(MaxParameters / std::max<std::size_t>(1, shape.fields.size()), 1,
                                    std::clamp<std::size_t>(maxRows, 1, MaxRows));
        capacity_ = 1;
        while (capacity_ * 2 <= fit) capacity_ *= 2;  // a full batch is one block
    }
    rows_.push_back(std::move(row));
}

void InsertBatch::Drop()
{
    rows_.clear();
    shape_ = Shape{};
    countAs_.clear();
}

std::string InsertBatch::BlockText(const Shape& shape, std::size_t rows)
{
    std::string names;
    for (const std::string& field : shape.fields) names += (names.empty() ? "" : ", ") + field;
    std::string head = "EXECUTE BLOCK (";
    std::string body;
    for (std::size_t r = 0; r < rows; ++r) {
        std::string values;
        for (std::size_t f = 0; f < shape.fields.size(); ++f) {
            const std::string parameter = "P" + std::to_string(r) + "_" + std::to_string(f);
            if (r || f) head += ", ";
            // Typed as the column itself, so each value is converted exactly
            // as the single INSERT converts it.
            head += parameter + " TYPE OF COLUMN " + shape.relation + "." + shape.fields[f] + " = ?";
            // A blank after the colon: ":name" would read as a marker of ours.
            values += (f ? ", : " : ": ") + parameter;
        }
        body += "  INSERT INTO " + shape.relation + " (" + names + ") VALUES (" + values + ");\n";
    }
    return head + ")\nAS BEGIN\n" + body + "END";
}

void InsertBatch::Send(Attachment& attachment)
{
    const Shape shape = std::move(shape_);
    const std::string countAs = std::move(countAs_);
    const std::vector<std::vector<InParam>> rows = std::move(rows_);
    Drop();
    // Blocks of 8, 4, 2 rows: every block size is a statement the
    // server compiles and keeps, so a table gets a handful, not one per count.
    std::size_t next = 0;
    while (next < rows.size()) {
        std::size_t count = 1;
        while (count * 2 <= rows.size() - next) count *= 2;
        if (count > 1) {
            if (std::shared_ptr<PreparedStatement> block = PrepareBlock(attachment, shape, count)) {
                std::vector<InParam> all;
                all.reserve(count * shape.fields.size());
                for (std::size_t r = next; r < next + count; ++r)
                    all.insert(all.end(), rows[r].begin(), rows[r].end());
                try {
                    block->Execute(all);
                    attachment.Written(countAs, WriteKind::Added, count);
                    next += count;
                    continue;
                } catch (const base::Error&) {
                    // After a fault nothing more goes; otherwise this block's
                    // rows one by one, below.
                    if (attachment.Faults().Tripped()) throw;
                }
            }
        }
        for (std::size_t r = next; r < next + count; ++r) {
            shape.single->Execute(rows[r]);
            attachment.Written(countAs, WriteKind::Added, 1);
        }
        next += count;
    }
}

std::shared_ptr<PreparedStatement> InsertBatch::PrepareBlock(Attachment& attachment, const Shape& shape,
                                                             std::size_t rows)
{
    std::string text = BlockText(shape, rows);
    if (unpreparable_.count(text)) return nullptr;
    try {
        return attachment.Prepare(text);
    } catch (const base::Error&) {
        if (attachment.Faults().Tripped()) throw;
        unpreparable_.insert(std::move(text));
        return nullptr;
    }
}

}  // namespace db
