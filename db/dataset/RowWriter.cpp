/*
 * Turns a dataset's row into a RowWrite, a shared statement shape plus this row's parameters, and
 * hands it to the connection. Reset comes first: it picks the columns an UPDATE searches by and
 * drops the cached shapes unless the result is the same as before. Insert and Update build a shape
 * on first need and afterwards only collect values. Those values must follow the order of the
 * shape's columns exactly, so the loop that names columns and the loop that gathers values have to
 * change together.
 */
#include "db/dataset/RowWriter.h"

#include "base/Error.h"
#include "base/Text.h"
#include "db/sql/Connection.h"

namespace db {

namespace {

// Names as the dataset found them, quoted so their case and spelling hold.
std::string Quoted(const std::string& name) { return base::Quoted(name, '"'); }

}  // namespace

void RowWriter::Reset(const std::vector<ColumnInfo>& columns, std::string relation, std::vector<bool> readOnly,
                      int key)
{
    // Compared before described_ is overwritten below. Only field, relation and type count; other
    // differences are taken over without rebuilding the statements.
    bool same = relation_ == relation && readOnly_ == readOnly && key_ == key && described_.size() == columns.size();
    for (std::size_t c = 0; same && c < described_.size(); ++c)
        same = described_[c].field == columns[c].field && described_[c].relation == columns[c].relation &&
               described_[c].type == columns[c].type;
    described_ = columns;
    if (same) return;  // a reopen of the same result keeps its statements
    relation_ = std::move(relation);
    readOnly_ = std::move(readOnly);
    key_ = key;
    insert_.reset();
    updates_.clear();
    where_.clear();
    if (FetchesKey()) {
        where_.push_back(static_cast<std::size_t>(key_));
    } else {
        // Without a key the row is searched by its values. readOnly_ is not asked here: a column
        // that is never written still helps to find the row.
        for (std::size_t c = 0; c < described_.size(); ++c)
            if (Writable(c) && described_[c].type != ColumnType::Blob) where_.push_back(c);
    }
}

// True for a column that comes from a field of the target table, which leaves out those without a
// field name and those of other relations. readOnly_ is a separate test, made where an INSERT
// lists its columns.
bool RowWriter::Writable(std::size_t column) const
{
    const ColumnInfo& c = described_[column];
    return !c.field.empty() && c.relation == relation_;
}

void RowWriter::Insert(Connection& connection, std::vector<Value>& row, const std::string& countAs)
{
    if (!CanWrite()) throw base::Error("Este conjunto de dados não pode ser gravado: suas colunas não vêm de uma tabela");
    const std::vector<ColumnInfo>& columns = described_;
    if (!insert_) {
        auto shape = std::make_shared<WriteShape>();
        shape->kind = WriteShape::Kind::Insert;
        shape->relation = Quoted(relation_);
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (Writable(c) && !readOnly_[c]) shape->columns.push_back(Quoted(columns[c].field));
        shape->single = SingleStatement(*shape);
        if (FetchesKey()) shape->single += " RETURNING " + Quoted(columns[static_cast<std::size_t>(key_)].field);
        // Counts texts built, not rows written.
        ++connection.MutableCounters().statementTexts;
        insert_ = std::move(shape);
    }
    RowWrite write{insert_, {}, countAs};
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (Writable(c) && !readOnly_[c]) write.values.push_back(InParam{row[c], columns[c].type});
    if (!FetchesKey()) {
        connection.Write(std::move(write));
        return;
    }
    std::vector<Value> returned;
    connection.Write(std::move(write), &returned);
    // If nothing came back, the row keeps the key value it had.
    if (!returned.empty()) row[static_cast<std::size_t>(key_)] = std::move(returned[0]);
}

void RowWriter::Update(Connection& connection, const std::vector<Value>& row, const std::vector<Value>& original,
                       const std::vector<std::size_t>& changed, const std::string& countAs)
{
    if (!CanWrite()) throw base::Error("Este conjunto de dados não pode ser gravado: suas colunas não vêm de uma tabela");
    const std::vector<ColumnInfo>& columns = described_;
    // The shape: which columns change, and which searched values are NULL
    // (those are matched by IS NULL, without a parameter).
    std::string key(columns.size() + where_.size(), '0');
    // With 3 columns, column 1 changed, a search by columns 0 and 2, and column 2 read as NULL,
    // the key is 010 followed by 01. It does not record the order of changed, so callers must list
    // the same set in the same order each time.
    for (std::size_t c : changed) key[c] = '1';
    for (std::size_t i = 0; i < where_.size(); ++i)
        if (IsNull(original[where_[i]])) key[columns.size() + i] = '1';
    // A reference into the map: if building the shape raises, the entry stays null and the next
    // call builds it again.
    std::shared_ptr<const WriteShape>& cached = updates_[key];
    if (!cached) {
        auto shape = std::make_shared<WriteShape>();
        shape->kind = WriteShape::Kind::Update;
        shape->relation = Quoted(relation_);
        for (std::size_t c : changed) shape->columns.push_back(Quoted(columns[c].field));
        // Marks where the assigned columns end and the searched ones begin in the shared list.
        shape->setColumns = shape->columns.size();
        for (std::size_t c : where_) {
            if (IsNull(original[c])) shape->nullColumns.push_back(Quoted(columns[c].field));
            else shape->columns.push_back(Quoted(columns[c].field));
        }
        shape->single = SingleStatement(*shape);
        ++connection.MutableCounters().statementTexts;
        cached = std::move(shape);
    }
    RowWrite write{cached, {}, countAs};
    for (std::size_t c : changed) write.values.push_back(InParam{row[c], columns[c].type});
    // The search uses the values as read, since the database still holds those, and skips NULLs
    // just as the shape did.
    for (std::size_t c : where_)
        if (!IsNull(original[c])) write.values.push_back(InParam{original[c], columns[c].type});
    connection.Write(std::move(write));
}

}  // namespace db
