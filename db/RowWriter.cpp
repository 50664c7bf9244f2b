#include "db/RowWriter.h"

#include "base/Error.h"
#include "base/Text.h"
#include "db/Attachment.h"
#include "db/Connection.h"
#include "db/PreparedStatement.h"

namespace db {

namespace {

// Names as the dataset found them, quoted so their case and spelling hold.
std::string Quoted(const std::string& name) { return base::Quoted(name, '"'); }

}  // namespace

void RowWriter::Reset(const std::vector<ColumnInfo>* columns, std::string relation, std::vector<bool> readOnly,
                      int key)
{
    bool same = relation_ == relation && readOnly_ == readOnly && key_ == key && described_.size() == columns->size();
    for (std::size_t c = 0; same && c < described_.size(); ++c)
        same = described_[c].field == (*columns)[c].field && described_[c].relation == (*columns)[c].relation &&
               described_[c].type == (*columns)[c].type;
    // Taken over even when nothing changed, since the caller may pass another vector with equal
    // contents. The comparison uses the copy in described_, because the caller's own vector may
    // have been refilled in place.
    columns_ = columns;
    if (same) return;  // a reopen of the same result keeps its statements
    described_ = *columns;
    relation_ = std::move(relation);
    readOnly_ = std::move(readOnly);
    key_ = key;
    insert_ = Cached{};
    updates_.clear();
    where_.clear();
    if (FetchesKey()) {
        where_.push_back(static_cast<std::size_t>(key_));
    } else {
        // Without a fetched key, a row is found by the original values of its writable columns,
        // leaving out blobs. Rows alike in all of these match together, so one update can touch
        // several.
        for (std::size_t c = 0; c < columns_->size(); ++c)
            if (Writable(c) && (*columns_)[c].type != ColumnType::Blob) where_.push_back(c);
    }
}

// Computed columns have no field name, and joined columns name another relation; neither can be
// written through this table.
bool RowWriter::Writable(std::size_t column) const
{
    const ColumnInfo& c = (*columns_)[column];
    return !c.field.empty() && c.relation == relation_;
}

// The returned pointer keeps the statement alive while the caller executes it, even if the
// attachment drops its own reference meanwhile.
std::shared_ptr<PreparedStatement> RowWriter::Use(Connection& connection, Cached& cached)
{
    // The attachment may have dropped it (evicted, schema change, reconnect).
    if (auto prepared = cached.prepared.lock()) return prepared;
    auto prepared = connection.Live().Prepare(cached.text);
    cached.prepared = prepared;
    return prepared;
}

void RowWriter::Insert(Connection& connection, std::vector<Value>& row, const std::string& countAs)
{
    if (!CanWrite()) throw base::Error("Este conjunto de dados não pode ser gravado: suas colunas não vêm de uma tabela");
    const std::vector<ColumnInfo>& columns = *columns_;
    if (insert_.text.empty()) {
        insertShape_ = InsertBatch::Shape{};
        std::string names, marks;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (!Writable(c) || readOnly_[c]) continue;
            if (!marks.empty()) {
                names += ", ";
                marks += ", ";
            }
            names += Quoted(columns[c].field);
            marks += "?";
            insertShape_.fields.push_back(Quoted(columns[c].field));
        }
        insertShape_.relation = Quoted(relation_);
        insert_.text = "INSERT INTO " + Quoted(relation_) + " (" + names + ") VALUES (" + marks + ")";
        if (FetchesKey()) insert_.text += " RETURNING " + Quoted(columns[static_cast<std::size_t>(key_)].field);
        ++connection.MutableCounters().statementTexts;
    }
    params_.clear();
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (Writable(c) && !readOnly_[c]) params_.push_back(InParam{row[c], columns[c].type});
    insertShape_.single = Use(connection, insert_);
    std::vector<Value> returned;
    try {
        connection.Live().Insert(insertShape_, params_, countAs, FetchesKey() ? &returned : nullptr);
    } catch (...) {
        insertShape_.single.reset();
        throw;
    }
    insertShape_.single.reset();
    if (FetchesKey() && !returned.empty()) row[static_cast<std::size_t>(key_)] = std::move(returned[0]);
}

unsigned long long RowWriter::Update(Connection& connection, const std::vector<Value>& row,
                                     const std::vector<Value>& original, const std::vector<std::size_t>& changed,
                                     const std::string& countAs)
{
    if (!CanWrite()) throw base::Error("Este conjunto de dados não pode ser gravado: suas colunas não vêm de uma tabela");
    const std::vector<ColumnInfo>& columns = *columns_;
    // The shape: which columns change, and which searched values are NULL
    // (those are matched by IS NULL, without a parameter).
    std::string shape(columns.size() + where_.size(), '0');
    for (std::size_t c : changed) shape[c] = '1';
    for (std::size_t i = 0; i < where_.size(); ++i)
        if (IsNull(original[where_[i]])) shape[columns.size() + i] = '1';
    Cached& cached = updates_[shape];
    if (cached.text.empty()) {
        std::string sql = "UPDATE " + Quoted(relation_) + " SET ";
        for (std::size_t i = 0; i < changed.size(); ++i) {
            if (i) sql += ", ";
            sql += Quoted(columns[changed[i]].field) + " = ?";
        }
        sql += " WHERE ";
        for (std::size_t i = 0; i < where_.size(); ++i) {
            if (i) sql += " AND ";
            sql += Quoted(columns[where_[i]].field) + (IsNull(original[where_[i]]) ? " IS NULL" : " = ?");
        }
        cached.text = std::move(sql);
        ++connection.MutableCounters().statementTexts;
    }
    params_.clear();
    for (std::size_t c : changed) params_.push_back(InParam{row[c], columns[c].type});
    for (std::size_t c : where_)
        if (!IsNull(original[c])) params_.push_back(InParam{original[c], columns[c].type});
    const unsigned long long affected = Use(connection, cached)->Execute(params_);
    connection.Live().Wrote(countAs, WriteKind::Changed, affected);
    return affected;
}

}  // namespace db
