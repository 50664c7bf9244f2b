#include "db/Dataset.h"
#include "db/Execution.h"
#include "db/ParameterList.h"
#include "db/SqlParameters.h"

namespace db {

struct Query::Params {
    ParameterList values;
};

Query::Query(Connection& connection) : Dataset(connection), params_(std::make_unique<Params>()) {}

Query::~Query() { Close(); }

void Query::SqlClear()
{
    Close();
    lines_.clear();
    params_->values.Clear();
}

void Query::SqlAdd(const std::string& line)
{
    // A new statement text makes the open result stale.
    Close();
    lines_.push_back(line);
}

std::string Query::SqlText() const
{
    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i) text += "\n";
        text += lines_[i];
    }
    return text;
}

void Query::ParamAsInteger(int index, std::int64_t value)
{
    params_->values.Set(index, InParam{value, ColumnType::Integer});
}

void Query::ParamAsString(int index, const std::string& value)
{
    params_->values.Set(index, InParam{value, ColumnType::VarChar});
}

void Query::ParamAsDateTime(int index, const base::DateTime& value)
{
    params_->values.Set(index, InParam{value, ColumnType::Timestamp});
}

void Query::ExecSql()
{
    const TranslatedStatement statement = TranslateParameters(SqlText());
    std::vector<InParam> params;
    for (int index : statement.markerParameter) params.push_back(params_->values.At(index));
    RunStatement(GetConnection().Live(), statement.text, params);
}

std::string Query::SelectText() const { return SqlText(); }

void Query::BindSelectParameters(ParameterList& out) const { out = params_->values; }

}  // namespace db
