// The list run end to end: the real executable, headless, on a fresh sample
// source and working database; results checked by value in the working tables.
#include <gtest/gtest.h>

#include "Expected.h"
#include "TestBed.h"
#include "Workspace.h"

namespace e2e {
namespace {

const char* const InsertOf12 = "12|05/03/2022|INSERT";

void ExpectSuccess(const RunResult& run) {
    EXPECT_EQ(run.exitCode, 0) << run.errorText;
    EXPECT_EQ(run.errorText, "");
}

// The status row as the run left it: seller, date, state, and whether its
// start and end times are there.
std::vector<Row> StatusSummary(const Workspace& workspace) {
    return workspace.QueryWorking(
        "SELECT IDVENDEDOR, DATASAIDA, LISTAFINALIZADA,"
        " IIF(HORAINICIO IS NULL, 'none', 'set') AS INICIO,"
        " IIF(HORAFIM IS NULL, 'none', IIF(HORAFIM >= HORAINICIO, 'set', 'before start')) AS FIM"
        " FROM StatusLista ORDER BY ID",
        {"IDVENDEDOR", "DATASAIDA", "LISTAFINALIZADA", "INICIO", "FIM"});
}

const Row Finished{"12", "05/03/2022", "S", "set", "set"};
const Row Running{"12", "05/03/2022", "N", "set", "none"};

void ExpectFullList(const Workspace& workspace) {
    EXPECT_EQ(Rows(workspace, SalesOf12), ExpectedSales);
    EXPECT_EQ(Rows(workspace, ItemsOf12), ExpectedItems);
    EXPECT_EQ(Rows(workspace, PendingOf12), ExpectedPending);
    EXPECT_EQ(Rows(workspace, CustomersOf12), ExpectedCustomers);
    EXPECT_EQ(Rows(workspace, LoansOf12), ExpectedLoans);
}

TEST(ListRun, FillsTheFiveTablesAndFinishesItsStatusRow) {
    Workspace workspace;
    ExpectSuccess(workspace.Run(InsertOf12));

    ExpectFullList(workspace);
    // 0.1 against 0.1 held at single precision: the balance is the tiny
    // distance between the two, never negative.
    const double tinyBalance = workspace.FloatWorking("SELECT Saldo AS V FROM PendenciasCli12 WHERE NumeroVenda = 908");
    EXPECT_GT(tinyBalance, 1e-9);
    EXPECT_LT(tinyBalance, 2e-9);
    EXPECT_EQ(workspace.ValueWorking("SELECT COUNT(*) AS V FROM ListaItens12 WHERE numerovenda = 1007"), "1");
    EXPECT_EQ(StatusSummary(workspace), (std::vector<Row>{Finished}));
}

TEST(ListRun, SecondRunAddsOnlyAStatusRow) {
    Workspace workspace;
    ExpectSuccess(workspace.Run(InsertOf12));
    const std::vector<Row> firstStatus = Rows(workspace, StatusRows);

    ExpectSuccess(workspace.Run(InsertOf12));

    ExpectFullList(workspace);
    EXPECT_EQ(workspace.ValueWorking("SELECT COUNT(*) AS V FROM ListaItens12"), "5");
    EXPECT_EQ(workspace.ValueWorking("SELECT COUNT(*) AS V FROM PendenciasCli12"), "6");
    EXPECT_EQ(StatusSummary(workspace), (std::vector<Row>{Finished, Finished}));
    EXPECT_EQ(Rows(workspace, StatusRows).front(), firstStatus.front()) << "the first run's row changed";
}

TEST(ListRun, DateWithoutSalesLeavesNoStatusRow) {
    Workspace workspace;
    ExpectSuccess(workspace.Run("12|07/03/2022|INSERT"));
    EXPECT_EQ(workspace.ValueWorking("SELECT COUNT(*) AS V FROM StatusLista"), "0");
    EXPECT_EQ(workspace.ValueWorking("SELECT COUNT(*) AS V FROM ListaLancamentos12"), "0");
}

TEST(ListRun, SellerWithoutARowGetsNoSale) {
    // Sale 1006 is recorded with an empty seller: it belongs to nobody, not
    // to a seller code that has no row.
    Workspace workspace;
    ExpectSuccess(workspace.Run("99|05/03/2022|INSERT"));
    EXPECT_EQ(workspace.ValueWorking("SELECT COUNT(*) AS V FROM ListaLancamentos99"), "0");
    EXPECT_EQ(workspace.ValueWorking("SELECT COUNT(*) AS V FROM StatusLista"), "0");
}

TEST(ListRun, EarlyFailureKeepsTheRunOpenAndARerunCompletesIt) {
    Workspace workspace;
    workspace.ExecSource("DROP TABLE vendasvendedor");

    const RunResult failed = workspace.Run(InsertOf12);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.errorText.find("VENDASVENDEDOR"), std::string::npos) << failed.errorText;
    EXPECT_EQ(StatusSummary(workspace), (std::vector<Row>{Running}));
    EXPECT_EQ(workspace.ValueWorking("SELECT COUNT(*) AS V FROM ListaLancamentos12"), "0");

    workspace.RecreateSource();
    ExpectSuccess(workspace.Run(InsertOf12));
    ExpectFullList(workspace);
    EXPECT_EQ(StatusSummary(workspace), (std::vector<Row>{Running, Finished}));
}

TEST(ListRun, LastPhaseFailureReachesTheUserAndKeepsTheRunOpen) {
    Workspace workspace;
    workspace.ExecSource("DROP TABLE CadClientesComodBrantova");

    const RunResult failed = workspace.Run(InsertOf12);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.errorText.find("CADCLIENTESCOMODBRANTOVA"), std::string::npos) << failed.errorText;
    EXPECT_EQ(StatusSummary(workspace), (std::vector<Row>{Running}));
    // What the phases wrote before the failure stays: the sales, their items,
    // and the address row of the first customer, posted before its loans.
    EXPECT_EQ(Rows(workspace, SalesOf12), ExpectedSales);
    EXPECT_EQ(Rows(workspace, ItemsOf12), ExpectedItems);
    EXPECT_EQ(Rows(workspace, CustomersOf12), (std::vector<Row>{ExpectedCustomers.front()}));
    EXPECT_EQ(workspace.ValueWorking("SELECT COUNT(*) AS V FROM CadClientesComod12"), "0");

    workspace.RecreateSource();
    ExpectSuccess(workspace.Run(InsertOf12));
    ExpectFullList(workspace);
    EXPECT_EQ(StatusSummary(workspace), (std::vector<Row>{Running, Finished}));
}

TEST(ListRun, ThroughTheFirebirdServer) {
    ASSERT_TRUE(testbed::ServerAnswers());
    Workspace workspace(Engine::Server);
    ExpectSuccess(workspace.Run(InsertOf12));
    ExpectFullList(workspace);
    EXPECT_EQ(StatusSummary(workspace), (std::vector<Row>{Finished}));
}

}  // namespace
}  // namespace e2e
