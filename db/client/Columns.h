#pragma once
// What the client's messages carry, described without the client's
// interface: a parameter value with how it travels, a result column as
// fields see it, and where a column lies in a fetched message.
#include <string>

#include "db/client/Value.h"

namespace db {

// A parameter value; hint says how a date-time or a NULL travels (as DATE,
// TIME or TIMESTAMP; a NULL as whatever the hint names).
struct InParam {
    Value value;
    ColumnType hint = ColumnType::VarChar;
};

struct ColumnInfo {
    std::string name;      // the column's alias: what fields are called
    std::string field;     // the underlying table column, empty for expressions
    std::string relation;  // its table, empty for expressions
    ColumnType type = ColumnType::VarChar;
    int size = 0;          // characters of a text column
};

// Where one output column lies in a message, in the server's own type.
struct OutColumn {
    unsigned type = 0;
    unsigned subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

}  // namespace db
