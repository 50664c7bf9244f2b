#pragma once
// Reading the values of a fetched message, without the client's interface:
// for the row store, which keeps fetched messages as they came.
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/client/Columns.h"
#include "db/client/Value.h"

namespace db {

// The wire types of text, as the client numbers them (checked against the
// client's header where both are seen).
inline constexpr unsigned WireText = 452;
inline constexpr unsigned WireVarying = 448;

inline bool IsNullIn(const OutColumn& c, const unsigned char* message)
{
    std::int16_t indicator;
    std::memcpy(&indicator, message + c.nullOffset, sizeof indicator);
    return indicator != 0;
}
// The column's value; a BLOB column gives its id, which the caller reads.
Value DecodeColumn(const OutColumn& c, const unsigned char* message);
// The same for a column known not to be NULL.
Value DecodeValue(const OutColumn& c, const unsigned char* message);
// The bytes a fetched message's values take: a text its length, a
// fixed-length text its width, a NULL nothing, any other value its size.
unsigned long long ValueBytesIn(const std::vector<OutColumn>& layout, const unsigned char* message);

}  // namespace db
