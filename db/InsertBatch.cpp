#include "db/InsertBatch.h"

#include <algorithm>

#include "base/Error.h"
#include "db/Attachment.h"
#include "db/PreparedStatement.h"

namespace db {

namespace {

// Rows per block: enough that round trips stop mattering, few enough that a
// wide table's block stays far below the server's limits on statement text
// and message size. Each row count is a statement text of its own.
constexpr std::size_t MaxRows = 32;
constexpr std::size_t MaxParameters = 512;

}  // namespace

void InsertBatch::Add(const Shape& shape, std::vector<InParam> row)
{
    if (rows_.empty()) {
        shape_ = shape;
        capacity_ = std::clamp<std::size_t>(MaxParameters / std::max<std::size_t>(1, shape.fields.size()), 1, MaxRows);
    }
    rows_.push_back(std::move(row));
}

void InsertBatch::Drop()
{
    rows_.clear();
    shape_ = Shape{};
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
    const std::vector<std::vector<InParam>> rows = std::move(rows_);
    Drop();
    if (rows.empty()) return;
    if (rows.size() > 1) {
        std::vector<InParam> all;
        all.reserve(rows.size() * shape.fields.size());
        for (const auto& row : rows) all.insert(all.end(), row.begin(), row.end());
        try {
            attachment.Prepare(BlockText(shape, rows.size()))->Execute(all);
            return;
        } catch (const base::Error&) {
            // Row by row below.
        }
    }
    for (const auto& row : rows) shape.single->Execute(row);
}

}  // namespace db
