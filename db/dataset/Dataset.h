#pragma once
// A dataset: a row set read whole when opened, walked with First/Next/Eof,
// searched with Locate, and edited row by row. A posted row is written in
// the connection's transaction: committed as it completes, or with the
// connection's group, which may hold it and send it with the next rows.
// The two kinds, Query and Table, have headers of their own.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "db/sql/Connection.h"
#include "db/dataset/Field.h"
#include "db/client/Value.h"
#include "db/sql/SqlParameters.h"

namespace db {

enum class DatasetState { Inactive, Browse, Edit, Insert };

class ParameterList;
struct InParam;

class Dataset : private FieldOwner {
public:
    explicit Dataset(Connection& connection);
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    Connection& GetConnection() { return connection_; }

    void Open();             // connects the connection when needed
    void Close();            // cancels a pending insert or edit; no effect when closed
    // Reads the result one row at a time without keeping it: row is called
    // with each fetched row current, its fields read as after Open. The
    // dataset is closed when the read ends, also when row or a fetch throws.
    // For a large result read once; nothing may be edited or searched then.
    void OpenEach(const std::function<void()>& row);
    bool Active() const;
    DatasetState State() const;

    void First();
    void Next();
    bool Eof() const;
    int RecordCount() const; // all rows of the open result

    // Exact match on one or two fields ("A" or "A;B"), names in any case; the
    // first row in result order, rows inserted while open included. A key
    // column holding text matches when the text holds that whole number.
    // Found: that row becomes current. Not found: the current row stays.
    bool Locate(const std::string& keyFields, const std::vector<std::int64_t>& keyValues);

    // A new empty row that becomes current: placed before the current row, or
    // appended when the dataset is empty or at its end (Eof after Next).
    void Insert();
    void Edit();
    // One INSERT or one UPDATE. In a group the row may be held back and
    // sent with the next rows; an error of that row is raised then, by the
    // next statement of the connection or the commit. An UPDATE that
    // touches other than the one row raises "%d record(s) updated. Only one
    // record should have been updated.", its change made all the same. The row is counted in
    // the connection's tally under countAs, when that is not empty, once
    // the server has written it; in a group, once the group commits.
    void Post(const std::string& countAs = {});
    void Cancel();
    // Whether posting now would write: always while inserting; while
    // editing, when a column that posts write has a value other than the
    // row's as read (an edit that changes nothing sends nothing).
    bool Modified() const;

    // For a large result that is only searched and added to: the rows it
    // fetches keep only these fields ("A" or "A;B"), so they cost a few bytes
    // each. Reading another field of such a row, or editing it, is an error;
    // rows inserted while open keep every field. Takes effect at the next
    // Open and lasts until the statement is cleared (SqlClear, SetStatement)
    // or the table renamed; "" keeps all.
    void KeepOnly(const std::string& fieldNames);

    // Field of the open dataset by name, without regard to case. A dataset
    // without rows reads NULL in every field.
    Field& FieldByName(const std::string& name);

    // Persistent field: declared once, bound by name whenever the dataset
    // opens; the open result must then hold every declared column, of the
    // declared kind (and size, for text with a size), and the dataset
    // exposes exactly the declared fields.
    Field& DeclareField(const std::string& name, FieldKind kind, int size = 0);

protected:
    // The statement that fills the dataset when it opens (UTF-8), and the
    // kind of its markers: :ParN, or a block's inputs.
    virtual const std::string& SelectText() const = 0;
    virtual Markers SelectMarkers() const { return Markers::Named; }
    // The values bound to that statement, one per marker (markerParameter
    // gives each marker's parameter index); refuses unbound and extra ones.
    virtual std::vector<InParam> SelectParameters(const std::vector<int>& markerParameter) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Connection& connection_;
    friend class Field;

    void CheckActive() const;
    void CheckBrowseMode();  // posts a pending insert or edit
    const Value& ValueOf(const Field& field) const override;
    ColumnType TypeOf(const Field& field) const override;
    int SizeOf(const Field& field) const override;
    void Store(const Field& field, Value value) override;
    void PostInsert(const std::string& countAs);
    void PostEdit(const std::string& countAs);
    // Open up to the fetch, which sink then does; streaming: one row kept at a time.
    void OpenWith(bool streaming, const std::function<void()>* row);
};

}  // namespace db

