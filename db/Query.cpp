#include "db/Query.h"

#include "db/Execution.h"
#include "db/ParameterList.h"

namespace db {

Query::Query(Connection& connection) : Dataset(connection), params_(std::make_unique<ParameterList>()) {}

// Close() runs here while text_ and params_ still exist; by the time the Dataset destructor runs
// they are gone.
Query::~Query() { Close(); }

void Query::SqlClear()
{
    Close();
    text_.clear();
    empty_ = true;
    params_->Clear();
    HoldOnly("");
}

void Query::SqlAdd(const std::string& line)
{
    // A new statement text makes the open result stale.
    Close();
    // The flag, not text_.empty(), decides, so a blank first line counts: adding a blank line and
    // then X gives a line break followed by X.
    if (!empty_) text_ += '\n';
    text_ += line;
    empty_ = false;
}

void Query::SetStatement(std::initializer_list<std::string> lines)
{
    Close();
    SqlClear();
    for (const std::string& line : lines) SqlAdd(line);
}

void Query::ParamAsInteger(int index, std::int64_t value) { params_->Set(index, InParam{value, ColumnType::Integer}); }

void Query::ParamAsString(int index, const std::string& value)
{
    params_->Set(index, InParam{value, ColumnType::VarChar});
}

void Query::ParamAsDateTime(int index, const base::DateTime& value)
{
    params_->Set(index, InParam{value, ColumnType::Timestamp});
}

const InParam& Query::SelectParameter(int index) const { return params_->At(index); }

unsigned long long Query::ExecSql() { return RunStatement(GetConnection().Live(), text_, *params_); }

}  // namespace db
