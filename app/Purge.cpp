#include "app/Purge.h"

#include "app/RunLog.h"

#include "common/Comum.h"
#include "data/ModuloDados.h"
#include "generation/Messages.h"
#include "generation/RowTally.h"
#include "ui/Application.h"

namespace {

// table is the base name the log counts under; the seller's suffix is added
// here.
void DeleteBySaleNumber(db::Query& query, const std::string& table, std::int32_t saleNumber) {
    query.SetStatement({"DELETE", "FROM " + table + SellerSuffix(), "WHERE", "(numerovenda) = :Par0"});
    query.ParamAsInteger(0, saleNumber);
    generation::CountDeleted(table, query.ExecSql());
}

}  // namespace

void PurgeDate() {
    NoteRunAction("purge");
    TMD& md = *MD;
    const std::string seller = SellerSuffix();
    db::Query& sales = md.Query1_TMP;

    sales.SetStatement({"SELECT *", "FROM listalancamentos" + seller, "WHERE", "(datasaida) = :Par0"});
    sales.ParamAsDateTime(0, DeliveryDate());
    sales.Open();
    // Items and pending invoices go first, sale by sale, while the sales rows
    // that name them still exist: a purge broken off can simply be run again.
    while (!sales.Eof()) {
        DeleteBySaleNumber(md.Query2_TMP, "ListaItens", sales.FieldByName("numerovenda").AsInteger());
        DeleteBySaleNumber(md.Query2_TMP, "PendenciasCli", sales.FieldByName("numerovenda").AsInteger());
        sales.Next();
    }

    sales.SetStatement({"DELETE", "FROM listalancamentos" + seller, "WHERE", "(datasaida) = :Par0"});
    sales.ParamAsDateTime(0, DeliveryDate());
    generation::CountDeleted("ListaLancamentos", sales.ExecSql());

    md.Query1_TMP.Close();
    md.Query2_TMP.Close();
    if (ui::Application* application = ui::TheApplication()) application->Terminate();
}
