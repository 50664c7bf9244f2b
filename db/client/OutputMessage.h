#pragma once
// A statement's output: the layout the server describes, and a BLOB's id in
// a fetched message; its other values read as MessageValues.h says.
#include <firebird/Interface.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "db/client/Columns.h"
#include "db/client/FbHandles.h"
#include "db/client/MessageValues.h"

namespace db {

// Reads the description of an output message, one checked call at a time.
std::vector<ColumnInfo> Describe(const ClientLibrary& lib, Firebird::IMessageMetadata* meta,
                                 std::vector<OutColumn>& layout, std::string_view text);

ISC_QUAD BlobIdIn(const OutColumn& c, const unsigned char* message);

}  // namespace db
