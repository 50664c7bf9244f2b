/*
 * Walks the seller's sales list and, for each row whose customer has a delivery address in the
 * source, writes the customer's name, address and loaned equipment into two per-seller tables. The
 * walk supplies the customer number; the writers open source queries on it and search the target
 * before writing, so a customer met again is edited instead of added twice. The target tables are
 * opened here but stay open until the closing routine, which the caller runs after success and
 * failure alike.
 */
#include "base/Text.h"
#include "common/Comum.h"
#include "data/ModuloDados.h"
#include "generation/Phases.h"
#include "generation/RowTally.h"
#include "generation/RunProgress.h"
#include "generation/Messages.h"

namespace generation {

namespace {

// Opens the query on one customer code, the only parameter.
void OpenForCustomer(db::Query& query, std::initializer_list<std::string> lines, std::int32_t customer) {
    query.SetStatement(lines);
    query.ParamAsInteger(0, customer);
    query.Open();
}

// Needs QyCadClientesEnt open and standing on an address row of this customer, which the caller
// has checked. If the customer has several address rows, just the current one is copied.
void WriteDeliveryAddress(TMD& md, std::int32_t salesCustomer) {
    db::Query& address = md.QyCadClientesEnt;
    db::Query& master = md.QyCadClientes;
    db::Table& customers = md.Table2_TMP;

    OpenForCustomer(master, {"SELECT CodCliente,Nome,Fantasia,CPF_CNPJ FROM CadClientes", "WHERE", "CodCliente = :Par0"},
                    salesCustomer);
    // Without a master row the customer is filed under the sales row's own
    // number: filing all of them under 0 would let them overwrite each other.
    const std::int32_t customer =
        master.RecordCount() > 0 ? master.FieldByName("CodCliente").AsInteger() : salesCustomer;

    if (customers.Locate("NumeroCli", {customer})) {
        customers.Edit();
    } else {
        customers.Insert();
        customers.FieldByName("NumeroCli").SetAsInteger(customer);
    }
    const std::string tradeName = master.FieldByName("Fantasia").AsString();
    customers.FieldByName("Nome").SetAsString(base::IsBlank(tradeName) ? master.FieldByName("Nome").AsString() : tradeName);
    customers.FieldByName("CPF_CNPJ").SetAsString(master.FieldByName("CPF_CNPJ").AsString());
    for (const char* column : {"UF", "CEP", "Endereco", "Numero", "Complemento", "Bairro", "Cidade", "DDD1", "Fone1",
                               "DDD2", "Fone2"})
        customers.FieldByName(column).SetAsString(address.FieldByName(column).AsString());
    PostRow(customers, "CadClientesEnt");
}

// One row per customer: every loan row overwrites it, so the last one stays.
void WriteLoans(TMD& md, std::int32_t salesCustomer) {
    db::Query& loans = md.Query3;
    db::Table& equipment = md.Table3_TMP;
    OpenForCustomer(loans, {"SELECT * FROM CadClientesComodBrantova ", "WHERE", "CodCliente = :Par0"}, salesCustomer);
    while (!loans.Eof()) {
        LetMessagesThrough();
        const std::int32_t customer = loans.FieldByName("CodCliente").AsInteger();
        // The first loan may insert the row and the next ones then find it: three loans of a
        // customer not yet listed count as one row added and two changed.
        if (equipment.Locate("NumeroCli", {customer})) {
            equipment.Edit();
        } else {
            equipment.Insert();
            equipment.FieldByName("NumeroCli").SetAsInteger(customer);
        }
        for (const char* column : {"NumLancamento", "Quantidade", "Produto", "Marca", "Voltagem"})
            equipment.FieldByName(column).SetAsString(loans.FieldByName(column).AsString());
        PostRow(equipment, "CadClientesComod");
        loans.Next();
    }
}

}  // namespace

void CopyDeliveryData(TMD& md, const std::string& seller, RunProgress& progress) {
    db::Query& list = md.Query2_TMP;
    // The items walk left this list open and past its last row; without going back to the first,
    // the loop below would end at once.
    list.First();
    md.Table2_TMP.SetTableName("CadClientesEnt" + seller);
    md.Table3_TMP.SetTableName("CadClientesComod" + seller);
    md.Table2_TMP.Open();
    md.Table3_TMP.Open();
    progress.BeginWalk(list.RecordCount());
    while (!list.Eof()) {
        progress.Pass();
        const std::int32_t customer = list.FieldByName("NumeroCli").AsInteger();
        OpenForCustomer(md.QyCadClientesEnt, {"SELECT * FROM CadClientesEnt", "WHERE", "CodCliente = :Par0"}, customer);
        // A customer without an address row is skipped whole, so its loans are not copied either.
        if (md.QyCadClientesEnt.RecordCount() > 0) {
            WriteDeliveryAddress(md, customer);
            WriteLoans(md, customer);
        }
        list.Next();
    }
    progress.EndWalk();
}

// Also runs after a failed delivery phase, so it has to cope with datasets that were closed
// earlier or not reached.
void CloseGenerationDatasets(TMD& md) {
    for (db::Dataset* dataset : std::initializer_list<db::Dataset*>{
             &md.QyCadClientes, &md.QyCadClientesEnt, &md.Query1_TMP, &md.Query2_TMP, &md.Query3_TMP, &md.Table2_TMP,
             &md.Table3_TMP, &md.Query1, &md.Query2, &md.Query3})
        dataset->Close();
    md.Query1.SqlClear();
    md.Query2.SqlClear();
    md.Query3.SqlClear();
}

}  // namespace generation
