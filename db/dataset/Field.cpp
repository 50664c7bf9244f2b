/*
 * Reads and writes one column of the current row through the owner, keeping no value itself. A
 * read takes the owner's current value and converts it; a write asks for the column's type,
 * converts, and only then hands the result to Store. A conversion that throws therefore leaves the
 * row as it was. CheckColumn stands apart: it compares a declared field's settings with its column
 * during binding.
 */
#include "db/dataset/Field.h"

#include "base/Error.h"
#include "db/dataset/FieldConvert.h"

namespace db {

namespace {

const char* KindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Integer: return "Integer";
    case FieldKind::Float: return "Float";
    case FieldKind::Text: return "String";
    case FieldKind::Date: return "Date";
    case FieldKind::Time: return "Time";
    default: return "DateTime";
    }
}

const char* TypeName(ColumnType type)
{
    switch (type) {
    case ColumnType::Integer: return "Integer";
    case ColumnType::Float:
    case ColumnType::Double: return "Float";
    case ColumnType::Char:
    case ColumnType::VarChar: return "String";
    case ColumnType::Date: return "Date";
    case ColumnType::Time: return "Time";
    case ColumnType::Timestamp: return "DateTime";
    case ColumnType::Boolean: return "Boolean";
    default: return "Memo";
    }
}

// Float takes single and double precision alike, and Text takes both character types. A Boolean
// column fits no kind, so a field declared on one fails at binding.
bool KindFits(FieldKind kind, ColumnType type)
{
    switch (kind) {
    case FieldKind::Integer: return type == ColumnType::Integer;
    case FieldKind::Float: return type == ColumnType::Float || type == ColumnType::Double;
    case FieldKind::Text: return type == ColumnType::Char || type == ColumnType::VarChar;
    case FieldKind::Date: return type == ColumnType::Date;
    case FieldKind::Time: return type == ColumnType::Time;
    default: return type == ColumnType::Timestamp;
    }
}

}  // namespace

void Field::CheckColumn(ColumnType type, int size) const
{
    if (!KindFits(Kind, type))
        throw base::Error("Tipo incompatível no campo '" + name_ + "': esperado " + KindName(Kind) +
                          ", encontrado " + TypeName(type));
    // A Size of 0 leaves the length unchecked: Size 40 on a column of 60 raises, Size 0 accepts
    // it.
    if (Kind == FieldKind::Text && Size > 0 && Size != size)
        throw base::Error("Tamanho incompatível no campo '" + name_ + "': esperado " + std::to_string(Size) +
                          ", encontrado " + std::to_string(size));
}

const Value& Field::Current() const { return owner_.ValueOf(*this); }

void Field::Assign(Value value) { owner_.Store(*this, std::move(value)); }

bool Field::IsNull() const { return db::IsNull(Current()); }

int Field::DataSize() const { return owner_.SizeOf(*this); }

std::string Field::AsString() const { return ReadAsText(owner_.TypeOf(*this), Current()); }

std::int32_t Field::AsInteger() const { return ReadAsInteger(Current()); }

std::int64_t Field::AsLargeInt() const
{
    // Tried before AsInteger, which refuses what 32 bits cannot hold: 3000000000 comes back whole
    // here but raises there. A float still goes through AsInteger and its narrower range.
    if (const auto* whole = std::get_if<std::int64_t>(&Current())) return *whole;
    return AsInteger();
}

double Field::AsFloat() const { return ReadAsFloat(Current()); }

base::DateTime Field::AsDateTime() const { return ReadAsDateTime(Current()); }

void Field::SetAsString(const std::string& value) { Assign(FromText(owner_.TypeOf(*this), value)); }

void Field::SetAsInteger(std::int64_t value) { Assign(FromInteger(owner_.TypeOf(*this), value)); }

void Field::SetAsFloat(double value) { Assign(FromFloat(owner_.TypeOf(*this), value)); }

void Field::SetAsDateTime(const base::DateTime& value) { Assign(FromDateTime(owner_.TypeOf(*this), value)); }

void Field::Clear() { Assign(Value{}); }

}  // namespace db
