#include "db/OneTransaction.h"

#include "db/Attachment.h"
#include "db/Connection.h"
#include "db/HeldTransaction.h"

namespace db {

void RunInOneTransaction(Connection& connection, const std::vector<std::string>& statements)
{
    Attachment& att = connection.Live();
    // Rows held back go before the schema changes under them; statements
    // prepared earlier may describe a layout about to change.
    att.BeforeStatement();
    att.ForgetStatements();
    HeldTransaction transaction(att);  // until the commit, leaving here rolls everything back
    for (const std::string& text : statements) transaction.Execute(text, static_cast<unsigned>(connection.SqlDialect));
    transaction.Commit();
}

}  // namespace db
