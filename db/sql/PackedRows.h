#pragma once
// Rows of one shape sent as texts that a block takes apart and writes in a
// loop. A block of typed parameters names its table once per row, so it
// carries at most a few hundred rows, and every execute sends again the
// description of each of its thousands of parameters: through a server
// that is a round trip and some 12 KB per 250 rows. Packed, the values
// travel alone, a few texts to a block, and one statement writes them all.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "db/client/Columns.h"

namespace db {

struct WriteShape;

// The texts one packed block takes, and the bytes each may hold. A row
// goes whole into one text.
constexpr std::size_t PackedParts = 6;
constexpr std::size_t PackedPartBytes = 32000;

// The row's values as the block reads them back, or nothing when some value
// could not reach its column exactly as a typed parameter takes it there
// (the row then goes typed). Each value is read as its column's type says:
// columns' types are the values' hints.
std::optional<std::string> PackRow(const std::vector<InParam>& values, unsigned dialect);

// The block that writes the rows packed in its PackedParts texts, in their
// order, one statement of the shape per row, and returns DONE, the rows it
// wrote, and TOUCHED. An UPDATE that touches other than one row stops it
// there: DONE is then that row's place and TOUCHED its count.
std::string PackedBlockText(const WriteShape& shape, const std::vector<ColumnType>& types);

}  // namespace db
