// The purge end to end: one date's sales rows go with their items and the
// pending-invoice rows of their sale numbers, and nothing else changes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Expected.h"
#include "Workspace.h"

namespace e2e {
namespace {

std::vector<Row> SaleNumbers(const Workspace& workspace, const char* table, const char* column) {
    return workspace.QueryWorking(std::string("SELECT ") + column + " AS V FROM " + table + " ORDER BY 1", {"V"});
}

TEST(Purge, RemovesOneDateAndNothingElse) {
    Workspace workspace;
    ASSERT_EQ(workspace.Run("12|05/03/2022|INSERT").exitCode, 0);
    ASSERT_EQ(workspace.Run("12|06/03/2022|INSERT").exitCode, 0);
    const auto status = Rows(workspace, StatusRows);
    const auto customers = Rows(workspace, CustomersOf12);
    const auto loans = Rows(workspace, LoansOf12);
    const auto pending = SaleNumbers(workspace, "PendenciasCli12", "NumeroVenda");
    ASSERT_EQ(pending, (std::vector<Row>{{"901"}, {"903"}, {"904"}, {"905"}, {"907"}, {"908"}, {"1002"}}));

    // A date without sales rows: nothing goes.
    const RunResult empty = workspace.Run("12|09/03/2022|DELETE");
    EXPECT_EQ(empty.exitCode, 0) << empty.errorText;
    EXPECT_EQ(SaleNumbers(workspace, "ListaLancamentos12", "numerovenda").size(), 6u);
    EXPECT_EQ(SaleNumbers(workspace, "PendenciasCli12", "NumeroVenda"), pending);

    const RunResult purge = workspace.Run("12|05/03/2022|DELETE");
    EXPECT_EQ(purge.exitCode, 0) << purge.errorText;
    EXPECT_EQ(SaleNumbers(workspace, "ListaLancamentos12", "numerovenda"), (std::vector<Row>{{"1010"}}));
    EXPECT_EQ(SaleNumbers(workspace, "ListaItens12", "numerovenda"), (std::vector<Row>{{"1010"}}));
    // 1002 is the number of a purged sale; the older invoices of the same
    // customers stay.
    EXPECT_EQ(SaleNumbers(workspace, "PendenciasCli12", "NumeroVenda"),
              (std::vector<Row>{{"901"}, {"903"}, {"904"}, {"905"}, {"907"}, {"908"}}));
    EXPECT_EQ(Rows(workspace, StatusRows), status);
    EXPECT_EQ(Rows(workspace, CustomersOf12), customers);
    EXPECT_EQ(Rows(workspace, LoansOf12), loans);
}

// The purge goes in one statement; when that fails, the tables must end as
// a statement per sale leaves them: the sales before the failing one have
// lost their items, the failing one and those after keep theirs, no sales
// row of the date goes, and the box shows the failing sale's error.
class PurgeFailure : public testing::TestWithParam<Engine> {};

TEST_P(PurgeFailure, EndsAsAStatementPerSaleLeavesTheTables) {
    Workspace workspace(GetParam());
    ASSERT_EQ(workspace.Run("12|05/03/2022|INSERT").exitCode, 0);
    workspace.ExecWorking("CREATE EXCEPTION QuivoraTesteItem 'item 1002 preso pelo teste'");
    workspace.ExecWorking("CREATE TRIGGER QuivoraTesteItem FOR ListaItens12 BEFORE DELETE AS BEGIN "
                          "IF (OLD.NumeroVenda = 1002) THEN EXCEPTION QuivoraTesteItem; END");
    const std::string log = workspace.Folder() + "/runs.log";
    workspace.WriteConfig(workspace.Config().WithLogFile(log));

    const RunResult run = workspace.Run("12|05/03/2022|DELETE");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errorText.find("item 1002 preso pelo teste"), std::string::npos) << run.errorText;
    // 1001 went first; 1002 failed; 1005 and 1007 came after it.
    EXPECT_EQ(SaleNumbers(workspace, "ListaItens12", "DISTINCT numerovenda"),
              (std::vector<Row>{{"1002"}, {"1005"}, {"1007"}}));
    EXPECT_EQ(SaleNumbers(workspace, "PendenciasCli12", "NumeroVenda").size(), ExpectedPending.size() + 1);
    EXPECT_EQ(Rows(workspace, SalesOf12), ExpectedSales);
    std::ifstream in(log);
    std::string line;
    std::getline(in, line);
    EXPECT_NE(line.find("ListaItens deleted 2"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Engines, PurgeFailure, testing::Values(Engine::Embedded, Engine::Server),
                         [](const testing::TestParamInfo<Engine>& info) {
                             return std::string(EngineName(info.param));
                         });

TEST(Purge, InvalidDateDeletesNothing) {
    Workspace workspace;
    ASSERT_EQ(workspace.Run("12|05/03/2022|INSERT").exitCode, 0);
    const RunResult run = workspace.Run("12|31/02/2022|DELETE");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errorText, "'31/02/2022' is not a valid date.\n");
    EXPECT_EQ(Rows(workspace, SalesOf12), ExpectedSales);
}

}  // namespace
}  // namespace e2e
