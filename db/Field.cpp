/*
 * Gives typed access to one column's value without holding any value itself. Each read asks the
 * owner for the column's type and current value and converts between them; each typed setter
 * converts to the column's type first and then stores through Assign, while Clear stores an empty
 * Value unconverted.
 */
#include "db/Field.h"

#include "db/Dataset.h"
#include "db/FieldConvert.h"

namespace db {

const Value& Field::Current() const { return owner_.ValueOf(*this); }

void Field::Assign(Value value) { owner_.Store(*this, std::move(value)); }

// The db:: prefix is needed: inside the class the bare name finds this member, which takes no
// argument.
bool Field::IsNull() const { return db::IsNull(Current()); }

std::string Field::AsString() const { return ReadAsText(owner_.TypeOf(*this), Current()); }

std::int32_t Field::AsInteger() const { return ReadAsInteger(owner_.TypeOf(*this), Current()); }

double Field::AsFloat() const { return ReadAsFloat(owner_.TypeOf(*this), Current()); }

base::DateTime Field::AsDateTime() const { return ReadAsDateTime(owner_.TypeOf(*this), Current()); }

void Field::SetAsString(const std::string& value) { Assign(FromText(owner_.TypeOf(*this), value)); }

void Field::SetAsInteger(std::int64_t value) { Assign(FromInteger(owner_.TypeOf(*this), value)); }

void Field::SetAsFloat(double value) { Assign(FromFloat(owner_.TypeOf(*this), value)); }

void Field::SetAsDateTime(const base::DateTime& value) { Assign(FromDateTime(owner_.TypeOf(*this), value)); }

void Field::Clear() { Assign(Value{}); }

}  // namespace db
