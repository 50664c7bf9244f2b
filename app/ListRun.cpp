#include "app/ListRun.h"

#include "app/RunLog.h"
#include "base/Clock.h"
#include "base/Convert.h"
#include "common/Comum.h"
#include "data/ModuloDados.h"
#include "db/sql/HeldTransaction.h"
#include "generation/GerarLista.h"
#include "generation/RowTally.h"
#include "generation/Messages.h"
#include "ui/Application.h"

namespace {

// A bound on what a run killed in the middle of a walk loses and its rerun
// writes again; large enough that commits cost little beside the rows.
constexpr unsigned RowsPerCommit = 2000;

// The run's status row is found by seller, date and start time; the same
// three parameters serve the look-up and the delete.
void BindStatusKey(db::Query& query, const base::DateTime& startTime) {
    query.ParamAsInteger(0, SellerNumber());
    query.ParamAsDateTime(1, DeliveryDate());
    query.ParamAsDateTime(2, startTime);
}

void InsertStatusRow(TMD& md) {
    db::Query& status = md.QyStatusLista;
    status.SetStatement({"SELECT * FROM StatusLista", "WHERE", "IdVendedor = :Par0"});
    status.ParamAsInteger(0, SellerNumber());
    status.Open();

    status.Insert();
    status.FieldByName("IdVendedor").SetAsInteger(SellerNumber());
    status.FieldByName("DataSaida").SetAsDateTime(DeliveryDate());
    status.FieldByName("HoraInicio").SetAsDateTime(base::Now().TimePart());
    status.FieldByName("ListaFinalizada").SetAsString("N");
    generation::PostRow(status, "StatusLista");
}

void FinishStatusRow(TMD& md, const base::DateTime& startTime) {
    db::Query& status = md.QyStatusLista;
    status.SetStatement({"SELECT * FROM StatusLista",
                         "WHERE",
                         "IdVendedor = :Par0 and",
                         "DataSaida  = :Par1 and",
                         "HoraInicio = :Par2"});
    BindStatusKey(status, startTime);
    status.Open();
    if (status.RecordCount() == 0) return;

    // Rows of the date count whoever wrote them, this run or an earlier one.
    // Whether there is one is all that is asked: through a server the whole
    // day's rows were a third of a megabyte to learn it.
    md.Query2_TMP.SetStatement({"SELECT FIRST 1 * FROM ListaLancamentos" + SellerSuffix(),
                                "WHERE",
                                "datasaida = :Par0"});
    md.Query2_TMP.ParamAsDateTime(0, DeliveryDate());
    md.Query2_TMP.Open();

    if (md.Query2_TMP.RecordCount() > 0) {
        status.Edit();
        status.FieldByName("HoraFim").SetAsDateTime(base::Now().TimePart());
        status.FieldByName("ListaFinalizada").SetAsString("S");
        generation::PostRow(status, "StatusLista");
    } else {
        status.SetStatement({"DELETE FROM StatusLista",
                             "WHERE",
                             "IdVendedor = :Par0 and",
                             "DataSaida  = :Par1 and",
                             "HoraInicio = :Par2"});
        BindStatusKey(status, startTime);
        generation::ExecDelete(status, "StatusLista");
    }
}

}  // namespace

void ListRun() {
    NoteRunAction("list");
    TMD& md = *MD;
    InsertStatusRow(md);
    // The value as stored, not a second reading of the clock, identifies the
    // row from here on.
    const base::DateTime startTime = md.QyStatusLista.FieldByName("HoraInicio").AsDateTime();

    {
        // The list is taken from the source as it stood at one moment: a
        // sale edited while the run goes on is seen wholly old.
        db::SnapshotTransaction snapshot(md.ZConnection1);
        // Each written row committed on its own costs synchronous page
        // writes and, through a server, a round trip: the run's rows are
        // committed in groups, after each walk and every so many rows.
        // The status row above is committed already, so the run shows as
        // started at once, and the finish below comes only after the last
        // group.
        db::GroupTransaction group(md.ZConnection2, RowsPerCommit);
        try {
            GerarLista();
        } catch (...) {
            // What came before the failure stays, as it would with a commit
            // per row; after a fault nothing more is written.
            group.KeepWhatCameBefore();
            throw;
        }
        group.Commit();
        group.End();
        snapshot.End();
    }

    FinishStatusRow(md, startTime);
    md.QyStatusLista.Close();
    md.Query1.Close();
    md.Query2.Close();
    md.Query2_TMP.Close();
    if (ui::Application* application = ui::TheApplication()) application->Terminate();
}
