#pragma once
// The whole number a key holds: an integer, a float without a fraction, or
// a text holding nothing but a whole number (blanks around and a sign
// allowed). Keys compare by value, whatever the column stores.
#include <cstddef>
#include <cstdint>

#include "db/client/Columns.h"

namespace db {

bool WholeNumberOf(const Value& v, std::int64_t& out);
// The same for one column of a fetched message, read in place.
bool WholeNumberValue(const OutColumn& c, const unsigned char* message, std::int64_t& out);

}  // namespace db
