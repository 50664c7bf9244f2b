#pragma once
// A column value held in memory, in the type the column has.
#include <cstdint>
#include <string>
#include <variant>

#include "base/DateTime.h"

namespace db {

// The column types the layer knows, as described by the server.
enum class ColumnType {
    Integer,    // SMALLINT, INTEGER, BIGINT without scale
    Float,      // FLOAT: single precision
    Double,     // DOUBLE PRECISION, NUMERIC/DECIMAL with a scale
    Char,       // fixed-length text: read without trailing blanks
    VarChar,    // variable-length text: read as stored
    Date,
    Time,
    Timestamp,
    Boolean,
    Blob,       // text blobs
};

using Value = std::variant<std::monostate, std::int64_t, double, std::string, base::DateTime, bool>;

inline bool IsNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

}  // namespace db
