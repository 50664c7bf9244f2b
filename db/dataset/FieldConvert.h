#pragma once
// Reading a column value as text, integer, float or date-time, and turning
// such a value into what a column of a given type holds: the rules of
// "copied as text", in one place.
#include <cstdint>
#include <string>

#include "base/DateTime.h"
#include "db/client/Value.h"

namespace db {

std::string ReadAsText(ColumnType type, const Value& v);
std::int32_t ReadAsInteger(const Value& v);
double ReadAsFloat(const Value& v);
base::DateTime ReadAsDateTime(const Value& v);

Value FromText(ColumnType type, const std::string& text);
Value FromInteger(ColumnType type, std::int64_t v);
Value FromFloat(ColumnType type, double v);
Value FromDateTime(ColumnType type, const base::DateTime& v);

}  // namespace db
