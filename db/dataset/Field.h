#pragma once
// A field of an open dataset: one column of the current row, read and
// written as text, integer, float or date-time with the conversions of
// "copied as text". Writing converts the value to the column's own type at
// once, so what the row holds in memory is what the database will store.
#include <cstdint>
#include <string>

#include "base/DateTime.h"
#include "db/client/Value.h"

namespace db {

class Dataset;
class Field;

// What a field reads and writes through: the dataset that owns it, which
// knows the current row and whether it is being edited.
class FieldOwner {
public:
    virtual const Value& ValueOf(const Field& field) const = 0;
    virtual ColumnType TypeOf(const Field& field) const = 0;
    virtual int SizeOf(const Field& field) const = 0;  // characters of text, else 0
    virtual void Store(const Field& field, Value value) = 0;

protected:
    ~FieldOwner() = default;
};

enum class FieldKind { Integer, Float, Text, Date, Time, DateTime };

class Field {
public:
    Field(FieldOwner& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    const std::string& FieldName() const { return name_; }
    bool IsNull() const;
    // Characters the column holds, for text; 0 for any other kind.
    int DataSize() const;

    std::string AsString() const;
    std::int32_t AsInteger() const;
    // A whole number of any integer column, a BIGINT's whole; otherwise as AsInteger.
    std::int64_t AsLargeInt() const;
    double AsFloat() const;
    base::DateTime AsDateTime() const;

    void SetAsString(const std::string& value);
    void SetAsInteger(std::int64_t value);
    void SetAsFloat(double value);
    void SetAsDateTime(const base::DateTime& value);
    void Clear();  // NULL

    // Persistent-field settings (the row's key is also read-only).
    bool Key = false;
    bool ReadOnly = false;
    FieldKind Kind = FieldKind::Text;
    int Size = 0;

    // A persistent field must match the column it binds to, so that a wrong
    // schema shows when the dataset opens, not as a strange value later.
    // Raises base::Error naming the field.
    void CheckColumn(ColumnType type, int size) const;

private:
    friend class Dataset;
    friend class DatasetFields;
    const Value& Current() const;
    void Assign(Value value);

    FieldOwner& owner_;
    std::string name_;
    int column_ = -1;  // index in the open result, bound at open
};

}  // namespace db
