#include "db/dataset/Dataset.h"

#include <unordered_map>

#include "base/Error.h"
#include "base/Text.h"
#include "db/sql/Attachment.h"
#include "db/sql/Transaction.h"
#include "db/dataset/KeyIndex.h"
#include "db/sql/ParameterList.h"
#include "db/sql/PreparedStatement.h"
#include "db/dataset/RowOrder.h"
#include "db/dataset/RowStore.h"
#include "db/dataset/RowWriter.h"

namespace db {

namespace {

const Value NullValue{};

// Field names compare without regard to ASCII case, in constant time.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const
    {
        std::size_t h = 1469598103934665603u;
        for (char c : name) h = (h ^ static_cast<unsigned char>(base::AsciiUpper(c))) * 1099511628211u;
        return h;
    }
};
struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return base::SameText(a, b); }
};

}  // namespace

struct Dataset::Impl {
    DatasetState state = DatasetState::Inactive;
    std::weak_ptr<PreparedStatement> source;  // what the open result came from
    std::vector<ColumnInfo> columns;
    RowStore store;
    RowOrder order;
    RowOrder::Cursor current;
    bool eof = true;

    std::vector<std::unique_ptr<Field>> declared;
    std::vector<std::unique_ptr<Field>> dynamic;
    std::unordered_map<std::string, Field*, NameHash, NameEqual> fields;  // what FieldByName sees
    // The names as callers spell them, found before: a run asks for the same
    // few fields row after row, and an exact match costs far less than one
    // that ignores case.
    mutable std::unordered_map<std::string, Field*> spelled;

    std::vector<Value> editing;   // the current row while inserting or editing
    std::vector<Value> original;  // the row as read, while editing
    std::vector<std::unique_ptr<KeyIndex>> indexes;
    RowWriter writer;

    // Decoded values of the current row, column by column as they are read.
    mutable std::vector<Value> decoded;
    mutable std::vector<std::uint64_t> decodedTag;
    std::uint64_t tag = 1;

    std::string lastKeyFields;  // the last Locate's field list, parsed
    std::vector<int> lastKeyColumns;
    std::vector<std::string> keepOnly;  // the fields fetched rows keep; empty: all
    std::vector<bool> kept;             // as the row store was last laid out

    void Moved() { ++tag; }
    bool HasRow() const { return static_cast<bool>(current); }
    RowId CurrentRow() const { return order.At(current); }

    bool KeyOfStored(RowId row, const std::vector<int>& columns, LocateKey& key) const
    {
        if (!store.WholeNumber(row, static_cast<std::size_t>(columns[0]), key.a)) return false;
        return columns.size() < 2 || store.WholeNumber(row, static_cast<std::size_t>(columns[1]), key.b);
    }

    static bool KeyOfValues(const std::vector<Value>& values, const std::vector<int>& columns, LocateKey& key)
    {
        if (!WholeNumberOf(values[static_cast<std::size_t>(columns[0])], key.a)) return false;
        return columns.size() < 2 || WholeNumberOf(values[static_cast<std::size_t>(columns[1])], key.b);
    }

    void IndexValues(RowId row, const std::vector<Value>& values)
    {
        LocateKey key;
        for (auto& index : indexes)
            if (KeyOfValues(values, index->Columns(), key)) index->Add(key, row);
    }

    void UnindexValues(RowId row, const std::vector<Value>& values)
    {
        LocateKey key;
        for (auto& index : indexes)
            if (KeyOfValues(values, index->Columns(), key)) index->Remove(key, row);
    }

    KeyIndex& IndexOn(const std::vector<int>& columns)
    {
        for (auto& i : indexes)
            if (i->Columns() == columns) return *i;
        auto built = std::make_unique<KeyIndex>(columns);
        LocateKey key;
        for (auto at = order.First(); at; at = order.Next(at)) {
            const RowId row = order.At(at);
            if (KeyOfStored(row, columns, key)) built->Add(key, row);
        }
        indexes.push_back(std::move(built));
        return *indexes.back();
    }

    void BindFields(const PreparedStatement& statement, Dataset& owner)
    {
        fields.clear();
        spelled.clear();
        if (!declared.empty()) {
            for (auto& f : declared) {
                f->column_ = -1;
                for (std::size_t i = 0; i < columns.size(); ++i)
                    if (base::SameText(columns[i].name, f->FieldName())) {
                        f->column_ = static_cast<int>(i);
                        break;
                    }
                if (f->column_ < 0) throw base::Error("Campo '" + f->FieldName() + "' não encontrado");
                const ColumnInfo& column = columns[static_cast<std::size_t>(f->column_)];
                f->CheckColumn(column.type, column.size);
                fields.emplace(f->FieldName(), f.get());
            }
            return;
        }
        dynamic.clear();
        for (std::size_t i = 0; i < statement.Columns().size(); ++i) {
            auto f = std::make_unique<Field>(static_cast<FieldOwner&>(owner), columns[i].name);
            f->column_ = static_cast<int>(i);
            fields.emplace(columns[i].name, f.get());  // the first of two equal names wins
            dynamic.push_back(std::move(f));
        }
    }

    std::vector<bool> ReadOnlyColumns() const
    {
        std::vector<bool> readOnly(columns.size(), false);
        for (const auto& f : declared)
            if (f->ReadOnly && f->column_ >= 0) readOnly[static_cast<std::size_t>(f->column_)] = true;
        return readOnly;
    }

    std::vector<bool> KeptColumns() const
    {
        if (keepOnly.empty()) return {};
        std::vector<bool> kept(columns.size(), false);
        for (const std::string& name : keepOnly) {
            bool found = false;
            for (std::size_t i = 0; i < columns.size(); ++i)
                if (base::SameText(columns[i].name, name)) kept[i] = found = true;
            if (!found) throw base::Error("Campo '" + name + "' não encontrado");
        }
        return kept;
    }

    // The columns an edit changed that a post writes.
    std::vector<std::size_t> ChangedColumns() const
    {
        std::vector<std::size_t> changed;
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (!SameStored(c, editing[c], original[c]) && writer.Writable(c)) changed.push_back(c);
        return changed;
    }

    // Whether the column stores the two values alike: fixed-length text is
    // stored padded, so trailing blanks make no difference there.
    bool SameStored(std::size_t column, const Value& a, const Value& b) const
    {
        if (a == b) return true;
        if (columns[column].type != ColumnType::Char) return false;
        const auto* x = std::get_if<std::string>(&a);
        const auto* y = std::get_if<std::string>(&b);
        if (!x || !y) return false;
        return std::string_view(*x).substr(0, x->find_last_not_of(' ') + 1) ==
               std::string_view(*y).substr(0, y->find_last_not_of(' ') + 1);
    }

    int KeyColumn() const
    {
        for (const auto& f : declared)
            if (f->Key) return f->column_;
        return -1;
    }
};

Dataset::Dataset(Connection& connection) : impl_(std::make_unique<Impl>()), connection_(connection) {}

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

void Dataset::CheckBrowseMode()
{
    CheckActive();
    if (impl_->state == DatasetState::Edit || impl_->state == DatasetState::Insert) Post();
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

void Dataset::OpenWith(bool streaming, const std::function<void()>* row)
{
    Impl& d = *impl_;
    const std::string& text = SelectText();
    const std::shared_ptr<PreparedStatement> statement = connection_.Live().Prepare(text);
    if (!statement->ReturnsRows()) throw base::Error("O comando não devolve linhas: não há o que abrir");
    const std::vector<InParam> params = SelectParameters(statement->MarkerParameter());

    // A reopen of the same statement keeps its fields and their lookup.
    const bool sameSource = d.source.lock() == statement && !d.fields.empty();
    if (!sameSource) {
        d.columns = statement->Columns();
        d.BindFields(*statement, *this);
        d.lastKeyFields.clear();
        d.lastKeyColumns.clear();
    }
    d.source = statement;

    // A reopen of the same result (a look-up run once per row of another
    // walk) keeps the store's layout and the writer's statements.
    std::vector<bool> kept = d.KeptColumns();
    const bool sameLayout = sameSource && kept == d.kept;
    if (sameLayout) {
        d.store.Clear();
    } else {
        d.store.Reset(statement->Layout(), kept);
        d.kept = std::move(kept);
    }
    if (!sameLayout) {
        std::string relation;
        for (const auto& c : d.columns)
            if (!c.relation.empty()) {
                relation = c.relation;
                break;
            }
        d.writer.Reset(&d.columns, std::move(relation), d.ReadOnlyColumns(), d.KeyColumn());
    }
    bool hasBlob = false;
    for (const auto& c : d.columns) hasBlob = hasBlob || c.type == ColumnType::Blob;
    if (streaming) {
        // Each row in turn is the only one: current, browsed, then replaced.
        d.order.Reset(1);
        d.decoded.assign(d.columns.size(), Value{});
        d.decodedTag.assign(d.columns.size(), 0);
        d.indexes.clear();
        d.state = DatasetState::Browse;
        statement->FetchAll(connection_.Live().Current(), params, [&](const unsigned char* m) {
            d.store.Clear();
            if (hasBlob) d.store.AppendValues(statement->DecodeAll(m));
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
            statement->FetchAll(connection_.Live().Current(), params, [&](const unsigned char* m) { d.store.AppendValues(statement->DecodeAll(m)); });
        } else {
            statement->FetchAll(connection_.Live().Current(), params, [&](const unsigned char* m) { d.store.AppendFetched(m); });
        }
    } catch (...) {
        d.store.Clear();
        throw;
    }

    d.order.Reset(static_cast<RowId>(d.store.Size()));
    d.indexes.clear();
    d.current = d.order.First();
    d.eof = !d.HasRow();
    d.decoded.assign(d.columns.size(), Value{});
    d.decodedTag.assign(d.columns.size(), 0);
    d.Moved();
    d.state = DatasetState::Browse;
}

void Dataset::Close()
{
    if (!Active()) return;
    if (impl_->state == DatasetState::Insert || impl_->state == DatasetState::Edit) Cancel();
    Impl& d = *impl_;
    d.state = DatasetState::Inactive;
    d.store.Clear();
    d.order.Clear();
    d.indexes.clear();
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
    if (keyFields != d.lastKeyFields || d.lastKeyColumns.empty()) {
        std::vector<int> columns;
        std::size_t start = 0;
        for (;;) {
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
    for (int column : columns)
        if (column >= 0 && !d.kept.empty() && !d.kept[static_cast<std::size_t>(column)])
            throw base::Error("Campo '" + d.columns[static_cast<std::size_t>(column)].name +
                              "' não está no conjunto de dados");

    LocateKey key;
    key.a = keyValues[0];
    if (keyValues.size() > 1) key.b = keyValues[1];
    const std::optional<RowId> found = d.IndexOn(columns).First(
        key, d.order, [&d, &columns](RowId row, LocateKey& stored) { return d.KeyOfStored(row, columns, stored); });
    if (!found) return false;
    d.current = d.order.Find(*found);
    d.eof = false;
    d.Moved();
    return true;
}

void Dataset::Insert()
{
    CheckBrowseMode();
    Impl& d = *impl_;
    const RowId row = d.store.AppendValues(std::vector<Value>(d.columns.size()));
    d.current = d.order.InsertBefore(d.eof ? RowOrder::Cursor{} : d.current, row);
    d.eof = false;
    d.editing.assign(d.columns.size(), Value{});
    d.original.clear();
    d.Moved();
    d.state = DatasetState::Insert;
}

void Dataset::Edit()
{
    CheckActive();
    Impl& d = *impl_;
    if (d.state == DatasetState::Edit || d.state == DatasetState::Insert) return;
    if (!d.HasRow()) {
        Insert();
        return;
    }
    if (!d.store.KeepsAll(d.CurrentRow()))
        throw base::Error("Não é possível editar uma linha que o conjunto de dados guarda só em parte");
    d.editing = d.store.ReadAll(d.CurrentRow());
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
    std::vector<Value> values = d.editing;
    d.writer.Insert(connection_, values, countAs);
    for (std::size_t c = 0; c < d.columns.size(); ++c) {
        // What a new read would give: fixed-length text without its padding.
        if (d.columns[c].type != ColumnType::Char) continue;
        if (auto* s = std::get_if<std::string>(&values[c])) s->erase(s->find_last_not_of(' ') + 1);
    }
    const RowId row = d.CurrentRow();
    d.IndexValues(row, values);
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
    d.writer.Update(connection_, d.editing, d.original, changed, countAs);

    const RowId row = d.CurrentRow();
    d.UnindexValues(row, d.original);
    d.IndexValues(row, d.editing);
    d.store.Write(row, std::move(d.editing));
    d.editing.clear();
    d.original.clear();
    d.Moved();
    d.state = DatasetState::Browse;
}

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
    const Impl& d = *impl_;
    if (Active()) {
        if (auto it = d.spelled.find(name); it != d.spelled.end()) return *it->second;
        if (auto it = d.fields.find(std::string_view(name)); it != d.fields.end()) {
            d.spelled.emplace(name, it->second);
            return *it->second;
        }
    } else {
        for (const auto& f : d.declared)
            if (base::SameText(f->FieldName(), name)) return *f;
    }
    throw base::Error("Campo '" + name + "' não encontrado");
}

Field& Dataset::DeclareField(const std::string& name, FieldKind kind, int size)
{
    auto f = std::make_unique<Field>(static_cast<FieldOwner&>(*this), name);
    f->Kind = kind;
    f->Size = size;
    impl_->declared.push_back(std::move(f));
    impl_->fields.clear();  // bound again at the next open
    impl_->spelled.clear();
    return *impl_->declared.back();
}

const Value& Dataset::ValueOf(const Field& field) const
{
    CheckActive();
    const Impl& d = *impl_;
    if (field.column_ < 0) return NullValue;
    const auto c = static_cast<std::size_t>(field.column_);
    if (d.state == DatasetState::Edit || d.state == DatasetState::Insert) return d.editing[c];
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

void Dataset::Store(const Field& field, Value value)
{
    CheckActive();
    Impl& d = *impl_;
    if (d.state != DatasetState::Edit && d.state != DatasetState::Insert)
        throw base::Error("O conjunto de dados não está em edição nem em inclusão");
    if (field.ReadOnly) throw base::Error("Campo '" + field.FieldName() + "' não pode ser alterado");
    d.editing[static_cast<std::size_t>(field.column_)] = std::move(value);
}

}  // namespace db
