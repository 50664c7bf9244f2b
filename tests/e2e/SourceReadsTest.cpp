// Through a server the list reads many keys of a source table in one
// statement (is each sale the seller's, every product's settings, the items
// of the sales to add, the invoices' quantities); embedded it asks key by
// key. A source that makes such a read fail must end the run exactly as the
// reads one key at a time do: the same box, the same exit code, the same
// rows left behind.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "Expected.h"
#include "Workspace.h"

namespace e2e {
namespace {

struct Defect {
    const char* name;
    std::vector<std::string> source;  // run on the sample source before the list
    bool fails;                       // whether the list shows a box
};

const Defect Defects[] = {
    {"no seller table", {"DROP TABLE vendasvendedor"}, true},
    {"a seller table without its contact column", {"ALTER TABLE vendasvendedor DROP Contato"}, true},
    {"product settings without ExibirNoApp", {"ALTER TABLE CadProdutosSomaEnt DROP ExibirNoApp"}, true},
    {"items without a description",
     {"ALTER TABLE vendasitens DROP Descricao"}, true},
    // The settings' key is shorter than the item's: that item's look-up
    // fails, and only it.
    {"an item group longer than the settings' key",
     {"ALTER TABLE vendasitens ALTER CodGrupo TYPE CHAR(20)",
      "UPDATE vendasitens SET CodGrupo = 'GRUPO-DE-VINTE-CHAR' WHERE NumeroVenda = 1005"},
     true},
    // An invoice's item quantity that reads as no number: its own sum fails.
    {"a quantity of text",
     {"ALTER TABLE vendasitens ALTER Quantidade TYPE VARCHAR(20)",
      "UPDATE vendasitens SET Quantidade = 'muitos' WHERE NumeroVenda = 901 AND NumeroLanc = 2"},
     true},
    {"the sample as it is", {}, false},
};

void PrintTo(const Defect& defect, std::ostream* os) { *os << defect.name; }

struct Outcome {
    RunResult run;
    std::vector<std::vector<Row>> tables;
};

const TableQuery StatusWithoutTimes{"SELECT IDVENDEDOR, DATASAIDA, LISTAFINALIZADA FROM StatusLista ORDER BY ID",
                                    {"IDVENDEDOR", "DATASAIDA", "LISTAFINALIZADA"}};
const TableQuery AllItems{"SELECT * FROM ListaItens12 ORDER BY numerovenda, numerolanc, descricao",
                          ItemsOf12.columns};
const TableQuery AllPending{"SELECT * FROM PendenciasCli12 ORDER BY NumeroVenda", PendingOf12.columns};

Outcome ListWith(const Defect& defect, Engine engine) {
    Workspace workspace(engine);
    for (const std::string& sql : defect.source) workspace.ExecSource(sql);
    Outcome outcome{workspace.Run("12|05/03/2022|INSERT"), {}};
    for (const TableQuery* query : {&SalesOf12, &AllItems, &AllPending, &CustomersOf12, &LoansOf12, &StatusWithoutTimes})
        outcome.tables.push_back(Rows(workspace, *query));
    return outcome;
}

class SourceReads : public testing::TestWithParam<Defect> {};

TEST_P(SourceReads, EndThroughTheServerAsTheyDoEmbedded) {
    const Defect& defect = GetParam();
    const Outcome embedded = ListWith(defect, Engine::Embedded);
    const Outcome server = ListWith(defect, Engine::Server);
    EXPECT_EQ(embedded.run.exitCode, defect.fails ? 1 : 0) << embedded.run.errorText;
    EXPECT_EQ(server.run.exitCode, embedded.run.exitCode);
    EXPECT_EQ(server.run.errorText, embedded.run.errorText);
    const char* const names[] = {"sales", "items", "pending", "customers", "loans", "status"};
    for (std::size_t t = 0; t < embedded.tables.size(); ++t) EXPECT_EQ(server.tables[t], embedded.tables[t]) << names[t];
}

INSTANTIATE_TEST_SUITE_P(Defects, SourceReads, testing::ValuesIn(Defects),
                         [](const testing::TestParamInfo<Defect>& info) {
                             return testnames::Underscored(info.param.name);
                         });

}  // namespace
}  // namespace e2e
