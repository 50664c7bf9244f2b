#include "db/sql/Execution.h"

#include "base/Error.h"
#include "db/sql/Attachment.h"
#include "db/sql/Transaction.h"
#include "db/sql/ParameterList.h"
#include "db/sql/PreparedStatement.h"

namespace db {

ResultTable RunSelect(Attachment& att, const std::string& text, const std::vector<InParam>& params)
{
    const std::shared_ptr<PreparedStatement> statement = att.Prepare(text);
    if (!statement->ReturnsRows()) throw base::Error("O comando não devolve linhas: não há o que abrir");
    ResultTable result;
    result.columns = statement->Columns();
    Transaction& transaction = att.Current();
    statement->FetchAll(transaction, params, [&](const unsigned char* message) {
        result.rows.push_back(statement->DecodeAll(transaction, message));
    });
    return result;
}

namespace {

unsigned long long Run(Attachment& att, PreparedStatement& statement, const std::vector<InParam>& params)
{
    if (statement.ReturnsRows()) {
        statement.FetchAll(att.Current(), params, [](const unsigned char*) {});
        return 0;
    }
    // Statements prepared before a schema change may describe the old
    // layout; none survives it, and the change itself is not kept.
    if (statement.IsDdl()) att.ForgetStatements();
    return statement.Execute(att.Current(), params);
}

}  // namespace

unsigned long long RunStatement(Attachment& att, const std::string& text, const ParameterList& params,
                                Markers markers)
{
    const std::shared_ptr<PreparedStatement> statement = att.Prepare(text, markers);
    return Run(att, *statement, params.InMarkerOrder(statement->MarkerParameter()));
}

}  // namespace db
