// How a list run that fails part-way ends: the first failure is the one the
// box shows, whatever came to light first, and the run log counts exactly
// the rows the tables hold afterwards. Each case runs embedded, where rows
// go to the server one at a time, and through the server, where a group's
// rows travel several to a statement and a row's error shows only when they
// are sent.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "Workspace.h"

namespace e2e {
namespace {

std::string LastLine(const std::string& path) {
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

// The rows field of a log line, "T added 1 changed 0; U added 2 changed 1",
// as table -> added.
std::map<std::string, long long> AddedPerTable(const std::string& logLine) {
    std::vector<std::string> fields;
    std::istringstream in(logLine);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    std::map<std::string, long long> added;
    if (fields.size() < 6 || fields[4] == "no rows") return added;
    std::istringstream tables(fields[4]);
    for (std::string entry; std::getline(tables, entry, ';');) {
        std::istringstream words(entry);
        std::string table, word;
        words >> table;
        while (words >> word)
            if (word == "added") words >> added[table];
    }
    return added;
}

const char* const Tables[] = {"ListaLancamentos", "ListaItens", "PendenciasCli", "CadClientesEnt",
                              "CadClientesComod"};

// A commit of the working database fails, an ordinary error of the
// database, once its transaction wrote a row into table.
std::vector<std::string> CommitRefusedAfter(const std::string& table) {
    return {
        "CREATE EXCEPTION QuivoraTesteRecusa 'commit recusado pelo teste'",
        "CREATE TRIGGER QuivoraTesteMarca FOR " + table +
            " AFTER INSERT AS BEGIN RDB$SET_CONTEXT('USER_TRANSACTION', 'RECUSAR', '1'); END",
        "CREATE TRIGGER QuivoraTesteRecusa ON TRANSACTION COMMIT AS BEGIN "
        "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RECUSAR') = '1') THEN EXCEPTION QuivoraTesteRecusa; END",
    };
}

struct Sequence {
    const char* name;
    std::vector<std::string> source;   // statements on the source before the run
    std::vector<std::string> working;  // statements on the working database before the run
    const char* firstShown;            // the box begins with this
    std::vector<long long> rows;       // of each table afterwards, in the order of Tables
};

const char* const RefusedCommit = "SQL Error: exception 1 QUIVORATESTERECUSA commit recusado pelo teste";

// 1001's third item, shown, gets a description longer than its working
// column; its fifth, shown too, an amount no single-precision column holds,
// which the program itself refuses before any row is sent.
const std::string LongText(65, 'x');

const Sequence Sequences[] = {
    {"a held row fails, then a row of our own",
     {"ALTER TABLE vendasitens ALTER Descricao TYPE VARCHAR(80)",
      "UPDATE vendasitens SET Descricao = '" + LongText + "' WHERE NumeroVenda = 1001 AND NumeroLanc = 3",
      "INSERT INTO vendasitens VALUES (1001, 5, '2022-03-01', 'BEB', 'AGUA-20L', 'Agua', 1, 1e300, 1)"},
     {},
     "SQL Error: Dynamic SQL Error SQL error code = -303 arithmetic exception, numeric overflow, or string "
     "truncation string right truncation expected length 54, actual 65.",
     {5, 1, 0, 0, 0}},
    {"a commit after a walk fails", {}, CommitRefusedAfter("ListaItens12"), RefusedCommit, {5, 0, 0, 0, 0}},
    {"the last commit fails", {}, CommitRefusedAfter("CadClientesComod12"), RefusedCommit, {5, 5, 6, 0, 0}},
};

struct SequenceCase {
    Sequence sequence;
    Engine engine;
};

std::vector<SequenceCase> AllCases() {
    std::vector<SequenceCase> cases;
    for (const Sequence& sequence : Sequences)
        for (Engine engine : {Engine::Embedded, Engine::Server}) cases.push_back({sequence, engine});
    return cases;
}

void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << c.sequence.name << (c.engine == Engine::Server ? ", server" : ", embedded");
}

class FailureSequenceTest : public testing::TestWithParam<SequenceCase> {};

TEST_P(FailureSequenceTest, TheFirstFailureIsShownAndTheLogCountsWhatTheTablesHold) {
    const SequenceCase& c = GetParam();
    Workspace workspace(c.engine);
    // The seller's tables, made by a run of a date without sales.
    ASSERT_EQ(workspace.Run("12|01/01/2000|INSERT").exitCode, 0);
    for (const std::string& sql : c.sequence.source) workspace.ExecSource(sql);
    for (const std::string& sql : c.sequence.working) workspace.ExecWorking(sql);
    const std::string log = workspace.Folder() + "/runs.log";
    workspace.WriteConfig(workspace.Config().WithLogFile(log));

    const RunResult run = workspace.Run("12|05/03/2022|INSERT");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errorText.rfind(c.sequence.firstShown, 0), 0u) << run.errorText;

    const std::map<std::string, long long> added = AddedPerTable(LastLine(log));
    // What the box said and what the log counted, for whoever reads the
    // test's output.
    std::cout << "[" << c.sequence.name << "] box: " << run.errorText << "\n[" << c.sequence.name
              << "] log: " << LastLine(log) << "\n";
    for (std::size_t t = 0; t < std::size(Tables); ++t) {
        SCOPED_TRACE(Tables[t]);
        const long long rows =
            std::stoll(workspace.ValueWorking("SELECT COUNT(*) AS V FROM " + std::string(Tables[t]) + "12"));
        EXPECT_EQ(rows, c.sequence.rows[t]);
        const auto logged = added.find(Tables[t]);
        EXPECT_EQ(logged == added.end() ? 0 : logged->second, rows) << LastLine(log);
    }
    // The run's status row stays unfinished: the list did not end.
    EXPECT_EQ(workspace.ValueWorking("SELECT COUNT(*) AS V FROM StatusLista WHERE ListaFinalizada = 'N'"), "1");
    EXPECT_EQ(added.count("StatusLista") ? added.at("StatusLista") : 0, 1) << LastLine(log);
}

INSTANTIATE_TEST_SUITE_P(Runs, FailureSequenceTest, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<SequenceCase>& info) {
                             std::ostringstream text;
                             PrintTo(info.param, &text);
                             return testnames::Underscored(text.str());
                         });

}  // namespace
}  // namespace e2e
