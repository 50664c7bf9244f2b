#pragma once
// Running one statement on an attachment: parameters in, rows or a row
// count out, every text converted between UTF-8 and LATIN1 on the way.
#include <string>
#include <vector>

#include "db/Value.h"

namespace db {

class Attachment;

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

struct ResultTable {
    std::vector<ColumnInfo> columns;
    std::vector<std::vector<Value>> rows;
};

// utf8Text uses "?" for its parameters, one InParam each in order.
ResultTable RunSelect(Attachment& att, const std::string& utf8Text, const std::vector<InParam>& params);

// A statement without a result set. Returns the number of rows it touched.
// With returning, the one row a RETURNING clause gives is stored there.
unsigned long long RunStatement(Attachment& att, const std::string& utf8Text, const std::vector<InParam>& params,
                                std::vector<Value>* returning = nullptr);

}  // namespace db
