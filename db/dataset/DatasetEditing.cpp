// Inserting, editing and posting the current row of a dataset.
#include "db/dataset/DatasetImpl.h"

#include <string_view>

#include "base/Error.h"

namespace db {

namespace {

// Whether the column stores the two values alike: fixed-length text is
// stored padded, so trailing blanks make no difference there.
bool SameStored(const ColumnInfo& column, const Value& a, const Value& b)
{
    if (a == b) return true;
    if (column.type != ColumnType::Char) return false;
    const auto* x = std::get_if<std::string>(&a);
    const auto* y = std::get_if<std::string>(&b);
    // A NULL is not text, so NULL and an empty string still count as different.
    if (!x || !y) return false;
    // "AB" and "AB  " are both cut to "AB". For a text of blanks only, the search returns npos,
    // and npos + 1 wraps to 0, leaving an empty view.
    return std::string_view(*x).substr(0, x->find_last_not_of(' ') + 1) ==
           std::string_view(*y).substr(0, y->find_last_not_of(' ') + 1);
}

}  // namespace

// Meaningful only during an edit, since an insert leaves the original values empty. A changed
// column that the writer cannot write is left out, so changing only such columns posts nothing.
std::vector<std::size_t> Dataset::Impl::ChangedColumns() const
{
    std::vector<std::size_t> changed;
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (!SameStored(columns[c], editing[c], original[c]) && writer.Writable(c)) changed.push_back(c);
    return changed;
}

void Dataset::Insert()
{
    CheckBrowseMode();
    Impl& d = *impl_;
    const RowId row = d.store.AppendValues(std::vector<Value>(d.columns.size()));
    // At Eof the last row is still current, so an empty cursor is passed to append after it.
    d.current = d.order.InsertBefore(d.eof ? RowOrder::Cursor{} : d.current, row);
    d.eof = false;
    d.editing.assign(d.columns.size(), Value{});
    d.original.clear();
    d.Moved();
    d.state = DatasetState::Insert;
}

// Does nothing when a change is already under way, which keeps the values typed so far; without a
// current row it starts an insert.
void Dataset::Edit()
{
    CheckActive();
    Impl& d = *impl_;
    if (d.Changing()) return;
    if (!d.HasRow()) {
        Insert();
        return;
    }
    if (!d.store.KeepsAll(d.CurrentRow()))
        throw base::Error("Não é possível editar uma linha que o conjunto de dados guarda só em parte");
    d.editing = d.store.ReadAll(d.CurrentRow());
    // The untouched copy is what ChangedColumns compares with, and it also tells the writer and
    // the key index the old values.
    d.original = d.editing;
    d.state = DatasetState::Edit;
}

void Dataset::Post(const std::string& countAs)
{
    CheckActive();
    if (impl_->state == DatasetState::Insert) PostInsert(countAs);
    else if (impl_->state == DatasetState::Edit) PostEdit(countAs);
}

void Dataset::PostInsert(const std::string& countAs)
{
    Impl& d = *impl_;
    // Working on a copy leaves the edit buffer and the Insert state as they were if the writer
    // throws, so the caller can correct the row and post again, or cancel.
    std::vector<Value> values = d.editing;
    d.writer.Insert(connection_, values, countAs);
    for (std::size_t c = 0; c < d.columns.size(); ++c) {
        // What a new read would give: fixed-length text without its padding.
        if (d.columns[c].type != ColumnType::Char) continue;
        if (auto* s = std::get_if<std::string>(&values[c])) s->erase(s->find_last_not_of(' ') + 1);
    }
    const RowId row = d.CurrentRow();
    // The index must see the values before the next line moves them into the store.
    d.keys.Added(row, values);
    d.store.Write(row, std::move(values));
    d.editing.clear();
    d.Moved();
    d.state = DatasetState::Browse;
}

bool Dataset::Modified() const
{
    const Impl& d = *impl_;
    if (d.state == DatasetState::Insert) return true;
    if (d.state != DatasetState::Edit) return false;
    return !d.ChangedColumns().empty();
}

void Dataset::PostEdit(const std::string& countAs)
{
    Impl& d = *impl_;
    const std::vector<std::size_t> changed = d.ChangedColumns();
    if (changed.empty()) {
        d.editing.clear();
        d.original.clear();
        d.state = DatasetState::Browse;
        return;
    }
    // Written first: if this throws, the store and the key index still hold the old row and the
    // edit stays open.
    d.writer.Update(connection_, d.editing, d.original, changed, countAs);

    const RowId row = d.CurrentRow();
    // The row leaves the index under its old key values and returns under the new ones, before the
    // buffer is moved away below.
    d.keys.Removed(row, d.original);
    d.keys.Added(row, d.editing);
    d.store.Write(row, std::move(d.editing));
    d.editing.clear();
    d.original.clear();
    d.Moved();
    d.state = DatasetState::Browse;
}

// Cancelling an insert takes the new row out of the order; when that yields no cursor, the last
// row becomes current, and Eof is true only if no row is left. Cancelling an edit just drops the
// buffers, as the stored row was never changed.
void Dataset::Cancel()
{
    Impl& d = *impl_;
    if (d.state == DatasetState::Insert) {
        d.current = d.order.Remove(d.current);
        if (!d.current) d.current = d.order.Last();
        d.eof = !d.HasRow();
    } else if (d.state != DatasetState::Edit) {
        return;
    }
    d.editing.clear();
    d.original.clear();
    d.Moved();
    d.state = DatasetState::Browse;
}

// Changes only the edit buffer, which ValueOf reads back at once; the stored row waits for the
// post.
void Dataset::Store(const Field& field, Value value)
{
    CheckActive();
    Impl& d = *impl_;
    if (!d.Changing())
        throw base::Error("O conjunto de dados não está em edição nem em inclusão");
    if (field.ReadOnly) throw base::Error("Campo '" + field.FieldName() + "' não pode ser alterado");
    d.editing[static_cast<std::size_t>(field.column_)] = std::move(value);
}

}  // namespace db
