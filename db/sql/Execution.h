#pragma once
// Running one statement on an attachment through its prepared-statement
// cache: parameters in, rows or a row count out, every text converted
// between UTF-8 and LATIN1 on the way.
#include <string>
#include <vector>

#include "db/client/Columns.h"
#include "db/client/Value.h"
#include "db/sql/SqlParameters.h"

namespace db {

class Attachment;
class ParameterList;

struct ResultTable {
    std::vector<ColumnInfo> columns;
    std::vector<std::vector<Value>> rows;
};

// text uses "?" or :ParN markers; params holds one InParam per marker, in order.
ResultTable RunSelect(Attachment& att, const std::string& text, const std::vector<InParam>& params);

// A statement without a result set, its parameters by index, each bound to
// the markers that name it. Returns the number of rows it touched. A
// statement that returns rows is opened and its rows dropped.
unsigned long long RunStatement(Attachment& att, const std::string& text, const ParameterList& params,
                                Markers markers = Markers::Named);

}  // namespace db
