#include "app/Purge.h"

#include "app/RunLog.h"

#include "common/Comum.h"
#include "data/ModuloDados.h"
#include "db/TransactionScope.h"
#include "generation/Messages.h"
#include "generation/RowTally.h"
#include "ui/Application.h"

namespace {

// As in the list run: commits in groups, each bounded so that a purge broken
// off keeps most of what it did.
constexpr unsigned StatementsPerCommit = 200;

// The statement names the table as it always has; the log counts it under
// its base name.
void DeleteBySaleNumber(db::Query& query, const std::string& table, const char* logName, std::int32_t saleNumber) {
    query.SetStatement({"DELETE", "FROM " + table, "WHERE", "(numerovenda) = :Par0"});
    query.ParamAsInteger(0, saleNumber);
    generation::ExecDelete(query, logName);
}

void DeleteDate(TMD& md, const std::string& seller) {
    db::Query& sales = md.Query1_TMP;
    sales.SetStatement({"SELECT *", "FROM listalancamentos" + seller, "WHERE", "(datasaida) = :Par0"});
    sales.ParamAsDateTime(0, DeliveryDate());
    sales.Open();
    // Items and pending invoices go first, sale by sale, while the sales rows
    // that name them still exist: a purge broken off can simply be run again.
    while (!sales.Eof()) {
        DeleteBySaleNumber(md.Query2_TMP, "listaitens" + seller, "ListaItens", sales.FieldByName("numerovenda").AsInteger());
        DeleteBySaleNumber(md.Query2_TMP, "pendenciascli" + seller, "PendenciasCli", sales.FieldByName("numerovenda").AsInteger());
        sales.Next();
    }
    md.ZConnection2.Commit();

    sales.SetStatement({"DELETE", "FROM listalancamentos" + seller, "WHERE", "(datasaida) = :Par0"});
    sales.ParamAsDateTime(0, DeliveryDate());
    generation::ExecDelete(sales, "ListaLancamentos");
}

}  // namespace

void PurgeDate() {
    NoteRunAction("purge");
    TMD& md = *MD;
    const std::string seller = SellerSuffix();
    db::TransactionScope group(md.ZConnection2, db::TransactionKind::Group, StatementsPerCommit);
    try {
        DeleteDate(md, seller);
    } catch (...) {
        // What came before the failure stays deleted, as it would with a
        // commit per statement; after a fault nothing more is written.
        group.CommitWhatCameBefore();
        throw;
    }
    group.Commit();

    md.Query1_TMP.Close();
    md.Query2_TMP.Close();
    if (ui::Application* application = ui::TheApplication()) application->Terminate();
}
