#include "data/ModuloDados.h"
#include "generation/Phases.h"
#include "generation/Statement.h"

namespace generation {

void OpenContactLookup(TMD& md) {
    SetStatement(md.Query1, {"SELECT CodCliente,Contato,Observacoes,FormaPagto FROM CadClientesDetBrantova"});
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
    list.Post();
}

}  // namespace

void CopyContactDetails(TMD& md, const std::string& seller) {
    OpenSalesList(md, seller);
    while (!md.Query2_TMP.Eof()) {
        LetMessagesThrough();
        CopyContactOfRow(md);
        md.Query2_TMP.Next();
    }
    md.Query1.Close();
}

}  // namespace generation
