// The purge end to end: one date's sales rows go with their items and the
// pending-invoice rows of their sale numbers, and nothing else changes.
#include <gtest/gtest.h>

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
