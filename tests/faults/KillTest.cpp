// Runs killed with SIGKILL at points spread over their length, embedded
// engine (the engine dies with the run), each followed by a rerun: the site
// ends with exactly the tables of one clean run. A run commits its rows in
// groups, so most kills land inside a group whose rows are lost with it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "Runs.h"
#include "TestBed.h"
#include "db/sql/Connection.h"
#include "db/dataset/Query.h"

namespace faults {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const InsertOf12 = "12|05/03/2022|INSERT";
const char* const PurgeOf12 = "12|05/03/2022|DELETE";

class Site {
public:
    Site() : working_(workspace_.Folder() + "/Quivora.FDB") {}

    void Save(const std::string& name) { fs::copy_file(working_, Saved(name), fs::copy_options::overwrite_existing); }
    void Restore(const std::string& name) { fs::copy_file(Saved(name), working_, fs::copy_options::overwrite_existing); }

    // Runs to the end and says how long it took.
    Clock::duration Timed(const std::string& runParameter) {
        const auto start = Clock::now();
        const e2e::RunResult run = workspace_.Run(runParameter);
        EXPECT_EQ(run.exitCode, 0) << run.errorText;
        return Clock::now() - start;
    }

    // How far a killed run got, read from what it left.
    std::string Reached() const {
        if (!BrokenTables(workspace_, "12").empty()) return "before its tables";
        const std::string open = workspace_.ValueWorking(
            "SELECT COUNT(*) AS V FROM StatusLista WHERE LISTAFINALIZADA = 'N'");
        // The site starts without status rows, and the status row is
        // written only once the tables are made: a kill between the two
        // leaves none, and must not be taken for a run that ended.
        if (open == "0") {
            const std::string finished = workspace_.ValueWorking(
                "SELECT COUNT(*) AS V FROM StatusLista WHERE LISTAFINALIZADA = 'S'");
            return finished == "0" ? "tables made, before its status row" : "after its end";
        }
        // The sales of the date are the first group the run commits.
        const std::string listed = workspace_.ValueWorking("SELECT COUNT(*) AS V FROM ListaLancamentos12");
        return listed == "0" ? "inside the first group" : "inside a later group";
    }

    e2e::Workspace workspace_;
    std::string working_;

private:
    std::string Saved(const std::string& name) const { return workspace_.Folder() + "/" + name + ".FDB"; }
};

// Lock files of their own for a run about to be killed. On Linux the
// engine guards its shared trace storage with a mutex that does not survive
// its holder: a run killed while holding it would leave every later embedded
// attachment of the machine waiting for ever, other tests' included. A
// killed run's locks go with it, as after a power cut.
std::string OwnLocks(const std::string& folder) {
    static int made = 0;
    const std::string locks = folder + "/locks-" + std::to_string(made++);
    fs::create_directories(locks);
    return locks;
}

// Kill delays spread evenly over a clean run's length.
std::vector<Clock::duration> KillPoints(Clock::duration length, int count) {
    std::vector<Clock::duration> points;
    for (int i = 1; i <= count; ++i) points.push_back(length * i / (count + 1));
    return points;
}

// On the sample site a run's generation, from its first commit to its end,
// lasts a few milliseconds, less than a busy machine's jitter in starting a
// run: each commit of a run, once its status row is written, is made to
// take a moment more, so that kills can land there however loaded the
// machine. The rows stay as they would be.
void SlowTheRunsCommits(const std::string& working) {
    testbed::RunIsql(working,
        "SET TERM ^ ;\n"
        "CREATE TRIGGER QuivoraTesteMarca FOR StatusLista AFTER INSERT AS BEGIN"
        " RDB$SET_CONTEXT('USER_SESSION', 'QUIVORA_TESTE_LENTO', '1'); END^\n"
        "CREATE TRIGGER QuivoraTesteLento ON TRANSACTION COMMIT AS DECLARE t0 TIMESTAMP; BEGIN"
        " IF (RDB$GET_CONTEXT('USER_SESSION', 'QUIVORA_TESTE_LENTO') = '1') THEN BEGIN"
        "  t0 = CAST('NOW' AS TIMESTAMP);"
        "  WHILE (DATEDIFF(MILLISECOND FROM t0 TO CAST('NOW' AS TIMESTAMP)) < 60) DO t0 = t0;"
        " END END^\n"
        "SET TERM ; ^");
}

TEST(Kill, ListRunKilledAnywhereEndsInTheCleanRunsTablesAfterARerun) {
    Site site;
    SlowTheRunsCommits(site.working_);
    site.Save("fresh");
    const Clock::duration length = site.Timed(InsertOf12);
    const std::vector<e2e::Row> clean = ListTables(site.workspace_, "12");

    std::set<std::string> reached;
    std::ostringstream kills;  // where each kill landed, for a failure's message
    // The latest kill that landed before the generation's first commit, the
    // earliest that landed after the run's end: the generation lies between.
    Clock::duration early{}, late = length * 2;
    const auto killAt = [&](Clock::duration point) {
        SCOPED_TRACE(std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(point).count()) +
                     " ms into the run");
        site.Restore("fresh");
        {
            StartedRun run(site.workspace_, InsertOf12, {"FIREBIRD_LOCK=" + OwnLocks(site.workspace_.Folder())});
            std::this_thread::sleep_for(point);
            run.Kill();
        }
        const std::string where = site.Reached();
        reached.insert(where);
        kills << "\n  " << std::chrono::duration_cast<std::chrono::milliseconds>(point).count() << " ms: " << where;
        if (where == "before its tables" || where == "tables made, before its status row" ||
            where == "inside the first group")
            early = std::max(early, point);
        if (where == "after its end" && point > early) late = std::min(late, point);
        site.Timed(InsertOf12);
        EXPECT_EQ(BrokenTables(site.workspace_, "12"), std::vector<std::string>{});
        EXPECT_EQ(ListTables(site.workspace_, "12"), clean);
    };
    for (const Clock::duration point : KillPoints(length, 10)) killAt(point);
    // One clean run's length is a rough guide on a busy machine: where no
    // kill landed before the tables or in the generation, finer points look
    // for those moments, a bounded number of times.
    for (const Clock::duration point : KillPoints(length, 30)) {
        if (reached.count("before its tables") && reached.count("inside a later group")) break;
        killAt(point);
    }
    // Runs under load take their own time: the generation's window lies
    // between the last kill that came too early and the first that came too
    // late, and halving that span finds it where fixed points missed it.
    for (int tries = 0; tries < 12 && !reached.count("inside a later group") && late > early; ++tries)
        killAt((early + late) / 2);
    EXPECT_TRUE(reached.count("before its tables")) << "no kill landed before the tables were made:" << kills.str();
    EXPECT_TRUE(reached.count("inside a later group"))
        << "no kill landed in the generation after its first group was committed:" << kills.str();
}

TEST(Kill, PurgeKilledAnywhereEndsInTheCleanPurgesTablesAfterARerun) {
    Site site;
    site.Timed(InsertOf12);
    // Enough sales rows of the date, each with items and a pending invoice,
    // for the purge to last long enough to be cut in the middle.
    testbed::RunIsql(site.working_,
        "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE n INTEGER = 5000; BEGIN"
        " WHILE (n < 6500) DO BEGIN"
        "  INSERT INTO ListaLancamentos12 (numerocli, numerovenda, datasaida, liberado) VALUES (1, :n, '2022-03-05', 'N');"
        "  INSERT INTO ListaItens12 (numerovenda, numerolanc, descricao) VALUES (:n, 1, 'item');"
        "  INSERT INTO PendenciasCli12 (NumeroVenda, NumeroCli) VALUES (:n, 1);"
        "  n = n + 1; END END^\nSET TERM ; ^");
    site.Save("listed");
    const Clock::duration length = site.Timed(PurgeOf12);
    const std::vector<e2e::Row> clean = ListTables(site.workspace_, "12");
    ASSERT_EQ(site.workspace_.ValueWorking("SELECT COUNT(*) AS V FROM ListaItens12 WHERE numerovenda >= 5000"), "0");

    // The purge deletes the date in one statement and commits it once: a
    // kill leaves the date whole or gone, never half, and the rerun ends as
    // a clean purge does.
    bool beforeItsCommit = false;
    const auto killAt = [&](Clock::duration point) {
        site.Restore("listed");
        {
            StartedRun run(site.workspace_, PurgeOf12, {"FIREBIRD_LOCK=" + OwnLocks(site.workspace_.Folder())});
            std::this_thread::sleep_for(point);
            run.Kill();
        }
        const std::string left =
            site.workspace_.ValueWorking("SELECT COUNT(*) AS V FROM ListaItens12 WHERE numerovenda >= 5000");
        EXPECT_TRUE(left == "0" || left == "1500") << "a kill left " << left << " of the date's 1500 items";
        beforeItsCommit = beforeItsCommit || left == "1500";
        site.Timed(PurgeOf12);
        EXPECT_EQ(ListTables(site.workspace_, "12"), clean);
    };
    for (const Clock::duration point : KillPoints(length, 6)) killAt(point);
    for (const Clock::duration point : KillPoints(length, 30)) {
        if (beforeItsCommit) break;
        killAt(point);
    }
    EXPECT_TRUE(beforeItsCommit) << "no kill landed before the purge was committed";
}

// What a run of an earlier release could leave: tables made through
// auto-commit by a process killed at some moment. Returns the seller codes
// whose ListaItens table the kill left in the catalogue without a format or
// without its columns.
std::vector<std::string> KillWhileMakingTables(const e2e::Workspace& workspace, int attempt,
                                               std::chrono::milliseconds after) {
    // Two digits for the attempt, so that no attempt's names start with
    // another's.
    const std::string prefix = (attempt < 10 ? "90" : "9") + std::to_string(attempt);
    // The kill is timed from the moment the child has attached, however
    // long the engine takes to start on a busy machine.
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe failed");
    const std::string locks = OwnLocks(workspace.Folder());
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        // The engine starts in the child, on locks of its own: this process
        // never attaches before the last kill, and reads what is left
        // through isql.
        setenv("FIREBIRD_LOCK", locks.c_str(), 1);
        try {
            db::Connection connection;
            workspace.Attach(connection, "Quivora.FDB");
            connection.Connect();
            const char byte = 1;
            if (write(ready[1], &byte, 1) != 1) _exit(1);
            // Tables are made until the kill, so that it always lands
            // amid one, however fast the machine.
            for (int i = 0; i < 100000; ++i) {
                db::Query query(connection);
                query.SqlAdd("CREATE TABLE ListaItens" + prefix + std::to_string(i) +
                             " (numerovenda INTEGER, numerolanc INTEGER, emissao DATE, codgrupo CHAR (16),"
                             " codproduto CHAR (30), descricao CHAR (54), quantidade FLOAT, valorunititem FLOAT,"
                             " valortotalitem FLOAT, excluido CHAR (1))");
                query.ExecSql();
            }
        } catch (...) {
        }
        _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    const bool attached = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (attached) std::this_thread::sleep_for(after);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);

    std::vector<std::string> broken;
    std::istringstream lines(testbed::RunIsql(
        workspace.Folder() + "/Quivora.FDB",
        "SELECT 'BROKEN:' || SUBSTRING(TRIM(r.RDB$RELATION_NAME) FROM 11) FROM RDB$RELATIONS r"
        " WHERE r.RDB$RELATION_NAME STARTING WITH 'LISTAITENS" + prefix + "' AND (r.RDB$FORMAT IS NULL OR"
        " NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS f WHERE f.RDB$RELATION_NAME = r.RDB$RELATION_NAME));"));
    for (std::string line; std::getline(lines, line);)
        if (const auto at = line.find("BROKEN:"); at != std::string::npos) {
            std::string seller = line.substr(at + 7);
            seller.erase(seller.find_last_not_of(" \r") + 1);
            broken.push_back(seller);
        }
    return broken;
}

TEST(Kill, TableLeftBrokenByADeadRunIsMadeAgainAndATableWithRowsIsKept) {
    // A kill leaves a broken table only now and then, and mostly once
    // earlier kills have left their marks in the file: kills are repeated on
    // one file, at moments spread over a few tables' making, until one does.
    // Those earlier kills can also leave pages the catalogue points to
    // unwritten, damage the engine's validation does not see and reports
    // only when the run's new tables are given those pages. No run can mend
    // that; the run must say so in the engine's words, and the kills start
    // again on a fresh file. Any other failure of the run fails the test.
    std::unique_ptr<e2e::Workspace> sound;
    for (int file = 0; file < 8 && !sound; ++file) {
        auto workspace = std::make_unique<e2e::Workspace>();
        std::vector<std::string> broken;
        for (int attempt = 0; attempt < 60 && broken.empty(); ++attempt)
            broken = KillWhileMakingTables(*workspace, attempt, std::chrono::milliseconds(40 + 13 * (attempt % 11)));
        ASSERT_FALSE(broken.empty()) << "no kill left a broken table";

        const std::string seller = broken.front();
        const e2e::RunResult repaired = workspace->Run(seller + "|05/03/2022|INSERT");
        if (repaired.exitCode == 1 && repaired.errorText.find("database file appears corrupt") != std::string::npos)
            continue;
        EXPECT_EQ(repaired.exitCode, 0) << repaired.errorText;
        EXPECT_EQ(BrokenTables(*workspace, seller), std::vector<std::string>{});
        sound = std::move(workspace);
    }
    ASSERT_TRUE(sound) << "every file the kills left a broken table in was damaged as well";
    const e2e::Workspace& workspace = *sound;

    // Unusable, since a column is missing, yet holding a row: never dropped.
    testbed::RunIsql(workspace.Folder() + "/Quivora.FDB",
                     "CREATE TABLE ListaItens13 (numerovenda INTEGER);\nCOMMIT;\n"
                     "INSERT INTO ListaItens13 (numerovenda) VALUES (77);");
    const e2e::RunResult kept = workspace.Run("13|05/03/2022|INSERT");
    EXPECT_EQ(kept.exitCode, 1) << "the run cannot work on that table and says so";
    EXPECT_EQ(workspace.ValueWorking("SELECT numerovenda AS V FROM ListaItens13"), "77");
}

}  // namespace
}  // namespace faults
