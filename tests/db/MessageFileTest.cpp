// A client installed without its message file (firebird.msg): the error
// still names its SQLCODE and gds code, and says in one line that the file
// is missing, instead of ending in the client's "can't format message".
// The Linux client looks for the file where FIREBIRD_MSG says.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "TestBed.h"

namespace {

std::string Probe(const std::string& environment, const std::string& host, int port, const std::string& database)
{
    const std::string command = environment + " " + QUIVORA_ERROR_PROBE + " '" + host + "' " + std::to_string(port) +
                                " '" + database + "' 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "cannot run the probe";
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) output = "probe failed: " + output;
    return output;
}

TEST(MessageFile, AMissingFileStillGivesTheCodesAndSaysWhatIsMissing)
{
    testbed::EnsureCredentials();
    const std::string empty = testbed::ScratchDir();  // no firebird.msg in it
    const std::string missingFile = empty + "/firebird.msg";
    const struct {
        const char* name;
        bool needsServer;
        int port;
        std::string database;
        const char* sqlCode;
        const char* gds;
    } cases[] = {
        // Nothing listens on port 1: the client's own failure.
        {"no server", false, 1, "/x.fdb", "-902", "335544721"},
        // The server's failure, formatted by the client.
        {"a database the server cannot open", true, 3050, empty + "/missing.fdb", "-902", "335544344"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsServer) {
            const testing::AssertionResult up = testbed::ServerAnswers();
            EXPECT_TRUE(up);
            if (!up) continue;
        }
        const std::string seen = Probe("FIREBIRD_MSG='" + empty + "'", "localhost", c.port, c.database);
        EXPECT_EQ(seen.find("can't format message"), std::string::npos) << seen;
        EXPECT_EQ(seen.rfind("SQL Error: ", 0), 0u) << seen;
        EXPECT_NE(seen.find(std::string(". Error Code: ") + c.sqlCode + ". Código gds " + c.gds + ".\n"),
                  std::string::npos)
            << seen;
        EXPECT_NE(seen.find("\nO arquivo de mensagens do cliente Firebird (firebird.msg) não foi encontrado: " +
                            missingFile + ".\n"),
                  std::string::npos)
            << seen;
        EXPECT_NE(seen.find(std::string("gds=") + c.gds + " sqlcode=" + c.sqlCode), std::string::npos) << seen;

        // With the file where it belongs the same error reads as before.
        const std::string usual = Probe("env -u FIREBIRD_MSG", "localhost", c.port, c.database);
        EXPECT_EQ(usual.find("firebird.msg"), std::string::npos) << usual;
        EXPECT_EQ(usual.find("can't format message"), std::string::npos) << usual;
        EXPECT_NE(usual.find(std::string(". Error Code: ") + c.sqlCode + ". Unsuccessful execution"),
                  std::string::npos)
            << usual;
    }
}

}  // namespace
