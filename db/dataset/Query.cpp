/*
 * Holds a statement's text, marker style and parameters, and supplies them to the base dataset for
 * a select or to the connection when ExecSql runs. Changing the text closes the open result first.
 * SqlClear also drops the parameters, so they have to be bound after SetStatement or SetBlock.
 */
#include "db/dataset/Query.h"

#include "db/sql/ParameterList.h"

namespace db {

Query::Query(Connection& connection) : Dataset(connection), params_(std::make_unique<ParameterList>()) {}

// Closed while the text and parameters still exist; they are gone by the time the base destructor
// runs.
Query::~Query() { Close(); }

void Query::SqlClear()
{
    Close();
    text_.clear();
    empty_ = true;
    markers_ = Markers::Named;
    params_->Clear();
    KeepOnly("");
}

void Query::SqlAdd(const std::string& line)
{
    // A new statement text makes the open result stale.
    Close();
    // The flag decides, not text_.empty(): an empty first line counts as a line, so the second one
    // still gets its break.
    if (!empty_) text_ += '\n';
    text_ += line;
    empty_ = false;
}

void Query::SetStatement(std::initializer_list<std::string> lines)
{
    SqlClear();
    for (const std::string& line : lines) SqlAdd(line);
}

void Query::SetBlock(const Block& block)
{
    SqlClear();
    text_ = block.Text();
    empty_ = false;
    // Set after SqlClear, which puts the marker style back to Named.
    markers_ = Markers::BlockInputs;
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

void Query::ParamAsNull(int index) { params_->Set(index, InParam{Value{}, ColumnType::VarChar}); }

std::vector<InParam> Query::SelectParameters(const std::vector<int>& markerParameter) const
{
    return params_->InMarkerOrder(markerParameter);
}

unsigned long long Query::ExecSql() { return ExecSql({}, WriteKind::Changed); }

unsigned long long Query::ExecSql(const std::string& countAs, WriteKind kind)
{
    return GetConnection().Run(text_, *params_, markers_, countAs, kind);
}

}  // namespace db
