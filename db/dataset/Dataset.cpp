/*
 * Runs a select and either keeps its rows in memory, with a cursor over them, or hands them one at
 * a time to a callback. OpenWith prepares the statement, binds the fields, sets up the store and
 * the writer, and fetches; First, Next and Locate then move the cursor, posting a pending change
 * first. Field reads come back through ValueOf, which takes the edit buffer during a change and
 * otherwise decodes a column when it is first asked for.
 */
#include "db/dataset/DatasetImpl.h"

#include "base/Error.h"
#include "base/Text.h"
#include "db/sql/ParameterList.h"
#include "db/sql/PreparedStatement.h"

namespace db {

namespace {

// ValueOf returns a reference, so a NULL without a row behind it needs an object that outlives the
// call.
const Value NullValue{};

}  // namespace

// An empty result means that no column is left out. With columns ID, NAME and CITY and only CITY
// to keep, it is false, false, true; a name that matches no column throws.
std::vector<bool> Dataset::Impl::KeptColumns() const
{
    if (keepOnly.empty()) return {};
    std::vector<bool> keptNow(columns.size(), false);
    for (const std::string& name : keepOnly) {
        bool found = false;
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (base::SameText(columns[i].name, name)) keptNow[i] = found = true;
        if (!found) throw base::Error("Campo '" + name + "' não encontrado");
    }
    return keptNow;
}

Dataset::Dataset(Connection& connection) : impl_(std::make_unique<Impl>(static_cast<FieldOwner&>(*this))), connection_(connection) {}

Dataset::~Dataset() = default;

std::vector<InParam> Dataset::SelectParameters(const std::vector<int>& markerParameter) const
{
    return ParameterList().InMarkerOrder(markerParameter);
}

bool Dataset::Active() const { return impl_->state != DatasetState::Inactive; }

DatasetState Dataset::State() const { return impl_->state; }

void Dataset::CheckActive() const
{
    if (!Active()) throw base::Error("Esta operação não é possível com o conjunto de dados fechado");
}

// If the pending post throws, the caller's move does not happen and the change stays pending.
void Dataset::CheckBrowseMode()
{
    CheckActive();
    if (impl_->Changing()) Post();
}

void Dataset::Open()
{
    if (Active()) return;
    OpenWith(false, nullptr);
}

void Dataset::OpenEach(const std::function<void()>& row)
{
    Close();
    try {
        OpenWith(true, &row);
    } catch (...) {
        Close();
        throw;
    }
    Close();
}

// The row callback is dereferenced only when streaming, so Open may pass null. The parameters are
// gathered before any field, store or writer is touched, so a refused one leaves those as they
// were.
void Dataset::OpenWith(bool streaming, const std::function<void()>* row)
{
    Impl& d = *impl_;
    const std::string& text = SelectText();
    const std::shared_ptr<PreparedStatement> statement = connection_.Prepare(text, SelectMarkers());
    if (!statement->ReturnsRows()) throw base::Error("O comando não devolve linhas: não há o que abrir");
    const std::vector<InParam> params = SelectParameters(statement->MarkerParameter());

    // A reopen of the same statement keeps its fields and their lookup.
    const bool sameSource = d.source.lock() == statement && d.fields.Bound();
    if (!sameSource) {
        d.columns = statement->Columns();
        d.fields.Bind(d.columns);
        // The remembered search columns are positions in the old column list and mean nothing in
        // the new one.
        d.lastKeyFields.clear();
        d.lastKeyColumns.clear();
    }
    d.source = statement;

    // A reopen of the same result (a look-up run once per row of another
    // walk) keeps the store's layout and the writer's statements.
    std::vector<bool> kept = d.KeptColumns();
    // The kept columns are compared too, since KeepOnly may have been called between two openings
    // of the same statement.
    const bool sameLayout = sameSource && kept == d.kept;
    if (sameLayout) {
        d.store.Clear();
    } else {
        d.store.Reset(statement->Layout(), kept);
        d.kept = std::move(kept);
    }
    if (!sameLayout) {
        // The writer gets the relation of the first column that names one; columns computed by an
        // expression have none and are passed over.
        std::string relation;
        for (const auto& c : d.columns)
            if (!c.relation.empty()) {
                relation = c.relation;
                break;
            }
        d.writer.Reset(d.columns, std::move(relation), d.fields.ReadOnlyColumns(d.columns.size()), d.fields.KeyColumn());
    }
    // In a message a BLOB is only an id, so rows with one are decoded in full during the fetch,
    // while other rows go to the store as messages.
    bool hasBlob = false;
    for (const auto& c : d.columns) hasBlob = hasBlob || c.type == ColumnType::Blob;
    TransactionHandle& transaction = connection_.Current();
    if (streaming) {
        // Each row in turn is the only one: current, browsed, then replaced.
        d.order.Reset(1);
        d.decoded.assign(d.columns.size(), Value{});
        d.decodedTag.assign(d.columns.size(), 0);
        d.keys.Clear();
        // Must be set before the fetch: the callback reads fields, and ValueOf refuses an inactive
        // dataset. The path that keeps the rows sets it last, so a failed fetch there leaves the
        // dataset closed.
        d.state = DatasetState::Browse;
        statement->FetchAll(transaction, params, [&](const unsigned char* m) {
            d.store.Clear();
            if (hasBlob) d.store.AppendValues(statement->DecodeAll(transaction, m));
            else d.store.AppendFetched(m);
            d.current = d.order.First();
            d.eof = false;
            d.Moved();
            (*row)();
        });
        return;
    }
    try {
        if (hasBlob) {
            // Blob ids are read now, while they are certain to be valid.
            statement->FetchAll(transaction, params, [&](const unsigned char* m) {
                d.store.AppendValues(statement->DecodeAll(transaction, m));
            });
        } else {
            statement->FetchAll(transaction, params, [&](const unsigned char* m) { d.store.AppendFetched(m); });
        }
    } catch (...) {
        d.store.Clear();
        throw;
    }

    // The order can be laid out only now that the number of rows is known. The key index is
    // emptied as well, for it describes the rows of an earlier opening.
    d.order.Reset(static_cast<RowId>(d.store.Size()));
    d.keys.Clear();
    d.current = d.order.First();
    d.eof = !d.HasRow();
    d.decoded.assign(d.columns.size(), Value{});
    d.decodedTag.assign(d.columns.size(), 0);
    d.Moved();
    d.state = DatasetState::Browse;
}

// Cancel comes first, while the order and the cursor it works on still exist. The field bindings,
// the source statement and the writer are left alone, which is what lets a reopen skip their
// setup.
void Dataset::Close()
{
    if (!Active()) return;
    if (impl_->Changing()) Cancel();
    Impl& d = *impl_;
    d.state = DatasetState::Inactive;
    d.store.Clear();
    d.order.Clear();
    d.keys.Clear();
    d.editing.clear();
    d.original.clear();
    d.decoded.clear();
    d.decodedTag.clear();
    d.current = {};
    d.eof = true;
    d.Moved();
}

void Dataset::First()
{
    CheckBrowseMode();
    impl_->current = impl_->order.First();
    impl_->eof = !impl_->HasRow();
    impl_->Moved();
}

// After the last of three rows, Eof turns true while the third stays current; Insert relies on
// that flag to append instead of placing the new row before it.
void Dataset::Next()
{
    CheckBrowseMode();
    Impl& d = *impl_;
    const RowOrder::Cursor next = d.order.Next(d.current);
    if (next) {
        d.current = next;
        d.eof = false;
        d.Moved();
    } else {
        d.eof = true;  // the last row stays current
    }
}

bool Dataset::Eof() const { return !Active() || impl_->eof; }

int Dataset::RecordCount() const { return Active() ? static_cast<int>(impl_->order.Count()) : 0; }

bool Dataset::Locate(const std::string& keyFields, const std::vector<std::int64_t>& keyValues)
{
    CheckBrowseMode();
    Impl& d = *impl_;
    // The names are resolved again only when the key text differs from the last one, so repeated
    // searches on the same fields skip the splitting and the lookup.
    if (keyFields != d.lastKeyFields || d.lastKeyColumns.empty()) {
        std::vector<int> columns;
        std::size_t start = 0;
        for (;;) {
            // For "A;B" the first pass cuts at 1 and takes A, the second starts at 2, finds no
            // separator, takes B and ends the loop.
            const std::size_t end = keyFields.find(';', start);
            const std::string name =
                base::TrimControl(keyFields.substr(start, end == std::string::npos ? std::string::npos : end - start));
            columns.push_back(FieldByName(name).column_);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        d.lastKeyFields = keyFields;
        d.lastKeyColumns = std::move(columns);
    }
    const std::vector<int>& columns = d.lastKeyColumns;
    if (columns.size() > 2 || columns.size() != keyValues.size())
        throw base::Error("A busca aceita um ou dois campos de chave, cada um com um valor");
    // Rows fetched under KeepOnly lack the other columns, so a key on one of them is refused
    // instead of being reported as not found.
    for (int column : columns)
        if (column >= 0 && !d.kept.empty() && !d.kept[static_cast<std::size_t>(column)])
            throw base::Error("Campo '" + d.columns[static_cast<std::size_t>(column)].name +
                              "' não está no conjunto de dados");

    LocateKey key;
    // The first value is there: at least one column was parsed, and the counts were checked to be
    // equal.
    key.a = keyValues[0];
    if (keyValues.size() > 1) key.b = keyValues[1];
    const std::optional<RowId> found = d.keys.First(columns, key, d.store, d.order);
    if (!found) return false;
    d.current = d.order.Find(*found);
    d.eof = false;
    d.Moved();
    return true;
}

// Only records the names; OpenWith applies them, and an unknown one is reported there. Blank parts
// are dropped, so "A;;B" gives A and B, and an empty text gives an empty list.
void Dataset::KeepOnly(const std::string& fieldNames)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= fieldNames.size()) {
        std::size_t end = fieldNames.find(';', start);
        if (end == std::string::npos) end = fieldNames.size();
        std::string name = base::TrimControl(fieldNames.substr(start, end - start));
        if (!name.empty()) names.push_back(std::move(name));
        start = end + 1;
    }
    impl_->keepOnly = std::move(names);
}

Field& Dataset::FieldByName(const std::string& name)
{
    if (Field* f = impl_->fields.Find(name, Active())) return *f;
    throw base::Error("Campo '" + name + "' não encontrado");
}

Field& Dataset::DeclareField(const std::string& name, FieldKind kind, int size)
{
    return impl_->fields.Declare(name, kind, size);
}

// The order of the tests matters: an unbound field has no column to index with, and during a
// change the edit buffer must win over the stored row. A decoded value is reused only while its
// tag equals the dataset's current one.
const Value& Dataset::ValueOf(const Field& field) const
{
    CheckActive();
    const Impl& d = *impl_;
    if (field.column_ < 0) return NullValue;
    const auto c = static_cast<std::size_t>(field.column_);
    if (d.Changing()) return d.editing[c];
    if (!d.HasRow()) return NullValue;
    if (d.decodedTag[c] != d.tag) {
        if (!d.store.Keeps(d.CurrentRow(), c))
            throw base::Error("Campo '" + field.FieldName() + "' não está no conjunto de dados");
        d.decoded[c] = d.store.Read(d.CurrentRow(), c);
        d.decodedTag[c] = d.tag;
    }
    return d.decoded[c];
}

ColumnType Dataset::TypeOf(const Field& field) const
{
    CheckActive();
    if (field.column_ < 0) return ColumnType::VarChar;
    return impl_->columns[static_cast<std::size_t>(field.column_)].type;
}

int Dataset::SizeOf(const Field& field) const
{
    CheckActive();
    if (field.column_ < 0) return 0;
    const ColumnInfo& column = impl_->columns[static_cast<std::size_t>(field.column_)];
    return column.type == ColumnType::Char || column.type == ColumnType::VarChar ? column.size : 0;
}

}  // namespace db
