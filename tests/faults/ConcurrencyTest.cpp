// Runs started together through the server: one run per seller at a time,
// one schema change at a time, and different sellers never in each other's
// way.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Runs.h"
#include "TestBed.h"
#include "db/sql/Connection.h"
#include "db/sql/Lock.h"

namespace faults {
namespace {

TEST(Concurrency, TwoRunsOfOneSellerEndInTheCleanRunsTables) {
    ASSERT_TRUE(testbed::ServerAnswers());
    e2e::Workspace clean(e2e::Engine::Server);
    ASSERT_EQ(clean.Run("12|05/03/2022|INSERT").exitCode, 0);

    e2e::Workspace workspace(e2e::Engine::Server);
    StartedRun first(workspace, "12|05/03/2022|INSERT");
    StartedRun second(workspace, "12|05/03/2022|INSERT");
    const e2e::RunResult a = first.Wait();
    const e2e::RunResult b = second.Wait();
    EXPECT_EQ(a.exitCode, 0) << a.errorText;
    EXPECT_EQ(b.exitCode, 0) << b.errorText;
    EXPECT_EQ(ListTables(workspace, "12"), ListTables(clean, "12"));
    EXPECT_EQ(workspace.ValueWorking("SELECT COUNT(*) AS V FROM StatusLista WHERE LISTAFINALIZADA = 'S'"), "2");
}

TEST(Concurrency, RunThatCannotGetItsSellerWritesNothingAndNamesTheSeller) {
    ASSERT_TRUE(testbed::ServerAnswers());
    e2e::Workspace workspace(e2e::Engine::Server);
    // Another run of seller 12 is under way: its lock is held here.
    db::Connection other;
    other.HostName = "localhost";
    other.Database = workspace.Folder() + "/Quivora.FDB";
    other.User = testbed::User();
    other.Password = testbed::Password();
    auto held = std::make_unique<db::NamedLock>(other, "QuivoraTravas", "VENDEDOR 12", 0);

    StartedRun waiting(workspace, "12|05/03/2022|INSERT", {"QUIVORA_LOCK_TIMEOUT=2"});
    const e2e::RunResult refused = waiting.Wait();
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.errorText.find("O vendedor 12 já está sendo processado por outra execução"), std::string::npos)
        << refused.errorText;
    EXPECT_EQ(workspace.ValueWorking("SELECT COUNT(*) AS V FROM StatusLista"), "0");
    EXPECT_EQ(workspace.ValueWorking(
                  "SELECT COUNT(*) AS V FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING WITH 'LISTA'"),
              "0");

    // The log tells which action was refused, for each action.
    workspace.WriteConfig(workspace.Config().WithLogFile(workspace.Folder() + "/quivora.log"));
    for (const auto& [parameter, action] : {std::pair<std::string, std::string>{"12|05/03/2022|INSERT", "list"},
                                            {"12|05/03/2022|DELETE", "purge"}}) {
        SCOPED_TRACE(parameter);
        StartedRun run(workspace, parameter, {"QUIVORA_LOCK_TIMEOUT=1"});
        const e2e::RunResult result = run.Wait();
        EXPECT_EQ(result.exitCode, 1);
        std::ifstream log(workspace.Folder() + "/quivora.log");
        std::string line, last;
        while (std::getline(log, line)) last = line;
        std::vector<std::string> fields;
        std::istringstream split(last);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        ASSERT_EQ(fields.size(), 6u) << last;
        EXPECT_EQ(fields[1], parameter);
        EXPECT_EQ(fields[2], action);
        EXPECT_NE(fields[3].find("O vendedor 12 já está sendo processado por outra execução"), std::string::npos)
            << fields[3];
        EXPECT_EQ(fields[4], "no rows");
    }

    // Another seller is not held up by it.
    const e2e::RunResult other13 = workspace.Run("13|05/03/2022|INSERT");
    EXPECT_EQ(other13.exitCode, 0) << other13.errorText;
    held.reset();
}

TEST(Concurrency, EightFirstRunsOfDifferentSellersAllSucceed) {
    ASSERT_TRUE(testbed::ServerAnswers());
    e2e::Workspace workspace(e2e::Engine::Server);
    for (const char* round : {"fresh working database", "complete site"}) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<StartedRun>> runs;
        for (int seller = 12; seller <= 19; ++seller)
            runs.push_back(std::make_unique<StartedRun>(workspace, std::to_string(seller) + "|05/03/2022|INSERT"));
        for (auto& run : runs) {
            const e2e::RunResult result = run->Wait();
            EXPECT_EQ(result.exitCode, 0) << result.errorText;
        }
        for (int seller = 12; seller <= 19; ++seller)
            EXPECT_EQ(BrokenTables(workspace, std::to_string(seller)), std::vector<std::string>{}) << seller;
    }
    EXPECT_EQ(workspace.ValueWorking("SELECT COUNT(*) AS V FROM ListaLancamentos12"), "5");
}

// Embedded, the engine lets one process at a time have a database file: a
// second run started beside the first waits for it, whichever seller it is
// for, and then runs as if started after it.
TEST(Concurrency, EmbeddedRunsStartedTogetherEndAsOneAfterTheOther) {
    struct Case {
        const char* name;
        const char* first;
        const char* second;
    };
    for (const Case& c : {Case{"another seller", "12", "13"}, Case{"the same seller", "12", "12"}}) {
        SCOPED_TRACE(c.name);
        const auto insert = [](const char* seller) { return std::string(seller) + "|05/03/2022|INSERT"; };
        e2e::Workspace oneAfterTheOther;
        ASSERT_EQ(oneAfterTheOther.Run(insert(c.first)).exitCode, 0);
        ASSERT_EQ(oneAfterTheOther.Run(insert(c.second)).exitCode, 0);

        e2e::Workspace together;
        // The waiting run must not give up before a slow first run ends.
        StartedRun first(together, insert(c.first), {"QUIVORA_LOCK_TIMEOUT=300"});
        StartedRun second(together, insert(c.second), {"QUIVORA_LOCK_TIMEOUT=300"});
        const e2e::RunResult a = first.Wait();
        const e2e::RunResult b = second.Wait();
        EXPECT_EQ(a.exitCode, 0) << a.errorText;
        EXPECT_EQ(b.exitCode, 0) << b.errorText;
        for (const char* seller : {c.first, c.second})
            EXPECT_EQ(ListTables(together, seller), ListTables(oneAfterTheOther, seller)) << seller;
        const char* const statusRows =
            "SELECT LIST(IDVENDEDOR || LISTAFINALIZADA, ',') AS V FROM (SELECT IDVENDEDOR, LISTAFINALIZADA"
            " FROM StatusLista ORDER BY 1, 2)";
        EXPECT_EQ(together.ValueWorking(statusRows), oneAfterTheOther.ValueWorking(statusRows));
    }

    // A program that keeps the source open for longer than the time-out:
    // the run gives up, writes nothing, and names the cause.
    e2e::Workspace workspace;
    const std::string statusBefore = workspace.ValueWorking("SELECT COUNT(*) AS V FROM StatusLista");
    {
        db::Connection holder;
        workspace.Attach(holder, "VENDAS.FDB");
        holder.Connect();
        StartedRun waiting(workspace, "12|05/03/2022|INSERT", {"QUIVORA_LOCK_TIMEOUT=1"});
        const e2e::RunResult refused = waiting.Wait();
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(std::count(refused.errorText.begin(), refused.errorText.end(), '\n'), 1) << refused.errorText;
        for (const char* told : {"está aberto em outro programa", "servidor Firebird"})
            EXPECT_NE(refused.errorText.find(told), std::string::npos) << refused.errorText;
    }
    EXPECT_EQ(workspace.ValueWorking("SELECT COUNT(*) AS V FROM StatusLista"), statusBefore);
}

}  // namespace
}  // namespace faults
