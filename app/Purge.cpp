#include "app/Purge.h"

#include "app/RunLog.h"

#include "common/Comum.h"
#include "data/ModuloDados.h"
#include "db/sql/Block.h"
#include "db/sql/HeldTransaction.h"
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

// The whole purge in one statement, in the order of the walk below: each
// sale's items and pending invoices, sale after sale, then the date's sales
// rows. Through a server the walk costs two statements per sale, and each
// statement a round trip. A sale number reads as the walk reads it, a NULL
// as 0. When the statement fails, other than by a fault, it has deleted
// nothing, and false leaves the purge to the walk: the failing statement of
// its own then shows its error, after the sales before it.
bool DeleteDateAtOnce(TMD& md, const std::string& seller) {
    db::Query& block = md.Query2_TMP;
    const std::string salesList = "listalancamentos" + seller;
    block.SetBlock(db::Block()
                       .Input("DELIVERY", "TYPE OF COLUMN " + salesList + ".datasaida")
                       .Output("ITEMS", "BIGINT")
                       .Output("INVOICES", "BIGINT")
                       .Output("SALES", "BIGINT")
                       .Variable("SALE", "INTEGER")
                       .Body("  ITEMS = 0;\n"
                             "  INVOICES = 0;\n"
                             "  FOR SELECT numerovenda FROM " + salesList + " WHERE (datasaida) = :DELIVERY INTO :SALE DO\n"
                             "  BEGIN\n"
                             "    SALE = COALESCE(SALE, 0);\n"
                             "    DELETE FROM listaitens" + seller + " WHERE (numerovenda) = :SALE;\n"
                             "    ITEMS = ITEMS + ROW_COUNT;\n"
                             "    DELETE FROM pendenciascli" + seller + " WHERE (numerovenda) = :SALE;\n"
                             "    INVOICES = INVOICES + ROW_COUNT;\n"
                             "  END\n"
                             "  DELETE FROM " + salesList + " WHERE (datasaida) = :DELIVERY;\n"
                             "  SALES = ROW_COUNT;\n"
                             "  SUSPEND;\n"));
    block.ParamAsDateTime(0, DeliveryDate());
    long long items = 0, invoices = 0, sales = 0;
    try {
        block.OpenEach([&] {
            items = block.FieldByName("ITEMS").AsInteger();
            invoices = block.FieldByName("INVOICES").AsInteger();
            sales = block.FieldByName("SALES").AsInteger();
        });
    } catch (const base::Error&) {
        if (md.ZConnection2.Faults().Tripped()) throw;
        return false;
    }
    md.ZConnection2.Wrote("ListaItens", db::WriteKind::Deleted, static_cast<unsigned long long>(items));
    md.ZConnection2.Wrote("PendenciasCli", db::WriteKind::Deleted, static_cast<unsigned long long>(invoices));
    md.ZConnection2.Wrote("ListaLancamentos", db::WriteKind::Deleted, static_cast<unsigned long long>(sales));
    return true;
}

void DeleteDate(TMD& md, const std::string& seller) {
    if (DeleteDateAtOnce(md, seller)) return;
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
    db::GroupTransaction group(md.ZConnection2, StatementsPerCommit);
    try {
        DeleteDate(md, seller);
    } catch (...) {
        // What came before the failure stays deleted, as it would with a
        // commit per statement; after a fault nothing more is written.
        group.KeepWhatCameBefore();
        throw;
    }
    group.Commit();
    group.End();

    md.Query1_TMP.Close();
    md.Query2_TMP.Close();
    if (ui::Application* application = ui::TheApplication()) application->Terminate();
}
