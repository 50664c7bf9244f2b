#pragma once
// One SELECT asked for many keys in one statement: an EXECUTE BLOCK runs it
// once per key, in the order the keys are given, and returns each row with
// the place of its key. Through a server a statement per key is a round
// trip per key.
//
// The block's variables take the types of the table's own columns (TYPE OF
// COLUMN), so each key compares, and each value reads, as in the SELECT
// alone; per key the block runs the same SELECT, so its rows come in the
// same order.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "db/sql/Block.h"

namespace db {

struct KeyedSelect {
    std::string table;
    std::vector<std::string> columns;  // selected, in order; the block's columns have their names
    // Each compared with "=" to its value; in a listed read the first takes
    // each number of the list in turn, the others one value for all.
    std::vector<std::string> keys;
    std::string orderBy;  // empty: the order the SELECT alone gives
    bool firstRowOnly = false;
    // Per key, how it compares with its value ("=" where none is given).
    std::vector<std::string> comparisons = {};
    std::string alsoWhere = {};  // a further condition, of no parameter
};

// The column that gives the place of a row's key, from 0.
inline constexpr const char* KeyPlaceColumn = "KEYPLACE";

// A block that takes its first key from lists of whole numbers, each
// number followed by a comma, in ListedKeysLists text parameters of at most
// ListedKeysRoom characters each, read one after the other; then one
// parameter per other key. Some 14,000 keys in one execution: the block
// names the table once.
inline constexpr std::size_t ListedKeysRoom = 32000;
inline constexpr std::size_t ListedKeysLists = 4;
Block ListedKeysBlock(const KeyedSelect& select);

// A block for up to slots keys of any types: its parameters are N (the
// keys given), then each key's values in turn; a key beyond N is not read.
// The engine takes some 250 tables named in one block, one per slot.
inline constexpr std::size_t MaxKeySlots = 250;
Block SlottedKeysBlock(const KeyedSelect& select, std::size_t slots);

// A SELECT asked for many ranges of whole numbers in one statement: the
// block runs it once per range, in the order given, with the range's bounds
// in the variables LO and HI. The ranges come as texts of "lo:hi," (or "n,"
// for a range of one), ListedKeysLists parameters of at most ListedKeysRoom
// characters read one after the other, then the extra parameters in their
// order. A range of consecutive numbers costs one entry however long it is.
struct RangedSelect {
    std::string select;  // its WHERE names :LO and :HI, and the extra parameters by name
    std::vector<std::pair<std::string, std::string>> columns;     // what it returns: name, type
    std::vector<std::pair<std::string, std::string>> parameters = {};  // extra: name, type
    std::vector<std::pair<std::string, std::string>> variables = {};   // the block's own: name, type
    std::string prologue = {};  // statements run once, before the first range
    // Where each row of the SELECT goes, and what is done with it; by
    // default into the returned columns, each row returned. With `each`
    // a block may return fewer rows than its SELECT finds, the last of them
    // from `epilogue`, run once after the last range.
    std::vector<std::string> into = {};
    std::string each = {};
    std::string epilogue = {};
};
Block RangedKeysBlock(const RangedSelect& select);
// The entry of one range in a range list.
std::string RangeEntry(long long low, long long high);

}  // namespace db
