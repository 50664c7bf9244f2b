#pragma once
// Through a server every statement is a round trip: a walk that asks the
// source one key at a time (is this sale the seller's, what are this sale's
// items) waits once per key. These read many keys' rows in one statement
// (see db/sql/KeyedSelect.h) before the walk, within the run's one snapshot of
// the source, so each key's rows are those its own read would find.
//
// A read of many keys that fails, other than by a fault of the database,
// is given up: the walk then asks key by key as it always did, and the
// error, if it is one, shows where that key's own read shows it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "db/sql/KeyedSelect.h"

class TMD;

namespace db {
class Query;
}

namespace generation {

// Runs read, and gives it up on an error that is not a fault of the
// database (the query closed): false then.
bool ReadOrGiveUp(db::Query& query, const std::function<void()>& read);

// Whether the walks read many keys at once: through a server. Embedded, a
// statement costs no round trip, and one key at a time holds less.
bool ReadsManyKeysAtOnce(TMD& md);

// The rows of select for every number (the value of its first key), through
// query: bindOthers binds the other keys' values from the parameter it is
// given on; row(place) is called with each row current, place being the
// number's index. With keepOpen, the query keeps the rows open afterwards,
// row then unused (null); more numbers than the block's lists hold (see
// db::ListedKeysBlock) are left to the walk. False when the read failed and was
// given up (not a fault): rows already handed over must be forgotten.
bool ReadListedKeys(db::Query& query, const db::KeyedSelect& select, const std::vector<std::int64_t>& numbers,
                    const std::function<void(db::Query&, int)>& bindOthers,
                    const std::function<void(std::size_t)>& row, bool keepOpen = false);

// The same for keys of any type, bound by bindKey(query, firstParam, key),
// at most db::MaxKeySlots a statement.
bool ReadSlottedKeys(db::Query& query, const db::KeyedSelect& select, std::size_t keys,
                     const std::function<void(db::Query&, int, std::size_t)>& bindKey,
                     const std::function<void(std::size_t)>& row);

// The rows of select for the numbers given (ascending, no number twice),
// each run of consecutive numbers asked for as one range: as many
// statements as the ranges' texts need. bindOthers binds the extra
// parameters from the index it is given on; row is called with each row
// current. False when a read failed and was given up (not a fault): rows
// already handed over must be forgotten.
bool ReadRanges(db::Query& query, const db::RangedSelect& select, const std::vector<std::int64_t>& numbers,
                const std::function<void(db::Query&, int)>& bindOthers, const std::function<void()>& row);

}  // namespace generation
