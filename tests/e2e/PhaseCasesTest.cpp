// The phases' edge cases in one run: the working tables are seeded first with
// what earlier runs could have left, then the list of seller 12 for
// 05/03/2022 is made, and each case reads one value back.
#include <gtest/gtest.h>

#include "Workspace.h"

namespace e2e {
namespace {

// Checks single values in the working tables against a table of queries and expected texts. The
// costly part happens once for the suite: one run creates the tables, seed rows go in, and a
// second run makes the list on top of them. The one test then walks the table and issues SELECT
// statements alone, so the order of the cases does not matter. All cases share one workspace, so a
// changed seed can affect several of them.
struct Case {
    const char* what;
    // A COUNT query gives its one row even when nothing matches, as "0". A query that selects a
    // column needs the row to be there.
    const char* sql;  // one row, one column named V
    // Compared as text, counts and dates included. A NULL has no text of its own here, so the
    // query for sale 1007 turns it into the word 'NULL' with IIF.
    const char* expected;
};

// Several cases hold only together with the seeds in SetUpTestSuite and must change with them.
// Sale 1002 is seeded with liberado 'S', while a newly listed sale gets 'N': reading 'S' shows
// that the old row was kept, and a count of 1 that no second one was appended.
const Case Cases[] = {
    // Sales selection.
    {"a sale of another seller is not listed", "SELECT COUNT(*) AS V FROM ListaLancamentos12 WHERE numerovenda = 1003", "0"},
    {"a sale recorded with an empty seller is not listed", "SELECT COUNT(*) AS V FROM ListaLancamentos12 WHERE numerovenda = 1006", "0"},
    {"a sale with two seller rows is listed once", "SELECT COUNT(*) AS V FROM ListaLancamentos12 WHERE numerovenda = 1007", "1"},
    {"a sale listed before is not appended again", "SELECT COUNT(*) AS V FROM ListaLancamentos12 WHERE numerovenda = 1002", "1"},
    {"a sale listed before keeps its row", "SELECT liberado AS V FROM ListaLancamentos12 WHERE numerovenda = 1002", "S"},
    {"rows without a delivery date are removed", "SELECT COUNT(*) AS V FROM ListaLancamentos12 WHERE datasaida IS NULL", "0"},
    {"a NULL issue date stays NULL", "SELECT IIF(dataemissao IS NULL, 'NULL', 'set') AS V FROM ListaLancamentos12 WHERE numerovenda = 1007", "NULL"},
    // Contact details.
    {"all-empty contact texts keep the earlier contact", "SELECT contato AS V FROM ListaLancamentos12 WHERE numerovenda = 1002", "Contato antigo"},
    {"a row of an earlier date gets today's contact", "SELECT formapagto AS V FROM ListaLancamentos12 WHERE numerovenda = 1020", "Boleto 30 dias"},
    // Sale items.
    {"a hidden product (N) is left out", "SELECT COUNT(*) AS V FROM ListaItens12 WHERE numerovenda = 1001 AND numerolanc = 2", "0"},
    {"a lower-case s hides the product", "SELECT COUNT(*) AS V FROM ListaItens12 WHERE numerovenda = 1001 AND numerolanc = 4", "0"},
    {"a NULL ExibirNoApp hides the product", "SELECT COUNT(*) AS V FROM ListaItens12 WHERE numerovenda = 1002 AND numerolanc = 2", "0"},
    {"a product without settings is listed", "SELECT COUNT(*) AS V FROM ListaItens12 WHERE numerovenda = 1001 AND numerolanc = 3", "1"},
    {"an item listed before is not duplicated", "SELECT COUNT(*) AS V FROM ListaItens12 WHERE numerovenda = 1001 AND numerolanc = 1", "1"},
    {"an item listed before is not updated", "SELECT descricao AS V FROM ListaItens12 WHERE numerovenda = 1001 AND numerolanc = 1", "Listado antes"},
    {"a repeated item line is listed once", "SELECT COUNT(*) AS V FROM ListaItens12 WHERE numerovenda = 1007", "1"},
    {"a row of an earlier date gets its items", "SELECT COUNT(*) AS V FROM ListaItens12 WHERE numerovenda = 1020", "1"},
    {"excluido is never written", "SELECT COUNT(*) AS V FROM ListaItens12 WHERE excluido IS NOT NULL", "0"},
    // Pending invoices.
    {"a paid invoice is not listed", "SELECT COUNT(*) AS V FROM PendenciasCli12 WHERE NumeroVenda = 902", "0"},
    {"an invoice of the day before is not listed", "SELECT COUNT(*) AS V FROM PendenciasCli12 WHERE NumeroVenda = 903", "0"},
    {"an invoice with a time of day keeps its date", "SELECT DataEmissao AS V FROM PendenciasCli12 WHERE NumeroVenda = 904", "03/03/2022"},
    {"a customer with two sales rows gets each invoice once", "SELECT COUNT(*) AS V FROM PendenciasCli12 WHERE NumeroVenda = 901", "1"},
    {"invoices of customers without a sale stay out", "SELECT COUNT(*) AS V FROM PendenciasCli12 WHERE NumeroVenda = 906", "0"},
    // Delivery data.
    {"a blank trade name gives the name", "SELECT nome AS V FROM CadClientesEnt12 WHERE numerocli = 2", "Maria da Conceição"},
    {"a trade name keeps its leading blanks", "SELECT nome AS V FROM CadClientesEnt12 WHERE numerocli = 5", "  Mercearia Lúcia"},
    {"an address without a master row is filed under the sale's customer", "SELECT COUNT(*) AS V FROM CadClientesEnt12 WHERE numerocli = 4", "1"},
    {"nothing is filed under customer 0", "SELECT COUNT(*) AS V FROM CadClientesEnt12 WHERE numerocli = 0", "0"},
    {"a customer without an address gets no row", "SELECT COUNT(*) AS V FROM CadClientesEnt12 WHERE numerocli = 3", "0"},
    {"several loan rows leave one row", "SELECT COUNT(*) AS V FROM CadClientesComod12 WHERE numerocli = 1", "1"},
    {"several loan rows leave the last one", "SELECT numlancamento AS V FROM CadClientesComod12 WHERE numerocli = 1", "3"},
};

class PhaseCases : public ::testing::Test {
protected:
    // Static, because googletest calls it once before the suite's first test, when no fixture
    // object exists. A failed ASSERT leaves the function at once, so no seed is tried on tables
    // that were not created.
    static void SetUpTestSuite() {
        workspace_ = new Workspace;
        // A run with an unknown action only creates the seller's tables.
        ASSERT_EQ(workspace_->Run("12|05/03/2022|PREPARE").exitCode, 0);
        // Sale 1020 is dated a day before the run and belongs to customer 1, whose contact and
        // items it should receive. Sale 1030 is what brings customer 3 into the list; without it,
        // the case of a customer without an address would pass for lack of any sale. The two
        // adjacent literals for sale 1002 form one statement.
        for (const char* seed : {
                 "INSERT INTO ListaItens12 (numerovenda, numerolanc, descricao, quantidade) VALUES (1001, 1, 'Listado antes', 9)",
                 "INSERT INTO ListaLancamentos12 (numerocli, numerovenda, datasaida) VALUES (7, 555, NULL)",
                 "INSERT INTO ListaLancamentos12 (numerocli, numerovenda, datasaida, dataemissao, contato, liberado)"
                 " VALUES (2, 1002, '2022-03-05', '2022-03-02', 'Contato antigo', 'S')",
                 "INSERT INTO ListaLancamentos12 (numerocli, numerovenda, datasaida, liberado) VALUES (1, 1020, '2022-03-04', 'N')",
                 "INSERT INTO ListaLancamentos12 (numerocli, numerovenda, datasaida, liberado) VALUES (3, 1030, '2022-03-01', 'N')",
             })
            workspace_->ExecWorking(seed);
        // Must follow the seeds: the cases about rows listed before need them in place when this
        // run starts.
        const RunResult run = workspace_->Run("12|05/03/2022|INSERT");
        ASSERT_EQ(run.exitCode, 0) << run.errorText;
    }
    static void TearDownTestSuite() {
        delete workspace_;
        workspace_ = nullptr;
    }
    // Static, since each TEST_F gets a fixture object of its own; owned by the suite from setup to
    // teardown.
    static Workspace* workspace_;
};

Workspace* PhaseCases::workspace_ = nullptr;

TEST_F(PhaseCases, EachCaseReadsItsValue) {
    // EXPECT rather than ASSERT in the loop lets the remaining cases run after a mismatch, and the
    // trace names the one that failed.
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(workspace_->ValueWorking(c.sql), c.expected) << c.sql;
    }
}

}  // namespace
}  // namespace e2e
