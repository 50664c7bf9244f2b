/*
 * Holds a query result in memory as a list of rows with a cursor, and turns changes to the current
 * row into SQL. Open translates and runs the select text, binds fields to result columns and fills
 * the rows; navigation and lookups then work on those rows, while posting builds an INSERT or
 * UPDATE from the column descriptions. The state decides what is allowed: storing a value needs
 * Edit or Insert, and moving the cursor first posts whatever is pending. Key indexes point at row
 * objects, so a posted row must be brought up to date there too.
 */
#include "db/Dataset.h"

#include "base/Text.h"

#include <algorithm>
#include <unordered_map>

#include "db/Attachment.h"
#include "base/Error.h"
#include "db/Execution.h"
#include "db/ParameterList.h"
#include "db/SqlParameters.h"

namespace db {

namespace {

// Rows carry an order key so that a row's place in the result can be found
// by binary search, and an inserted row gets a key between its neighbours.
constexpr std::uint64_t OrderGap = std::uint64_t{1} << 20;

// Each row is a separate heap object, so the Row pointers kept in the indexes stay valid while the
// vector of rows grows or shifts. The order key means something only next to the keys of other
// rows and may be renumbered.
struct Row {
    std::vector<Value> values;
    std::uint64_t order = 0;
};

// With a single key column b stays 0 on both the stored and the searched side, so the two still
// compare equal.
struct Key {
    std::int64_t a = 0;
    std::int64_t b = 0;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    // Multiplying one part keeps swapped pairs apart: where std::hash returns the integer itself,
    // (1, 2) gives 1000001 and (2, 1) gives 2000007.
    std::size_t operator()(const Key& k) const
    {
        return std::hash<std::int64_t>()(k.a) * 1000003u ^ std::hash<std::int64_t>()(k.b);
    }
};

// Rows by the integer values of one or two columns, built on the first Locate
// with those columns and kept up to date as rows are posted.
struct KeyIndex {
    // Positions in the order Locate named them, so "A;B" and "B;A" get separate indexes.
    std::vector<int> columns;
    std::unordered_map<Key, std::vector<Row*>, KeyHash> buckets;
};

// Returns false for a value that has no exact integer form. A double must survive the round trip
// through an integer: 3.0 gives 3, while 2.5 turns into 2 and is refused. NULL and text are
// refused as well.
bool AsKeyPart(const Value& v, std::int64_t& out)
{
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        out = *i;
        return true;
    }
    if (const auto* d = std::get_if<double>(&v)) {
        if (*d != static_cast<double>(static_cast<std::int64_t>(*d))) return false;
        out = static_cast<std::int64_t>(*d);
        return true;
    }
    return false;
}

// Fails as soon as one part is no integer. Such a row goes into no bucket, so Locate does not find
// it.
bool KeyOf(const std::vector<Value>& values, const std::vector<int>& columns, Key& key)
{
    if (!AsKeyPart(values[static_cast<std::size_t>(columns[0])], key.a)) return false;
    if (columns.size() > 1 && !AsKeyPart(values[static_cast<std::size_t>(columns[1])], key.b)) return false;
    return true;
}

void IndexRow(KeyIndex& index, Row* row)
{
    Key key;
    if (KeyOf(row->values, index.columns, key)) index.buckets[key].push_back(row);
}

// Needs the values the row was indexed under: after an edit row->values already holds the new
// ones, which may lead to another bucket.
void UnindexRow(KeyIndex& index, Row* row, const std::vector<Value>& valuesIndexed)
{
    Key key;
    if (!KeyOf(valuesIndexed, index.columns, key)) return;
    auto it = index.buckets.find(key);
    if (it == index.buckets.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), row), list.end());
    if (list.empty()) index.buckets.erase(it);
}

// Makes a quoted SQL identifier, which keeps the case of the name. An inner quote is doubled, so
// A"B becomes "A""B".
std::string Quoted(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// Has static lifetime, so ValueOf can return a reference to it when there is no row to read from.
const Value NullValue{};

}  // namespace

struct Dataset::Impl {
    DatasetState state = DatasetState::Inactive;
    std::vector<ColumnInfo> columns;
    std::vector<std::unique_ptr<Row>> rows;  // result order, order keys ascending
    // Below rows.size() whenever there are rows, and 0 when there are none. The end is a separate
    // flag: stepping past the last row leaves current on that row.
    std::size_t current = 0;
    bool eof = true;
    std::vector<std::unique_ptr<Field>> declared;
    // Made by Open, one per result column, when no field is declared. Close destroys them, so a
    // reference to one must not be kept beyond that.
    std::vector<std::unique_ptr<Field>> dynamic;
    std::vector<Field*> fields;              // what FieldByName sees
    std::vector<Value> original;             // the row as read, while editing
    std::vector<std::unique_ptr<KeyIndex>> indexes;
    std::string relation;                    // the table posts write to

    Row* CurrentRow() const { return rows.empty() ? nullptr : rows[current].get(); }

    // Relies on strictly ascending order keys: the lower bound of a row's own key is then the row
    // itself. The row must be in rows. Indexes keep pointers and not positions because inserts and
    // cancels shift positions.
    std::size_t PositionOf(const Row* row) const
    {
        auto it = std::lower_bound(rows.begin(), rows.end(), row->order,
                                   [](const std::unique_ptr<Row>& r, std::uint64_t o) { return r->order < o; });
        return static_cast<std::size_t>(it - rows.begin());
    }

    // Sets the keys to 1048576, 2097152, 3145728 and so on. The sequence of rows does not change
    // and the indexes store no order keys, so they need no rebuild.
    void Renumber()
    {
        std::uint64_t order = 0;
        for (auto& r : rows) r->order = (order += OrderGap);
    }

    // Inserts row before position pos (pos == rows.size() appends).
    void Place(std::unique_ptr<Row> row, std::size_t pos)
    {
        const std::uint64_t before = pos == 0 ? 0 : rows[pos - 1]->order;
        if (pos == rows.size()) {
            row->order = before + OrderGap;
        } else {
            // A key in between needs a gap of at least 2. Between 1048576 and 2097152 the new key
            // is 1572864; if each further row goes before the newest one, the gap halves every
            // time, is 1 after 20 inserts, and the 21st renumbers. The repeated call then finds a
            // full gap and does not recurse again.
            if (rows[pos]->order - before < 2) {
                Renumber();
                Place(std::move(row), pos);
                return;
            }
            row->order = before + (rows[pos]->order - before) / 2;
        }
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(pos), std::move(row));
    }

    bool IsReadOnlyColumn(int column) const
    {
        for (const auto& f : declared)
            if (f->column_ == column && f->ReadOnly) return true;
        return false;
    }

    // Searches declared fields only, so a dataset without them has no key field and PostEdit has
    // to match on the values as read.
    const Field* KeyField() const
    {
        for (const auto& f : declared)
            if (f->Key) return f.get();
        return nullptr;
    }

    // Posts write to one table. In a join, columns of other tables and columns with no source
    // field can be read but are left out of the SQL.
    bool Writable(int column) const
    {
        const ColumnInfo& c = columns[static_cast<std::size_t>(column)];
        return !c.field.empty() && c.relation == relation;
    }
};

Dataset::Dataset(Connection& connection) : impl_(std::make_unique<Impl>()), connection_(connection) {}

// Defined here because Impl must be a complete type when the unique_ptr deletes it. A pending
// insert or edit is dropped, not posted.
Dataset::~Dataset() = default;

void Dataset::BindSelectParameters(ParameterList&) const {}

bool Dataset::Active() const { return impl_->state != DatasetState::Inactive; }

DatasetState Dataset::State() const { return impl_->state; }

void Dataset::CheckActive() const
{
    if (!Active()) throw base::Error("Cannot perform this operation on a closed dataset");
}

// An exception from Post passes through, so the caller does not move and the cursor stays on the
// row still being edited.
void Dataset::CheckBrowseMode()
{
    CheckActive();
    if (impl_->state == DatasetState::Edit || impl_->state == DatasetState::Insert) Post();
}

void Dataset::Open()
{
    if (Active()) return;
    const TranslatedStatement statement = TranslateParameters(SelectText());
    ParameterList bound;
    BindSelectParameters(bound);
    std::vector<InParam> params;
    // One value per marker in the translated text, in marker order, since the statement itself
    // only knows positions.
    for (int index : statement.markerParameter) params.push_back(bound.At(index));

    ResultTable result = RunSelect(connection_.Live(), statement.text, params);

    Impl& d = *impl_;
    // Fields are collected in locals, and the rows are replaced only after each declared name has
    // been found. A missing column thus throws while the dataset is still inactive.
    std::vector<Field*> fields;
    std::vector<std::unique_ptr<Field>> dynamic;
    auto findColumn = [&](const std::string& name) {
        for (std::size_t i = 0; i < result.columns.size(); ++i)
            if (base::SameText(result.columns[i].name, name)) return static_cast<int>(i);
        return -1;
    };
    if (!d.declared.empty()) {
        for (auto& f : d.declared) {
            const int column = findColumn(f->FieldName());
            if (column < 0) throw base::Error("Field '" + f->FieldName() + "' not found");
            f->column_ = column;
            fields.push_back(f.get());
        }
    } else {
        for (std::size_t i = 0; i < result.columns.size(); ++i) {
            auto f = std::make_unique<Field>(*this, result.columns[i].name);
            f->column_ = static_cast<int>(i);
            fields.push_back(f.get());
            dynamic.push_back(std::move(f));
        }
    }

    d.columns = std::move(result.columns);
    // The first column that comes from a table decides where posts go. If none does, relation
    // stays empty and PostInsert refuses to write.
    d.relation.clear();
    for (const auto& c : d.columns)
        if (!c.relation.empty()) {
            d.relation = c.relation;
            break;
        }
    d.rows.clear();
    d.rows.reserve(result.rows.size());
    for (auto& values : result.rows) {
        auto row = std::make_unique<Row>();
        row->values = std::move(values);
        d.rows.push_back(std::move(row));
    }
    d.Renumber();
    d.dynamic = std::move(dynamic);
    d.fields = std::move(fields);
    d.indexes.clear();
    d.current = 0;
    d.eof = d.rows.empty();
    d.state = DatasetState::Browse;
}

void Dataset::Close()
{
    if (!Active()) return;
    // Cancel works on the rows and the saved original, so it has to run before they are cleared.
    if (impl_->state == DatasetState::Insert || impl_->state == DatasetState::Edit) Cancel();
    Impl& d = *impl_;
    d.state = DatasetState::Inactive;
    d.rows.clear();
    d.indexes.clear();
    d.fields.clear();
    d.dynamic.clear();
    d.columns.clear();
    d.original.clear();
    d.current = 0;
    d.eof = true;
}

void Dataset::First()
{
    CheckBrowseMode();
    impl_->current = 0;
    impl_->eof = impl_->rows.empty();
}

void Dataset::Next()
{
    CheckBrowseMode();
    Impl& d = *impl_;
    // Written with current + 1 because rows.size() - 1 would wrap round on an empty dataset. On
    // the last row only eof changes: fields still read that row, and Insert uses the flag to
    // append.
    if (d.current + 1 < d.rows.size()) {
        ++d.current;
        d.eof = false;
    } else {
        d.eof = true;
    }
}

// A closed dataset counts as being at its end, so a loop that runs until Eof stops at once.
bool Dataset::Eof() const { return !Active() || impl_->eof; }

int Dataset::RecordCount() const { return Active() ? static_cast<int>(impl_->rows.size()) : 0; }

bool Dataset::Locate(const std::string& keyFields, const std::vector<std::int64_t>& keyValues)
{
    CheckBrowseMode();
    Impl& d = *impl_;
    std::vector<int> columns;
    std::size_t start = 0;
    for (;;) {
        // For "A;B" the first pass finds the separator at 1 and takes "A"; the second starts at 2,
        // finds none and takes the rest.
        const std::size_t end = keyFields.find(';', start);
        const std::string name = base::TrimControl(keyFields.substr(start, end == std::string::npos ? std::string::npos : end - start));
        columns.push_back(FieldByName(name).column_);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (columns.size() > 2 || columns.size() != keyValues.size())
        throw base::Error("Locate takes one or two key fields, each with one value");

    KeyIndex* index = nullptr;
    for (auto& i : d.indexes)
        if (i->columns == columns) index = i.get();
    // The first lookup on these columns walks all rows once, later ones use the map.
    // CheckBrowseMode has already posted any pending row, so no half-filled row gets indexed.
    if (!index) {
        auto built = std::make_unique<KeyIndex>();
        built->columns = columns;
        for (auto& row : d.rows) IndexRow(*built, row.get());
        index = built.get();
        d.indexes.push_back(std::move(built));
    }

    Key key;
    key.a = keyValues[0];
    if (keyValues.size() > 1) key.b = keyValues[1];
    auto it = index->buckets.find(key);
    if (it == index->buckets.end() || it->second.empty()) return false;
    // A bucket lists rows in the order they were indexed. A row inserted ahead of an older one
    // with the same key stands behind it here, so the smallest order key has to be searched for.
    const Row* first = *std::min_element(it->second.begin(), it->second.end(),
                                         [](const Row* x, const Row* y) { return x->order < y->order; });
    d.current = d.PositionOf(first);
    d.eof = false;
    return true;
}

void Dataset::Insert()
{
    CheckBrowseMode();
    Impl& d = *impl_;
    auto row = std::make_unique<Row>();
    row->values.assign(d.columns.size(), Value{});
    // At the end current still points at the last row, so eof must be tested to append instead of
    // inserting before that row.
    const std::size_t pos = (d.rows.empty() || d.eof) ? d.rows.size() : d.current;
    d.Place(std::move(row), pos);
    d.current = pos;
    d.eof = false;
    d.original = d.rows[pos]->values;
    d.state = DatasetState::Insert;
}

void Dataset::Edit()
{
    CheckActive();
    Impl& d = *impl_;
    if (d.state == DatasetState::Edit || d.state == DatasetState::Insert) return;
    // With no row to edit, editing starts a new one, and the state becomes Insert.
    if (d.rows.empty()) {
        Insert();
        return;
    }
    d.original = d.rows[d.current]->values;
    d.state = DatasetState::Edit;
}

void Dataset::Post()
{
    CheckActive();
    if (impl_->state == DatasetState::Insert) PostInsert();
    else if (impl_->state == DatasetState::Edit) PostEdit();
}

// Sends every writable column, NULL ones included, except those of read-only fields, which are
// left to the server. If the statement throws, the row and the Insert state remain, so the caller
// can correct it and post again, or cancel.
void Dataset::PostInsert()
{
    Impl& d = *impl_;
    if (d.relation.empty()) throw base::Error("This dataset cannot be written: its columns come from no table");
    Row* row = d.rows[d.current].get();
    std::string names, marks;
    std::vector<InParam> params;
    for (std::size_t c = 0; c < d.columns.size(); ++c) {
        const int column = static_cast<int>(c);
        if (!d.Writable(column) || d.IsReadOnlyColumn(column)) continue;
        if (!params.empty()) {
            names += ", ";
            marks += ", ";
        }
        names += Quoted(d.columns[c].field);
        marks += "?";
        params.push_back(InParam{row->values[c], d.columns[c].type});
    }
    // The key comes back from the database, so that the row can be edited later.
    const Field* key = d.KeyField();
    const bool fetchKey = key && d.Writable(key->column_);
    std::string sql = "INSERT INTO " + Quoted(d.relation) + " (" + names + ") VALUES (" + marks + ")";
    if (fetchKey) sql += " RETURNING " + Quoted(d.columns[static_cast<std::size_t>(key->column_)].field);
    std::vector<Value> returned;
    RunStatement(connection_.Live(), sql, params, fetchKey ? &returned : nullptr);
    // Must come before the indexing below, so that an index on the key column gets the value the
    // database returned.
    if (fetchKey && !returned.empty()) row->values[static_cast<std::size_t>(key->column_)] = returned[0];

    for (std::size_t c = 0; c < d.columns.size(); ++c) {
        // What a new read would give: fixed-length text without its padding.
        if (d.columns[c].type != ColumnType::Char) continue;
        // "AB" followed by two blanks has its last non-blank at 1 and is cut from 2. For blanks
        // only, npos + 1 wraps to 0 and the text becomes empty.
        if (auto* s = std::get_if<std::string>(&row->values[c])) s->erase(s->find_last_not_of(' ') + 1);
    }
    // The row was in no index while pending, which is why Cancel can drop an inserted row without
    // touching them.
    for (auto& index : d.indexes) IndexRow(*index, row);
    d.original.clear();
    d.state = DatasetState::Browse;
}

void Dataset::PostEdit()
{
    Impl& d = *impl_;
    Row* row = d.rows[d.current].get();
    std::vector<std::size_t> changed;
    for (std::size_t c = 0; c < d.columns.size(); ++c)
        if (!(row->values[c] == d.original[c]) && d.Writable(static_cast<int>(c))) changed.push_back(c);
    if (changed.empty()) {
        d.original.clear();
        d.state = DatasetState::Browse;
        return;
    }
    if (d.relation.empty()) throw base::Error("This dataset cannot be written: its columns come from no table");

    // Parameters are bound by position, so the SET values must be added before the WHERE values. A
    // change of B in a table T with key A gives UPDATE "T" SET "B" = ? WHERE "A" = ?.
    std::string sql = "UPDATE " + Quoted(d.relation) + " SET ";
    std::vector<InParam> params;
    for (std::size_t i = 0; i < changed.size(); ++i) {
        const std::size_t c = changed[i];
        if (i) sql += ", ";
        sql += Quoted(d.columns[c].field) + " = ?";
        params.push_back(InParam{row->values[c], d.columns[c].type});
    }
    // The row is found by its key where the dataset has one, otherwise by
    // every value as it was read.
    std::vector<std::size_t> where;
    if (const Field* key = d.KeyField(); key && d.Writable(key->column_)) {
        where.push_back(static_cast<std::size_t>(key->column_));
    } else {
        for (std::size_t c = 0; c < d.columns.size(); ++c)
            if (d.Writable(static_cast<int>(c)) && d.columns[c].type != ColumnType::Blob) where.push_back(c);
    }
    sql += " WHERE ";
    for (std::size_t i = 0; i < where.size(); ++i) {
        const std::size_t c = where[i];
        if (i) sql += " AND ";
        // In SQL a comparison with NULL by = is never true, so a column read as NULL needs IS NULL
        // and takes no parameter.
        if (IsNull(d.original[c])) {
            sql += Quoted(d.columns[c].field) + " IS NULL";
        } else {
            sql += Quoted(d.columns[c].field) + " = ?";
            // The value as read, not the current one, so the row is still found when the key
            // itself was changed.
            params.push_back(InParam{d.original[c], d.columns[c].type});
        }
    }
    const unsigned long long affected = RunStatement(connection_.Live(), sql, params);
    // 0 means that no row matches the values read any more; more than 1 means that they do not
    // identify a single row. The dataset stays in Edit state after the exception.
    if (affected != 1)
        throw base::Error(std::to_string(affected) + " record(s) updated. Only one record should have been updated.");

    for (auto& index : d.indexes) {
        UnindexRow(*index, row, d.original);
        IndexRow(*index, row);
    }
    d.original.clear();
    d.state = DatasetState::Browse;
}

void Dataset::Cancel()
{
    Impl& d = *impl_;
    if (d.state == DatasetState::Insert) {
        const std::size_t pos = d.current;
        d.rows.erase(d.rows.begin() + static_cast<std::ptrdiff_t>(pos));
        // The row that followed the cancelled one moves into its position and becomes current;
        // after a cancelled append it is the last row.
        d.current = d.rows.empty() ? 0 : std::min(pos, d.rows.size() - 1);
        d.eof = d.rows.empty();
    } else if (d.state == DatasetState::Edit) {
        d.rows[d.current]->values = d.original;
    } else {
        return;
    }
    d.original.clear();
    d.state = DatasetState::Browse;
}

// A closed dataset offers its declared fields, so they can be reached before Open. An open one
// offers only the fields bound by Open.
Field& Dataset::FieldByName(const std::string& name)
{
    const Impl& d = *impl_;
    if (Active()) {
        for (Field* f : d.fields)
            if (base::SameText(f->FieldName(), name)) return *f;
    } else {
        for (const auto& f : d.declared)
            if (base::SameText(f->FieldName(), name)) return *f;
    }
    throw base::Error("Field '" + name + "' not found");
}

Field& Dataset::DeclareField(const std::string& name, FieldKind kind, int size)
{
    auto f = std::make_unique<Field>(*this, name);
    f->Kind = kind;
    f->Size = size;
    impl_->declared.push_back(std::move(f));
    // The reference survives later declarations, because the vector moves only the pointers and
    // not the fields.
    return *impl_->declared.back();
}

const Value& Dataset::ValueOf(const Field& field) const
{
    CheckActive();
    const Row* row = impl_->CurrentRow();
    if (!row || field.column_ < 0) return NullValue;
    return row->values[static_cast<std::size_t>(field.column_)];
}

ColumnType Dataset::TypeOf(const Field& field) const
{
    CheckActive();
    if (field.column_ < 0) return ColumnType::VarChar;
    return impl_->columns[static_cast<std::size_t>(field.column_)].type;
}

// Changes the row in memory only; the database sees the value when the row is posted, and Cancel
// restores the saved one.
void Dataset::Store(const Field& field, Value value)
{
    CheckActive();
    Impl& d = *impl_;
    if (d.state != DatasetState::Edit && d.state != DatasetState::Insert)
        throw base::Error("Dataset not in edit or insert mode");
    if (field.ReadOnly) throw base::Error("Field '" + field.FieldName() + "' cannot be modified");
    d.rows[d.current]->values[static_cast<std::size_t>(field.column_)] = std::move(value);
}

}  // namespace db
