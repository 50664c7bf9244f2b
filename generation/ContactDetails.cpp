#include "data/ModuloDados.h"
#include "generation/Phases.h"
#include "generation/RowTally.h"
#include "generation/RunProgress.h"
#include "generation/Messages.h"

namespace generation {

void OpenContactLookup(TMD& md) {
    md.Query1.SetStatement({"SELECT CodCliente,Contato,Observacoes,FormaPagto FROM CadClientesDetBrantova"});
    md.Query1.Open();
}

namespace {

void CopyContactOfRow(TMD& md) {
    db::Query& lookup = md.Query1;
    db::Query& list = md.Query2_TMP;
    if (!lookup.Locate("CodCliente", {list.FieldByName("NumeroCli").AsInteger()})) return;
    // A customer whose three texts are all empty keeps what an earlier run
    // wrote; one non-empty text brings all three over, empty ones included.
    if (lookup.FieldByName("Contato").AsString().empty() &&
        lookup.FieldByName("Observacoes").AsString().empty() &&
        lookup.FieldByName("FormaPagto").AsString().empty())
        return;
    list.Edit();
    for (const char* column : {"Contato", "Observacoes", "FormaPagto"})
        list.FieldByName(column).SetAsString(lookup.FieldByName(column).AsString());
    PostRow(list, "ListaLancamentos");
}

}  // namespace

void CopyContactDetails(TMD& md, const std::string& seller, RunProgress& progress) {
    OpenSalesList(md, seller);
    progress.BeginWalk(md.Query2_TMP.RecordCount());
    while (!md.Query2_TMP.Eof()) {
        progress.Pass();
        CopyContactOfRow(md);
        md.Query2_TMP.Next();
    }
    progress.EndWalk();
    md.Query1.Close();
}

}  // namespace generation
