// What the calling application and the user are told when a run cannot do
// what it was asked: a refused run parameter (exit 2, one line, nothing
// done) and a start that cannot connect (one report naming the real cause,
// exit 1, nothing written).
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "Expected.h"
#include "TestBed.h"
#include "Workspace.h"

namespace e2e {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    return fields;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const TableQuery UserTables{
    "SELECT TRIM(RDB$RELATION_NAME) AS NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1",
    {"NAME"}};

std::string Refusal(const std::string& shownCode) {
    return "Parâmetro recusado: o código de vendedor '" + shownCode +
           "' não pode formar o nome de uma tabela; nada foi feito";
}

TEST(RefusedRunParameter, ActionsAreRefusedWithExitTwoAndOtherActionsEndAsBefore) {
    Workspace workspace;
    const std::string log = workspace.Folder() + "/runs.log";
    workspace.WriteConfig(workspace.Config().WithLogFile(log));
    ASSERT_EQ(workspace.Run("12|05/03/2022|INSERT").exitCode, 0);
    const auto tables = Rows(workspace, UserTables);
    const auto status = Rows(workspace, StatusRows);
    const auto sales = Rows(workspace, SalesOf12);
    ASSERT_FALSE(sales.empty());

    struct Case {
        std::string code;
        std::string shown;  // as the line and the log show it
    };
    const std::vector<Case> codes = {
        {"12;x", "12;x"},
        {"+12", "+12"},
        {"1234567890123456", "1234567890123456"},  // a name of 32 characters
        {"1\xc3\xa7" "2", "1\xc3\xa7" "2"},        // a letter beyond ASCII
        {"12\xe7", "12\\xE7"},                     // a byte that is not UTF-8
        {"12\x1b[2J", "12\\x1B[2J"},               // a terminal control
    };
    struct Expectation {
        std::string action;
        int exitCode;
    };
    const std::vector<Expectation> actions = {{"INSERT", 2}, {"DELETE", 2}, {"insert", 0}, {"", 0}, {"PURGE", 0}};

    std::vector<std::string> refusedLines;
    for (const Case& c : codes) {
        for (const Expectation& a : actions) {
            const std::string parameter = c.code + "|05/03/2022|" + a.action;
            SCOPED_TRACE(parameter);
            const RunResult run = workspace.Run(parameter);
            EXPECT_EQ(run.exitCode, a.exitCode);
            if (a.exitCode == 2) {
                EXPECT_EQ(run.errorText, Refusal(c.shown) + "\n");
                refusedLines.push_back(Refusal(c.shown));
            } else {
                EXPECT_EQ(run.errorText, "");
            }
        }
    }
    // Nothing was done: no table made, altered or dropped, no row touched.
    EXPECT_EQ(Rows(workspace, UserTables), tables);
    EXPECT_EQ(Rows(workspace, StatusRows), status);
    EXPECT_EQ(Rows(workspace, SalesOf12), sales);

    // Each refused run says why in its log line, and did nothing.
    std::vector<std::string> logged;
    for (const std::string& line : Lines(ReadAll(log))) {
        const auto fields = Fields(line);
        ASSERT_EQ(fields.size(), 6u) << line;
        if (fields[3].rfind("Parâmetro recusado", 0) == 0) {
            EXPECT_EQ(fields[2], "none") << line;
            logged.push_back(fields[3]);
        }
    }
    EXPECT_EQ(logged, refusedLines);
}

// A failed start is told once, with its real cause: the action attaches
// nothing more, so no second box names a host or file the configuration
// never gave. Nothing is written.
struct FailedStart {
    const char* name;
    Engine engine;
    // Makes the fault; returns the extra environment of the run.
    std::vector<std::string> (*make)(const Workspace&);
    // What the one line must hold, from its start, and further on.
    std::string (*start)(const Workspace&);
    std::string (*cause)(const Workspace&);
};

std::string Source(const Workspace& w) { return w.Folder() + "/VENDAS.FDB"; }
std::string ConnectionFailedOnSource(const Workspace& w) {
    return "Erro de conexão com o banco de dados! " + Source(w) + " - ";
}

void ReplaceInConfig(const Workspace& w, const std::string& from, const std::string& to) {
    std::string text = w.ConfigText();
    text.replace(text.find(from), from.size(), to);
    w.WriteConfigText(text);
}

std::string MissingLibrary(const Workspace& w) { return w.Folder() + "/no-such/libfbclient.so.2"; }
std::vector<std::string> WithoutClientLibrary(const Workspace& w) {
    ReplaceInConfig(w, "LibraryLocation=", "LibraryLocation=" + MissingLibrary(w));
    return {};
}
std::string ClientLibraryNotLoaded(const Workspace& w) {
    return "Não foi possível carregar a biblioteca cliente do Firebird '" + MissingLibrary(w) + "'";
}

const FailedStart FailedStarts[] = {
    {"wrong password, server", Engine::Server,
     [](const Workspace&) { return std::vector<std::string>{"ISC_PASSWORD=not-the-password"}; },
     ConnectionFailedOnSource,
     [](const Workspace&) { return std::string("Your user name and password are not defined"); }},
    {"server down", Engine::Server,
     [](const Workspace& w) {
         // The server listens on 127.0.0.1 only: nothing answers here.
         ReplaceInConfig(w, "HostName=localhost", "HostName=127.0.0.2");
         return std::vector<std::string>{};
     },
     ConnectionFailedOnSource,
     [](const Workspace&) { return std::string("Unable to complete network request to host \"127.0.0.2\""); }},
    {"client library missing, server", Engine::Server,
     WithoutClientLibrary, ConnectionFailedOnSource, ClientLibraryNotLoaded},
    {"client library missing, embedded", Engine::Embedded,
     WithoutClientLibrary, ConnectionFailedOnSource, ClientLibraryNotLoaded},
    {"source database missing, embedded", Engine::Embedded,
     [](const Workspace& w) {
         ReplaceInConfig(w, "VENDAS.FDB", "NOSUCH.FDB");
         return std::vector<std::string>{};
     },
     [](const Workspace& w) { return "Erro de conexão com o banco de dados! " + w.Folder() + "/NOSUCH.FDB - "; },
     [](const Workspace& w) { return w.Folder() + "/NOSUCH.FDB"; }},
    {"configuration missing, server", Engine::Server,
     [](const Workspace& w) { return std::vector<std::string>{"QUIVORA_CONFIG=" + w.Folder() + "/none.ini"}; },
     [](const Workspace& w) { return "Arquivo de configuração não encontrado: " + w.Folder() + "/none.ini - "; },
     [](const Workspace&) { return std::string("localhost/3050:"); }},
    {"configuration missing, embedded", Engine::Embedded,
     [](const Workspace& w) { return std::vector<std::string>{"QUIVORA_CONFIG=" + w.Folder() + "/none.ini"}; },
     [](const Workspace& w) { return "Arquivo de configuração não encontrado: " + w.Folder() + "/none.ini - "; },
     [](const Workspace&) { return std::string("localhost/3050:"); }},
};

void PrintTo(const FailedStart& c, std::ostream* out) { *out << c.name; }

class FailedStartTest : public testing::TestWithParam<FailedStart> {};

TEST_P(FailedStartTest, OneReportNamingTheRealCause) {
    const FailedStart& c = GetParam();
    if (c.engine == Engine::Server) {
        ASSERT_TRUE(testbed::ServerAnswers());
    }
    Workspace workspace(c.engine);
    const std::vector<std::string> env = c.make(workspace);
    for (const char* parameter : {"12|05/03/2022|INSERT", "12|05/03/2022|DELETE"}) {
        SCOPED_TRACE(parameter);
        const RunResult run = workspace.Run(parameter, env);
        EXPECT_EQ(run.exitCode, 1);
        const auto lines = Lines(run.errorText);
        ASSERT_EQ(lines.size(), 1u) << run.errorText;
        EXPECT_EQ(lines[0].rfind(c.start(workspace), 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.cause(workspace)), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find(testbed::Password()), std::string::npos) << lines[0];
        // The text as the box shows it, for whoever reads the test's output.
        std::cout << "[" << c.name << "] " << parameter << ": " << lines[0] << "\n";
    }
    workspace.WriteConfig(workspace.Config());
    EXPECT_TRUE(Rows(workspace, StatusRows).empty());
}

INSTANTIATE_TEST_SUITE_P(Starts, FailedStartTest, testing::ValuesIn(FailedStarts),
                         [](const testing::TestParamInfo<FailedStart>& info) {
                             return testnames::Underscored(info.param.name);
                         });

}  // namespace
}  // namespace e2e
