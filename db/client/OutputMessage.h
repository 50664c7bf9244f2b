#pragma once
// A statement's output: the layout the server describes, and reading one
// column of a fetched message.
#include <firebird/Interface.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "db/client/Columns.h"
#include "db/client/FbHandles.h"

namespace db {

// Reads the description of an output message, one checked call at a time.
std::vector<ColumnInfo> Describe(const ClientLibrary& lib, Firebird::IMessageMetadata* meta,
                                 std::vector<OutColumn>& layout, std::string_view text);

inline bool IsNullIn(const OutColumn& c, const unsigned char* message)
{
    ISC_SHORT indicator;
    std::memcpy(&indicator, message + c.nullOffset, sizeof indicator);
    return indicator != 0;
}
// The column's value; a BLOB column gives its id, which the caller reads.
Value DecodeColumn(const OutColumn& c, const unsigned char* message);
// The same for a column known not to be NULL.
Value DecodeValue(const OutColumn& c, const unsigned char* message);
ISC_QUAD BlobIdIn(const OutColumn& c, const unsigned char* message);
// The bytes a fetched message's values take: a text its length, a
// fixed-length text its width, a NULL nothing, any other value its size.
unsigned long long ValueBytesIn(const std::vector<OutColumn>& layout, const unsigned char* message);

}  // namespace db
