#pragma once
// A dataset: a row set read whole into memory when opened, walked with
// First/Next/Eof, searched with Locate, and edited row by row. Every posted
// row is written at once through the connection's auto-commit transaction.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "base/DateTime.h"
#include "db/Field.h"
#include "db/Value.h"

namespace db {

enum class DatasetState { Inactive, Browse, Edit, Insert };

class Dataset {
public:
    explicit Dataset(Connection& connection);
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    Connection& GetConnection() { return connection_; }

    void Open();             // connects the connection when needed
    void Close();            // cancels a pending insert or edit; no effect when closed
    bool Active() const;
    DatasetState State() const;

    void First();
    void Next();
    bool Eof() const;
    int RecordCount() const; // all rows of the open result

    // Exact match on one or two fields ("A" or "A;B"), names in any case; the
    // first row in result order, rows inserted while open included. Found:
    // that row becomes current. Not found: the current row stays.
    bool Locate(const std::string& keyFields, const std::vector<std::int64_t>& keyValues);

    // A new empty row that becomes current: placed before the current row, or
    // appended when the dataset is empty or at its end (Eof after Next).
    void Insert();
    void Edit();
    void Post();    // one INSERT or one UPDATE, committed as it completes
    void Cancel();

    // Field of the open dataset by name, without regard to case. A dataset
    // without rows reads NULL in every field.
    Field& FieldByName(const std::string& name);

    // Persistent field: declared once, bound by name whenever the dataset
    // opens; the open result must then hold every declared column, and the
    // dataset exposes exactly the declared fields.
    Field& DeclareField(const std::string& name, FieldKind kind, int size = 0);

protected:
    // The statement that fills the dataset when it opens.
    virtual std::string SelectText() const = 0;
    virtual void BindSelectParameters(class ParameterList& out) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Connection& connection_;
    friend class Field;

    void CheckActive() const;
    void CheckBrowseMode();  // posts a pending insert or edit
    const Value& ValueOf(const Field& field) const;
    ColumnType TypeOf(const Field& field) const;
    void Store(const Field& field, Value value);
    void PostInsert();
    void PostEdit();
};

// A parameter value bound by position, in the type the caller chose; the
// server converts it to whatever the column's own type is.
class ParameterList;

class Query : public Dataset {
public:
    explicit Query(Connection& connection);
    ~Query() override;

    // Statement lines, joined by line breaks when the statement is sent.
    void SqlClear();                      // closes the dataset first
    void SqlAdd(const std::string& line);
    std::string SqlText() const;

    // :Par0, :Par1, ... by position.
    void ParamAsInteger(int index, std::int64_t value);
    void ParamAsString(int index, const std::string& value);
    void ParamAsDateTime(int index, const base::DateTime& value);

    void ExecSql();  // a statement without rows; connects when needed

protected:
    std::string SelectText() const override;
    void BindSelectParameters(ParameterList& out) const override;

private:
    struct Params;
    std::vector<std::string> lines_;
    std::unique_ptr<Params> params_;
};

class Table : public Dataset {
public:
    explicit Table(Connection& connection);
    ~Table() override;

    void SetTableName(const std::string& name);  // closes the dataset first
    const std::string& TableName() const { return tableName_; }

protected:
    std::string SelectText() const override;

private:
    std::string tableName_;
};

}  // namespace db
