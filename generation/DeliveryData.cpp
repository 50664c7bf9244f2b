#include <array>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/Text.h"
#include "common/Comum.h"
#include "data/ModuloDados.h"
#include "generation/Phases.h"
#include "generation/RowTally.h"
#include "generation/RunProgress.h"
#include "generation/Messages.h"

namespace generation {

namespace {

constexpr std::array<const char*, 11> AddressColumns{"UF",     "CEP",  "Endereco", "Numero", "Complemento", "Bairro",
                                                     "Cidade", "DDD1", "Fone1",    "DDD2",   "Fone2"};
constexpr std::array<const char*, 5> LoanColumns{"NumLancamento", "Quantidade", "Produto", "Marca", "Voltagem"};

struct MasterRow {
    std::int32_t code = 0;
    std::string name, tradeName, taxNumber;
};

struct LoanRow {
    std::int32_t customer = 0;
    std::array<std::string, LoanColumns.size()> values;
};

// What the walk reads of the source, each table in one read and only for
// the customers of the sales list: the source is read at one moment, so a
// customer's rows are those a read of that customer alone would find, in the
// same order. Each table is read when the walk would first have asked it, so
// a table that cannot be read stops the walk at the same place.
struct DeliverySource {
    std::unordered_set<std::int32_t> customers;
    std::unordered_map<std::int32_t, std::array<std::string, AddressColumns.size()>> addresses;  // the first row of each
    std::unordered_map<std::int32_t, MasterRow> masters;                                         // the first row of each
    std::unordered_map<std::int32_t, std::vector<LoanRow>> loans;                                // all rows, as read
    bool mastersRead = false;
    bool loansRead = false;
};

// Reads every row of the statement, one at a time, handing over those of a
// listed customer (by the column of its code; NULL matches no customer).
void ReadForCustomers(db::Query& query, std::initializer_list<std::string> lines, const DeliverySource& source,
                      const std::function<void(std::int32_t)>& row) {
    query.SetStatement(lines);
    query.OpenEach([&] {
        const db::Field& code = query.FieldByName("CodCliente");
        if (code.IsNull()) return;
        const std::int32_t customer = code.AsInteger();
        if (source.customers.count(customer) > 0) row(customer);
    });
}

void ReadAddresses(TMD& md, DeliverySource& source) {
    db::Query& address = md.QyCadClientesEnt;
    ReadForCustomers(address, {"SELECT * FROM CadClientesEnt"}, source, [&](std::int32_t customer) {
        auto [at, added] = source.addresses.try_emplace(customer);
        if (!added) return;
        for (std::size_t c = 0; c < AddressColumns.size(); ++c)
            at->second[c] = address.FieldByName(AddressColumns[c]).AsString();
    });
}

void ReadMasters(TMD& md, DeliverySource& source) {
    db::Query& master = md.QyCadClientes;
    ReadForCustomers(master, {"SELECT CodCliente,Nome,Fantasia,CPF_CNPJ FROM CadClientes"}, source,
                     [&](std::int32_t customer) {
                         auto [at, added] = source.masters.try_emplace(customer);
                         if (!added) return;
                         at->second = MasterRow{customer, master.FieldByName("Nome").AsString(),
                                                master.FieldByName("Fantasia").AsString(),
                                                master.FieldByName("CPF_CNPJ").AsString()};
                     });
    source.mastersRead = true;
}

void ReadLoans(TMD& md, DeliverySource& source) {
    db::Query& loans = md.Query3;
    ReadForCustomers(loans, {"SELECT * FROM CadClientesComodBrantova "}, source, [&](std::int32_t customer) {
        LoanRow row{customer, {}};
        for (std::size_t c = 0; c < LoanColumns.size(); ++c) row.values[c] = loans.FieldByName(LoanColumns[c]).AsString();
        source.loans[customer].push_back(std::move(row));
    });
    source.loansRead = true;
}

void WriteDeliveryAddress(TMD& md, DeliverySource& source, std::int32_t salesCustomer) {
    db::Table& customers = md.Table2_TMP;
    if (!source.mastersRead) ReadMasters(md, source);
    const auto found = source.masters.find(salesCustomer);
    // Without a master row the customer is filed under the sales row's own
    // number: filing all of them under 0 would let them overwrite each other.
    const MasterRow master = found != source.masters.end() ? found->second : MasterRow{salesCustomer, {}, {}, {}};

    if (customers.Locate("NumeroCli", {master.code})) {
        customers.Edit();
    } else {
        customers.Insert();
        customers.FieldByName("NumeroCli").SetAsInteger(master.code);
    }
    customers.FieldByName("Nome").SetAsString(base::IsBlank(master.tradeName) ? master.name : master.tradeName);
    customers.FieldByName("CPF_CNPJ").SetAsString(master.taxNumber);
    const auto& address = source.addresses.at(salesCustomer);
    for (std::size_t c = 0; c < AddressColumns.size(); ++c)
        customers.FieldByName(AddressColumns[c]).SetAsString(address[c]);
    PostRow(customers, "CadClientesEnt");
}

void EditOrInsertLoanRow(db::Table& equipment, std::int32_t customer) {
    if (equipment.Locate("NumeroCli", {customer})) {
        equipment.Edit();
    } else {
        equipment.Insert();
        equipment.FieldByName("NumeroCli").SetAsInteger(customer);
    }
}

void SetLoanValues(db::Table& equipment, const LoanRow& loan) {
    for (std::size_t c = 0; c < LoanColumns.size(); ++c) equipment.FieldByName(LoanColumns[c]).SetAsString(loan.values[c]);
}

// Whether every text of every loan row surely fits its column: counted in
// bytes, never fewer than its characters.
bool LoanTextsFit(db::Table& equipment, const std::vector<LoanRow>& rows) {
    for (std::size_t c = 0; c < LoanColumns.size(); ++c) {
        const int size = equipment.FieldByName(LoanColumns[c]).DataSize();
        if (size <= 0) continue;
        for (const LoanRow& row : rows)
            if (row.values[c].size() > static_cast<std::size_t>(size)) return false;
    }
    return true;
}

// One row per customer: every loan row overwrites it, so the last one stays.
// When that row is the customer's only one and every loan row surely fits
// it, the row is written once, with the last loan row's values; the values
// before are still converted one after the other, so a value that cannot be
// converted stops the run with the row as the loan rows before it left it.
// Otherwise each loan row is written in turn.
void WriteLoans(db::Table& equipment, const std::vector<LoanRow>& rows, int rowsListed) {
    if (rows.size() > 1 && rowsListed <= 1 && LoanTextsFit(equipment, rows)) {
        EditOrInsertLoanRow(equipment, rows.front().customer);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            LetMessagesThrough();
            try {
                SetLoanValues(equipment, rows[i]);
            } catch (...) {
                if (i > 0) {
                    SetLoanValues(equipment, rows[i - 1]);
                    PostRow(equipment, "CadClientesComod");
                }
                throw;
            }
        }
        PostRow(equipment, "CadClientesComod");
        return;
    }
    for (const LoanRow& loan : rows) {
        LetMessagesThrough();
        EditOrInsertLoanRow(equipment, loan.customer);
        SetLoanValues(equipment, loan);
        PostRow(equipment, "CadClientesComod");
    }
}

// The rows the seller's loan table holds per customer before the walk.
std::unordered_map<std::int32_t, int> LoanRowsListed(db::Table& equipment) {
    std::unordered_map<std::int32_t, int> listed;
    for (equipment.First(); !equipment.Eof(); equipment.Next()) {
        const db::Field& customer = equipment.FieldByName("NumeroCli");
        if (!customer.IsNull()) ++listed[customer.AsInteger()];
    }
    return listed;
}

}  // namespace

void CopyDeliveryData(TMD& md, const std::string& seller, const SalesList& list, RunProgress& progress) {
    md.Query2_TMP.First();
    md.Table2_TMP.SetTableName("CadClientesEnt" + seller);
    md.Table3_TMP.SetTableName("CadClientesComod" + seller);
    md.Table2_TMP.Open();
    md.Table3_TMP.Open();
    progress.BeginWalk(static_cast<int>(list.Count()));

    DeliverySource source;
    list.Each([&](const ListedRow& row) { source.customers.insert(row.customer); });
    if (!source.customers.empty()) ReadAddresses(md, source);
    const std::unordered_map<std::int32_t, int> loanRowsListed = LoanRowsListed(md.Table3_TMP);

    // A customer's rows hold the same values after each of its sales rows, so
    // only its first sales row writes them; the later ones would change nothing.
    std::unordered_set<std::int32_t> written;
    list.Each([&](const ListedRow& row) {
        progress.Pass();
        const std::int32_t customer = row.customer;
        if (source.addresses.count(customer) > 0 && written.insert(customer).second) {
            WriteDeliveryAddress(md, source, customer);
            if (!source.loansRead) ReadLoans(md, source);
            if (const auto loans = source.loans.find(customer); loans != source.loans.end()) {
                const auto listed = loanRowsListed.find(customer);
                WriteLoans(md.Table3_TMP, loans->second, listed == loanRowsListed.end() ? 0 : listed->second);
            }
        }
    });
    while (!md.Query2_TMP.Eof()) md.Query2_TMP.Next();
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
